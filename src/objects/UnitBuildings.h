#pragma once

// The unit generator buildings of a level, gathered into the groups that produce together.
void GroupUnitBuildings();
