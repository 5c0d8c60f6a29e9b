#pragma once

class Player;
class ProductionPad;

// Level start: every native unit building gets its garrison group.
void GroupUnitBuildings();
// A new group for one pad, with an id of the side and the pad kind's squad settings.
void GiveUnitBuildingGroup(ProductionPad* pad, Player* side);
