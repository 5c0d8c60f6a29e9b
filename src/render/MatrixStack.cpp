/*
 * Keeps two matrix stacks and one selection between them. A push copies the current top, so a
 * multiply after it builds on the parent's matrix and the matching pop brings that matrix back.
 */
#include "render/MatrixStack.h"

namespace {

// depth is the index of the top level, 0 to 9, so nine pushes fit above the base.
struct MatrixStack {
    Matrix34 levels[kMatrixStackDepth];
    int32_t depth;
};

MatrixStack gStacks[2];
int32_t gSelected = 0;

const Matrix34 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

Matrix34& Top() {
    MatrixStack& s = gStacks[gSelected];
    return s.levels[s.depth];
}

} // namespace

int32_t InitMatrixStacks() {
    for (MatrixStack& s : gStacks) {
        s.depth = 0;
        s.levels[0] = kIdentity;
    }
    gSelected = 0;
    return 1;
}

void MatrixMode(int32_t stack) {
    if (stack == 0 || stack == 1) gSelected = stack;
}

void PushMatrix() {
    // A full stack on either side stops every push, so a too deep tree cannot run off its array.
    if (gStacks[0].depth == kMatrixStackDepth - 1 || gStacks[1].depth == kMatrixStackDepth - 1) return;
    MatrixStack& s = gStacks[gSelected];
    s.levels[s.depth + 1] = s.levels[s.depth];
    ++s.depth;
}

void PopMatrix() {
    MatrixStack& s = gStacks[gSelected];
    if (s.depth > 0) --s.depth;
}

void GetMatrix(Matrix34* out) {
    *out = Top();
}

void LoadIdentity() {
    Top() = kIdentity;
}

void MultMatrix(const Matrix34* m) {
    // The result lands in the left operand, so MultiplyMatrix34 must allow its output to be an
    // input.
    MultiplyMatrix34(&Top(), &Top(), m);
}

int32_t MatrixStackDepth(int32_t stack) {
    return gStacks[stack & 1].depth;
}
