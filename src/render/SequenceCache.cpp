#include "render/SequenceCache.h"

// Stand-in: built with the animation sequences.
void ClearSequenceCache() {}
// Stand-in: built with the animation sequences.
void FreeSequenceCache() {}
