// The motion code's geometry: vectors, matrices, rotations from angles and placements.
#include <gtest/gtest.h>
#include <math.h>
#include "geometry.h"

namespace {

const double kTolerance = 1e-12;
const double kPi = 3.14159265358979323846;

// Both matrices are nine doubles stored row by row, so element 5 is row 1, column 2. The
// difference allowed is absolute, which suits rotation entries between -1 and 1.
void ExpectMatrix(const double expected[9], const double actual[9], const char* what) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(expected[i], actual[i], kTolerance) << what << " element " << i;
}

TEST(Geometry, VectorsNormaliseExceptTheZeroVectorAndOutputsMayBeInputs) {
    double v[3] = {3, 0, 4};
    Vec3Normalize(v);
    EXPECT_NEAR(0.6, v[0], kTolerance);
    EXPECT_NEAR(0.8, v[2], kTolerance);
    double zero[3] = {0, 0, 0};
    // Dividing by the zero length would give NaN, and a NaN sum compares unequal to 0.0, so the
    // next check would catch it.
    Vec3Normalize(zero);
    EXPECT_EQ(0.0, zero[0] + zero[1] + zero[2]);
    // The square of 1e-150 is 1e-300, still above the smallest normal double, so the length does
    // not collapse to zero.
    double tiny[3] = {1e-150, 0, 0};
    Vec3Normalize(tiny);
    EXPECT_NEAR(1.0, tiny[0], kTolerance) << "a tiny length is divided normally";

    double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    // The output is also the first operand. Writing a[0] before reading it for the other two
    // components would spoil them; the right values are 2*6-3*5, 3*4-1*6 and 1*5-2*4.
    Vec3Cross(a, b, a);
    EXPECT_EQ(-3, a[0]);
    EXPECT_EQ(6, a[1]);
    EXPECT_EQ(-3, a[2]);
    Vec3Sub(b, b, b);
    EXPECT_EQ(0, b[0] + b[1] + b[2]);

    double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    double p[3] = {1, 0, 0};
    // Multiplying m by a column vector along x picks the first column, 1 4 7. The transposed
    // product below picks the first row, 1 2 3.
    Mat3MulVec(p, m, p);
    EXPECT_EQ(1, p[0]);
    EXPECT_EQ(4, p[1]);
    EXPECT_EQ(7, p[2]);
    double q[3] = {1, 0, 0};
    Mat3TMulVec(q, m, q);
    EXPECT_EQ(2, q[1]);
    EXPECT_EQ(3, q[2]);
    double mm[9];
    // The separate output has to be computed first, because the next call overwrites m.
    Mat3Mul(mm, m, m);
    Mat3Mul(m, m, m);
    ExpectMatrix(mm, m, "in place");
}

TEST(Geometry, EulerAnglesAreTheRowVectorFormOfXThenYThenZ) {
    double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, m[9];
    Mat3FromEuler(m, 0, 0, 0);
    ExpectMatrix(identity, m, "zero angles");
    double rx[9];
    Mat3FromEuler(m, 0.3, 0, 0);
    // The row-vector matrix is the transpose of the column form, and transposing a rotation
    // reverses its angle, hence -0.3.
    Mat3RotX(rx, -0.3);
    ExpectMatrix(rx, m, "about x alone");
    // A row vector along x turned about z by 90 degrees points along y.
    Mat3FromEuler(m, 0, 0, kPi / 2);
    double x[3] = {1, 0, 0}, turned[3];
    Mat3TMulVec(turned, m, x);   // the row vector x times m
    EXPECT_NEAR(0, turned[0], kTolerance);
    EXPECT_NEAR(1, turned[1], kTolerance);
    // About x first, then y: z turned about x by 90 degrees is -y, which y leaves alone.
    Mat3FromEuler(m, kPi / 2, kPi / 2, 0);
    double z[3] = {0, 0, 1};
    Mat3TMulVec(turned, m, z);
    EXPECT_NEAR(0, turned[0], kTolerance);
    EXPECT_NEAR(-1, turned[1], kTolerance);
    EXPECT_NEAR(0, turned[2], kTolerance);
}

