// The host layer's geometry value classes against hand-computed values.
#include <gtest/gtest.h>
#include <math.h>
#include "acadhost.h"

namespace {

const double kPi = 3.14159265358979323846;

// Compares with an absolute tolerance, component by component, so every wrong component is
// reported. The default 1e-12 leaves room for rounding: the cosine of kPi / 2, for one, comes out
// near 6e-17 and not 0.
void ExpectNear(const AcGeVector3d& expected, const AcGeVector3d& got, double tolerance = 1e-12) {
    EXPECT_NEAR(expected.x, got.x, tolerance);
    EXPECT_NEAR(expected.y, got.y, tolerance);
    EXPECT_NEAR(expected.z, got.z, tolerance);
}

void ExpectNear(const AcGePoint3d& expected, const AcGePoint3d& got, double tolerance = 1e-12) {
    ExpectNear(expected.asVector(), got.asVector(), tolerance);
}

// All sixteen entries count, the fourth row and column included, so a stray translation fails as
// surely as a wrong rotation.
void ExpectNear(const AcGeMatrix3d& expected, const AcGeMatrix3d& got, double tolerance = 1e-12) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(expected.entry[r][c], got.entry[r][c], tolerance) << r << "," << c;
}

TEST(Geometry, VectorsMeasureAndMultiply) {
    // Chosen for a whole length: 9 + 16 + 144 = 169, whose root is 13.
    const AcGeVector3d a(3.0, 4.0, 12.0), b(1.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(13.0, a.length());
    ExpectNear(AcGeVector3d(3.0 / 13, 4.0 / 13, 12.0 / 13), a.normal());
    EXPECT_DOUBLE_EQ(3.0, a.dotProduct(b));
    ExpectNear(AcGeVector3d(0.0, 12.0, -4.0), a.crossProduct(b));
    ExpectNear(AcGeVector3d::kZAxis, AcGeVector3d::kXAxis.crossProduct(AcGeVector3d::kYAxis));
    // No direction, no unit vector: zero rather than a division by zero.
    ExpectNear(AcGeVector3d(), AcGeVector3d().normal());
    ExpectNear(AcGeVector3d(2.0, 0.0, 0.0), (AcGePoint3d(3.0, 1.0, 1.0) - AcGePoint3d(1.0, 1.0, 1.0)));
}

TEST(Geometry, RotationsFollowTheRightHandRuleAboutTheirCentre) {
    // The centre is taken off, the rest turned, the centre added back: (2,1,7) less (1,1,0) is
    // (1,0,7), half a turn gives (-1,0,7), and the sum is (0,1,7). An axis need not have unit
    // length, and a zero axis turns nothing.
    struct Case {
        const char* name;
        double angle;
        AcGeVector3d axis;
        AcGePoint3d centre, point, expected;
    } cases[] = {
        {"z quarter", kPi / 2, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"x quarter", kPi / 2, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"y quarter", kPi / 2, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {"long axis", kPi / 2, {0, 0, 5}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"about a centre", kPi, {0, 0, 1}, {1, 1, 0}, {2, 1, 7}, {0, 1, 7}},
        {"diagonal third", 2 * kPi / 3, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"zero axis", 1.0, {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGeMatrix3d r = AcGeMatrix3d::rotation(c.angle, c.axis, c.centre);
        ExpectNear(c.expected, r * c.point);
        // A vector turns without the centre's translation.
        const AcGeVector3d turned = AcGeMatrix3d::rotation(c.angle, c.axis) * c.point.asVector();
        // The row with a centre is the telling one: as a vector (2,1,7) becomes (-2,-1,7), while
        // the point lands on (0,1,7).
        ExpectNear(turned, r * c.point.asVector());
    }
}

TEST(Geometry, CoordinateSystemsTransposesInversesAndProducts) {
    const AcGePoint3d origin(5, 6, 7);
    const AcGeVector3d x(0, 1, 0), y(-1, 0, 0), z(0, 0, 1);
    AcGeMatrix3d m;
    m.setCoordSystem(origin, x, y, z);
    // (1, 0, 0) in the system is its x axis from its origin.
    ExpectNear(AcGePoint3d(5, 7, 7), m * AcGePoint3d(1, 0, 0));
    ExpectNear(AcGeVector3d(0, 1, 0), m * AcGeVector3d(1, 0, 0));
    AcGePoint3d o;
    AcGeVector3d gx, gy, gz;
    // Reads back through its reference arguments what setCoordSystem stored, so the two must agree
    // on the order origin, x, y, z.
    m.getCoordSystem(o, gx, gy, gz);
    ExpectNear(origin, o);
    ExpectNear(x, gx);
    ExpectNear(y, gy);
    ExpectNear(z, gz);
    ExpectNear(AcGeVector3d(5, 6, 7), m.translation());

    const AcGeMatrix3d inverse = m.inverse();
    // A default-constructed matrix is the identity. Here m both turns and shifts, so its inverse
    // has to undo both.
    ExpectNear(AcGeMatrix3d(), m * inverse);
    ExpectNear(AcGePoint3d(1, 2, 3), inverse * (m * AcGePoint3d(1, 2, 3)));
    // A rotation's inverse is its transpose.
    const AcGeMatrix3d r = AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 3));
    // This holds because r is built without a centre and so carries no translation.
    ExpectNear(r.inverse(), r.transpose());
    AcGeMatrix3d t = r;
    t.transposeIt();
    ExpectNear(r.transpose(), t);
    // Products apply right to left.
    const AcGeMatrix3d shift = AcGeMatrix3d().setToTranslation(AcGeVector3d(1, 0, 0));
    const AcGeMatrix3d quarter = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis);
    // The shift acts first: (1,0,0) goes to (2,0,0), then turns to (0,2,0). Swapped, it turns to
    // (0,1,0) and then shifts to (1,1,0).
    ExpectNear(AcGePoint3d(0, 2, 0), (quarter * shift) * AcGePoint3d(1, 0, 0));
    ExpectNear(AcGePoint3d(1, 1, 0), (shift * quarter) * AcGePoint3d(1, 0, 0));
    // A singular matrix has no inverse: the identity stands in.
    AcGeMatrix3d flat;
    // Zeroing one diagonal entry of the identity makes the determinant 0. A caller can't recognise
    // this case by the result, since the identity's own inverse is the identity too.
    flat.entry[2][2] = 0.0;
    ExpectNear(AcGeMatrix3d(), flat.inverse());
}

}  // namespace
