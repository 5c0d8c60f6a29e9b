#pragma once

// Builds the shared sine, tangent, arctangent and arcsine tables once at program start.
void InitAngleTables();
