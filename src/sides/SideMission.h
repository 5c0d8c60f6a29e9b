#pragma once
// The sides' own steps of a mission's start and end, for the mission code that drives them.

// After the level file: every side's statistics reset and the mission-start alliances.
void ResetSidesForMission();
// The tick walk's list of the sides in play, built by pushing each active side in index order, so
// the walk runs from the highest side to the lowest.
void LinkSidesInPlay();
// Mission end, first: the tick walk's list emptied.
void UnlinkSidesInPlay();
// Mission end, once the citadels are gone: the list emptied (if it is not yet) and every active
// side's objects and weapons cleared.
void ClearSidesMission();
// Mission end, last part: which sides took part is recorded, and they leave the mission.
void LeaveSidesMission();
// Mission end: every citadel list of the mission destroyed and their table freed.
void FreeCitadelLists();
