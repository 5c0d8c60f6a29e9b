#pragma once

// Builds the 32 view-cone square lists once at start-up.
void BuildViewConeTable();
