#pragma once

// Builds every unit, weapon and scenery stat table; at start-up and again at each mission start.
void InitUnitStats();
