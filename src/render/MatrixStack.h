#pragma once
#include <cstdint>

#include "frame/Matrix34.h"

// Two fixed stacks of matrices for drawing model trees: each node pushes and multiplies its own matrix
// on entering and pops on leaving. Every operation but the set-up acts on the selected stack.
constexpr int32_t kMatrixStackDepth = 10;

int32_t InitMatrixStacks(); // both stacks at depth 0 holding the identity, stack 0 selected; 1
void MatrixMode(int32_t stack);
void PushMatrix(); // nothing when either stack is full
void PopMatrix();  // nothing at depth 0
void GetMatrix(Matrix34* out);
void LoadIdentity();
void MultMatrix(const Matrix34* m); // top = top x m
int32_t MatrixStackDepth(int32_t stack);
