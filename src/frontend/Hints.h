#pragma once

// Frees the hint lines.
void FreeHints();
