/*
 * Vector, 3x3 matrix and placement arithmetic on row-major arrays. Results are finished in locals
 * before the output is written, so an output may be the same array as an input, and
 * Mat3AxisRotation depends on that. The Mat3 products take vectors as columns, whereas the
 * placement functions take points as rows.
 */
#include "geometry.h"
#include <math.h>
#include <string.h>

namespace {

// Rounding can carry the dot product of two unit vectors just past 1, where asin and acos would
// give NaN.
double Clamp1(double v) { return v < -1.0 ? -1.0 : v > 1.0 ? 1.0 : v; }

}  // namespace

void Vec3Add(const double a[3], const double b[3], double out[3]) {
    const double r[3] = {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
    memcpy(out, r, sizeof r);
}

void Vec3Sub(const double a[3], const double b[3], double out[3]) {
    const double r[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    memcpy(out, r, sizeof r);
}

void Vec3Cross(const double a[3], const double b[3], double out[3]) {
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    memcpy(out, r, sizeof r);
}

double Vec3Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double Vec3Length(const double v[3]) { return sqrt(Vec3Dot(v, v)); }

void Vec3Normalize(double v[3]) {
    const double length = Vec3Length(v);
    // A zero vector stays zero instead of becoming NaN.
    if (length == 0.0) return;
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

void Mat3Transpose(double out[9], const double m[9]) {
    double r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[3 * i + j] = m[3 * j + i];
    memcpy(out, r, sizeof r);
}

void Mat3Mul(double out[9], const double a[9], const double b[9]) {
    double r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    memcpy(out, r, sizeof r);
}

void Mat3MulVec(double out[3], const double m[9], const double v[3]) {
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
    memcpy(out, r, sizeof r);
}

// Multiplies by the transpose, which for a pure rotation is the inverse.
void Mat3TMulVec(double out[3], const double m[9], const double v[3]) {
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = m[i] * v[0] + m[3 + i] * v[1] + m[6 + i] * v[2];
    memcpy(out, r, sizeof r);
}

void Mat3RotX(double out[9], double angle) {
    const double c = cos(angle), s = sin(angle);
    const double r[9] = {1, 0, 0, 0, c, -s, 0, s, c};
    memcpy(out, r, sizeof r);
}

void Mat3RotZ(double out[9], double angle) {
    const double c = cos(angle), s = sin(angle);
    const double r[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    memcpy(out, r, sizeof r);
}

// Laid out for row vectors: turns about x, then y, then z. With only az set it is the transpose of
// Mat3RotZ(az).
void Mat3FromEuler(double out[9], double ax, double ay, double az) {
    const double sx = sin(ax), cx = cos(ax), sy = sin(ay), cy = cos(ay), sz = sin(az), cz = cos(az);
    const double r[9] = {
        cy * cz,                cy * sz,                -sy,
        sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy,
        cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy,
    };
    memcpy(out, r, sizeof r);
}

// Turns about a unit axis by the arcsine of r's component along it, so 0.5 gives 30 degrees and
// the angle never passes 90. rz and then rx bring the axis onto z, the turn happens there, and the
// transposes bring it back. For the axis (1, 0, 0) both angles are 90 degrees: rz takes it to (0,
// 1, 0) and rx to (0, 0, 1).
void Mat3AxisRotation(double out[9], const double r[3], const double axis[3]) {
    const double alpha = -asin(Clamp1(Vec3Dot(axis, r)));
    const double theta = acos(Clamp1(axis[2]));
    const double phi = atan2(axis[0], axis[1]);
    double m[9], rx[9], rz[9];
    Mat3RotX(rx, theta);
    Mat3RotZ(rz, phi);
    Mat3RotZ(m, alpha);
    Mat3Mul(m, m, rx);
    Mat3Mul(m, m, rz);
    Mat3Transpose(rx, rx);
    Mat3Transpose(rz, rz);
    Mat3Mul(m, rx, m);
    Mat3Mul(out, rz, m);
}

void TransformPoint(const double placement[16], double p[3]) {
    const double* m = placement;
    double r[3];
    for (int j = 0; j < 3; ++j) r[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j];
    memcpy(p, r, sizeof r);
}

// Subtracts the translation, then multiplies by the transposed 3x3 part. This undoes
// TransformPoint only for a placement without scale or shear.
void InverseTransformPoint(const double placement[16], double p[3]) {
    const double* m = placement;
    const double d[3] = {p[0] - m[12], p[1] - m[13], p[2] - m[14]};
    for (int i = 0; i < 3; ++i) p[i] = d[0] * m[4 * i] + d[1] * m[4 * i + 1] + d[2] * m[4 * i + 2];
}
