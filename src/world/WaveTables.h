#pragma once

// The two surface wave tables, filled once at start-up.
void InitWaveTables();