TEST(Geometry, AnAxisRotationTurnsAboutTheAxisByMinusTheArcsine) {
    double m[9], rz[9];
    // The dot product of r and the axis is 0.1, so the expected angle is -asin(0.1). This case
    // fixes the sign of the rotation.
    const double axisZ[3] = {0, 0, 1}, r[3] = {0, 0, 0.1};
    Mat3AxisRotation(m, r, axisZ);
    Mat3RotZ(rz, -asin(0.1));
    ExpectMatrix(rz, m, "about z");

    // The axes have length 1, for example 0.48² + 0.6² + 0.64² = 1. The dot products are 0.4,
    // 0.14, -0.14 and -0.2, within the arcsine's range.
    struct Case {
        double axis[3];
        double r[3];
    } cases[] = {
        {{0, 1, 0}, {0.2, 0.4, -0.3}},
        {{0.6, 0, 0.8}, {0.1, 0.1, 0.1}},
        {{-0.48, 0.6, 0.64}, {0.0, -0.5, 0.25}},
        {{0, 0, -1}, {0.3, 0, 0.2}},
    };
    for (const Case& c : cases) {
        Mat3AxisRotation(m, c.r, c.axis);
        double fixed[3];
        Mat3MulVec(fixed, m, c.axis);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.axis[i], fixed[i], 1e-12) << "the axis stays";
        const double angle = -asin(Vec3Dot(c.axis, c.r));
        // The trace of a rotation is 1 + 2cos(angle). The cosine is even, so this checks the size
        // of the angle and not its sign.
        EXPECT_NEAR(1 + 2 * cos(angle), m[0] + m[4] + m[8], 1e-12) << "the angle";
        double mt[9], product[9];
        Mat3Transpose(mt, m);
        Mat3Mul(product, m, mt);
        const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        ExpectMatrix(identity, product, "orthonormal");
    }
    // Values beyond the arcsine's range, and an axis a rounding longer than 1, still
    // give a rotation.
    const double large[3] = {0, 0, 3.0}, longAxis[3] = {0, 0, 1.0000000000000002};
    // The dot product is about 3, for which asin would return NaN. Clamped to 1 it gives a quarter
    // turn, -kPi / 2.
    Mat3AxisRotation(m, large, longAxis);
    for (double v : m) EXPECT_FALSE(isnan(v));
    Mat3RotZ(rz, -kPi / 2);
    ExpectMatrix(rz, m, "clamped to -asin(1)");
}

TEST(Geometry, APlacementTransformIsUndoneByItsInverse) {
    double turn[9];
    Mat3FromEuler(turn, 0.4, -1.1, 2.3);
    double placement[16] = {};
    // The rotation fills the upper left 3x3 of the row-major 4x4 matrix, and the translation sits
    // in elements 12 to 14.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) placement[4 * row + col] = turn[3 * row + col];
    placement[12] = 5, placement[13] = -7, placement[14] = 9, placement[15] = 1;
    const double points[][3] = {{0, 0, 0}, {1, 2, 3}, {0, -4, 0}, {-2.5, 8, -1}};
    for (const auto& point : points) {
        // The transforms work in place, so a copy is moved and the original stays for the
        // comparison.
        double p[3] = {point[0], point[1], point[2]};
        TransformPoint(placement, p);
        InverseTransformPoint(placement, p);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(point[i], p[i], 1e-12);
    }
    // The row-vector form: p . R + t.
    double shift[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    double p[3] = {1, 2, 3};
    TransformPoint(shift, p);
    EXPECT_EQ(8, p[0]);   // 1*0 + 2*-1 + 10
    EXPECT_EQ(21, p[1]);  // 1*1 + 20
    EXPECT_EQ(33, p[2]);
}

}  // namespace
