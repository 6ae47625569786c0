/*
 * Implements the arithmetic behind the point, vector and matrix values, with column vectors: the
 * axes sit in the matrix columns and the translation in the fourth column. The matrix setters
 * start from the identity, fill the upper-left 3x3 where needed and finish through setTranslation,
 * so the bottom row stays 0 0 0 1. Both transformBy methods go through the two product operators
 * at the end, where the point product is the vector product plus the translation. Nothing here
 * reports an error: a zero axis or a singular matrix yields the identity.
 */
#include "gegeom.h"
#include <math.h>
#include <string.h>

// These constants are set up in this file's static initialisation, so a static initialiser in
// another file may run earlier and still read zeros.
const AcGeVector3d AcGeVector3d::kXAxis(1.0, 0.0, 0.0);
const AcGeVector3d AcGeVector3d::kYAxis(0.0, 1.0, 0.0);
const AcGeVector3d AcGeVector3d::kZAxis(0.0, 0.0, 1.0);
const AcGePoint3d AcGePoint3d::kOrigin(0.0, 0.0, 0.0);
const AcGeMatrix3d AcGeMatrix3d::kIdentity;

double AcGeVector3d::length() const { return sqrt(x * x + y * y + z * z); }

AcGeVector3d AcGeVector3d::normal() const {
    const double n = length();
    // The test is on the computed length, so a vector so small that its squares underflow to 0
    // also gives the zero vector.
    return n == 0.0 ? AcGeVector3d() : *this / n;
}

AcGeVector3d AcGeVector3d::crossProduct(const AcGeVector3d& v) const {
    return AcGeVector3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) { return *this = m * *this; }

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) { return *this = m * *this; }

AcGeMatrix3d::AcGeMatrix3d() { setToIdentity(); }

AcGeMatrix3d& AcGeMatrix3d::setToIdentity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1.0 : 0.0;
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
    setToIdentity();
    const AcGeVector3d u = axis.normal();
    // Testing u rather than axis also catches an axis too short to normalise.
    if (u.isZeroLength()) return *this;
    const double c = cos(angle), s = sin(angle), t = 1.0 - c;
    const double x = u.x, y = u.y, z = u.z;
    const double r[3][3] = {
        {t * x * x + c, t * x * y - s * z, t * x * z + s * y},
        {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
        {t * x * z - s * y, t * y * z + s * x, t * z * z + c},
    };
    // The 3x3 part must be stored before the translation is worked out, because that product reads
    // it.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) entry[i][j] = r[i][j];
    // The centre stays where it is: p -> R (p - c) + c.
    const AcGeVector3d moved = center.asVector() - *this * center.asVector();
    // A quarter turn about z with centre (1, 0, 0) turns the centre to (0, 1, 0), so moved is (1,
    // -1, 0) and the centre maps back to (1, 0, 0).
    return setTranslation(moved);
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v) {
    setToIdentity();
    return setTranslation(v);
}

AcGeMatrix3d& AcGeMatrix3d::setTranslation(const AcGeVector3d& v) {
    entry[0][3] = v.x;
    entry[1][3] = v.y;
    entry[2][3] = v.z;
    return *this;
}

AcGeVector3d AcGeMatrix3d::translation() const { return AcGeVector3d(entry[0][3], entry[1][3], entry[2][3]); }

// The axes are stored as given, neither normalised nor checked for right angles, so longer or
// slanted axes scale or shear.
AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
    setToIdentity();
    const AcGeVector3d* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int c = 0; c < 3; ++c) {
        entry[0][c] = axes[c]->x;
        entry[1][c] = axes[c]->y;
        entry[2][c] = axes[c]->z;
    }
    return setTranslation(origin.asVector());
}

void AcGeMatrix3d::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                                  AcGeVector3d& zAxis) const {
    origin = AcGePoint3d(entry[0][3], entry[1][3], entry[2][3]);
    AcGeVector3d* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int c = 0; c < 3; ++c) *axes[c] = AcGeVector3d(entry[0][c], entry[1][c], entry[2][c]);
}

// This swaps the full 4x4, so a translation ends up in the bottom row. The result equals the
// inverse only for a pure rotation without translation.
AcGeMatrix3d AcGeMatrix3d::transpose() const {
    AcGeMatrix3d t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.entry[r][c] = entry[c][r];
    return t;
}

AcGeMatrix3d& AcGeMatrix3d::transposeIt() { return *this = transpose(); }

AcGeMatrix3d AcGeMatrix3d::inverse() const {
    // Gauss-Jordan elimination with partial pivoting on [this | identity].
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = entry[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        // Taking the largest remaining entry of the column as pivot avoids dividing by a zero on
        // the diagonal and limits rounding error.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (fabs(a[r][col]) > fabs(a[pivot][col])) pivot = r;
        if (a[pivot][col] == 0.0) return AcGeMatrix3d();
        if (pivot != col) {
            double row[8];
            memcpy(row, a[pivot], sizeof row);
            memcpy(a[pivot], a[col], sizeof row);
            memcpy(a[col], row, sizeof row);
        }
        // The divisor is copied first because the loop overwrites a[col][col] with 1; f below is
        // copied for the same reason.
        const double d = a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0) continue;
            const double f = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    AcGeMatrix3d inv;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) inv.entry[r][c] = a[r][c + 4];
    return inv;
}

// The right-hand matrix acts first: (A * B) * p equals A * (B * p). The sum is built in a separate
// matrix, so operator*= can assign it back.
AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const {
    AcGeMatrix3d p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += entry[r][k] * m.entry[k][c];
            p.entry[r][c] = sum;
        }
    return p;
}

// Exact comparison without tolerance: matrices that differ only by rounding are unequal.
bool AcGeMatrix3d::operator==(const AcGeMatrix3d& m) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (entry[r][c] != m.entry[r][c]) return false;
    return true;
}

AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
    AcGeMatrix3d m;
    return m.setToRotation(angle, axis, center);
}

// The bottom row is not read and there is no division by a fourth coordinate, so only affine
// matrices are applied correctly.
AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p) {
    const AcGeVector3d v = m * p.asVector();
    return AcGePoint3d(v.x + m.entry[0][3], v.y + m.entry[1][3], v.z + m.entry[2][3]);
}

AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v) {
    return AcGeVector3d(m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z,
                        m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z,
                        m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z);
}
