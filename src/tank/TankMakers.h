#pragma once

// Files the object bank's maker of the kind the tank defines: the Wraith.
void InstallTankMakers();
