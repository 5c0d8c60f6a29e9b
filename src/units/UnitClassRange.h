#pragma once

// The range that one unit class shares among its members, back to its start value at mission set-up.
void ResetUnitClassRange();
