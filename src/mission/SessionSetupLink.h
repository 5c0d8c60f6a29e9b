#pragma once

// Gives the session layer the mission's set-up (overrides, set-up records, the chosen level).
void InstallSessionSetupLink();
