#include "render/PockMarks.h"

// Stand-in: built with the pock marks.
int32_t InitPockMarkTexture() {
    return 1;
}

// Stand-in: built with the pock marks.
void FreePockMarkTexture() {}
