/*
 * Checks multiplication and copying of 3x4 matrices, whose fourth column is the translation, and a
 * float square root. Make takes the numbers row by row, and Same compares the stored bytes. Each
 * matrix test writes into a separate result, except where it reuses an operand as the output on
 * purpose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frame/Matrix34.h"

static Matrix34 Make(float a, float b, float c, float tx, float d, float e, float f, float ty, float g,
                     float h, float i, float tz) {
    return Matrix34{{{a, b, c, tx}, {d, e, f, ty}, {g, h, i, tz}}};
}

// A byte compare tells -0.0 from 0.0 and counts two NaNs of equal bits as the same, where == on
// floats would do the opposite.
static bool Same(const Matrix34& a, const Matrix34& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Matrix34Test, IdentityAndAliasing) {
    const Matrix34 identity = Make(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0);
    const Matrix34 m = Make(0.5f, -2, 3, 10, 4, 0.25f, -1, -20, 7, 8, 9, 30);
    Matrix34 out;
    MultiplyMatrix34(&out, &identity, &m);
    EXPECT_TRUE(Same(out, m));
    MultiplyMatrix34(&out, &m, &identity);
    EXPECT_TRUE(Same(out, m));

    Matrix34 expected, a = m, b = m;
    MultiplyMatrix34(&expected, &m, &m);
    // The output is the left operand here and the right one below, so an input element must not be
    // overwritten before its last use.
    MultiplyMatrix34(&a, &a, &m);
    MultiplyMatrix34(&b, &m, &b);
    EXPECT_TRUE(Same(a, expected));
    EXPECT_TRUE(Same(b, expected));
}

TEST(Matrix34Test, ComposesRotationsAndTranslations) {
    const Matrix34 t1 = Make(1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3);
    const Matrix34 t2 = Make(1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30);
    Matrix34 out;
    MultiplyMatrix34(&out, &t1, &t2);
    EXPECT_EQ(out.m[0][3], 11);
    EXPECT_EQ(out.m[1][3], 22);
    EXPECT_EQ(out.m[2][3], 33);
    // A quarter turn about z, then the translation b first: R_a t_b + t_a.
    const Matrix34 rot = Make(0, -1, 0, 5, 1, 0, 0, 6, 0, 0, 1, 7);
    MultiplyMatrix34(&out, &rot, &t2);
    EXPECT_EQ(out.m[0][3], -20 + 5);
    EXPECT_EQ(out.m[1][3], 10 + 6);
    EXPECT_EQ(out.m[2][3], 30 + 7);
    EXPECT_EQ(out.m[0][1], -1);
}

TEST(Matrix34Test, CopyKeepsEveryBitPattern) {
    Matrix34 src = Make(-0.0f, NAN, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    uint32_t payload = 0x7FC12345;
    // The bits go in through memcpy to give this NaN a payload of its own, which the copy has to
    // carry over unchanged.
    std::memcpy(&src.m[0][1], &payload, 4);
    Matrix34 dst;
    CopyMatrix34(&dst, &src);
    EXPECT_TRUE(Same(dst, src));
    EXPECT_TRUE(std::signbit(dst.m[0][0]));
    EXPECT_EQ(SqrtFloat(16.0f), 4.0f);
    EXPECT_TRUE(std::isnan(SqrtFloat(-1.0f)));
}
