#pragma once

// Files the object bank's makers of the kinds the units define: soldiers, tanks, turrets, AAVs,
// bombers, convoy trucks and mole torpedoes, and the plain unit.
void InstallUnitMakers();
