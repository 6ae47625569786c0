/*
 * Provides the matrix and vector arithmetic for moving components and turning views. Matrices are
 * stored row by row, and the vector products take a row on the left or a column on the right.
 * Products are built in a local array and copied out last, so an output may be one of the inputs,
 * which ComposeMove and RotationAboutAxis rely on.
 */
#include "swmath.h"
#include <math.h>
#include <string.h>

namespace vlnsw {

void SetIdentity4(double m[16]) {
    // The diagonal of a 4x4 matrix lies at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0 : 0.0;
}

void Copy4(double out[16], const double m[16]) { memmove(out, m, 16 * sizeof(double)); }

// With row vectors a translation sits in elements 12 to 14 and acts only when v[3] is not 0.
void RowTimesMatrix4(double out[4], const double v[4], const double m[16]) {
    double r[4];
    for (int j = 0; j < 4; ++j) r[j] = v[0] * m[j] + v[1] * m[4 + j] + v[2] * m[8 + j] + v[3] * m[12 + j];
    memcpy(out, r, sizeof r);
}

void MatrixTimesColumn4(double out[4], const double m[16], const double v[4]) {
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = m[4 * i] * v[0] + m[4 * i + 1] * v[1] + m[4 * i + 2] * v[2] + m[4 * i + 3] * v[3];
    memcpy(out, r, sizeof r);
}

// For row vectors the product applies a first and then b.
void Multiply4(double c[16], const double a[16], const double b[16]) {
    double r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] + a[4 * i + 3] * b[12 + j];
    memcpy(c, r, sizeof r);
}

double Length4(const double v[4]) { return sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]); }

void Normalize4(double out[4], const double v[4]) {
    const double length = Length4(v);
    // A zero vector gives zeros instead of a division by zero; (3,4,0,0) has length 5 and gives
    // (0.6,0.8,0,0).
    for (int i = 0; i < 4; ++i) out[i] = length > 0 ? v[i] / length : 0.0;
}

void RowTimesMatrix3(double out[3], const double v[3], const double m[9]) {
    double r[3];
    for (int j = 0; j < 3; ++j) r[j] = v[0] * m[j] + v[1] * m[3 + j] + v[2] * m[6 + j];
    memcpy(out, r, sizeof r);
}

void MatrixTimesColumn3(double out[3], const double m[9], const double v[3]) {
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
    memcpy(out, r, sizeof r);
}

// Angles are in radians. For row vectors the turns follow one another about x by a, y by b and z
// by c; c = pi/2 alone takes the x axis to the y axis.
void RotationFromAngles(double m[16], double a, double b, double c) {
    const double ca = cos(a), sa = sin(a), cb = cos(b), sb = sin(b), cc = cos(c), sc = sin(c);
    const double r[16] = {
        cc * cb,                  sc * cb,                  -sb,     0,
        sb * sa * cc - sc * ca,   sb * sa * sc + cc * ca,   cb * sa, 0,
        sb * ca * cc + sc * sa,   sb * ca * sc - cc * sa,   cb * ca, 0,
        0,                        0,                        0,       1,
    };
    memcpy(m, r, sizeof r);
}

void RotationAboutAxis(double m[16], double rx, double ry, double rz, const double axis[3], const double v[16]) {
    // The fourth component is 0 so that a translation in v cannot affect the axis.
    double u[4] = {axis[0], axis[1], axis[2], 0};
    RowTimesMatrix4(u, u, v);
    Normalize4(u, u);
    const double x = u[0], y = u[1], z = u[2];
    // Only the part of the rotation along the axis counts: a unit axis (0,0,1) with (0.1,0,0.2)
    // gives 2.5 * 0.2 = 0.5. A zero axis gives angle 0 and so the identity.
    const double theta = 2.5 * (x * rx + y * ry + z * rz);
    const double c = cos(theta), s = sin(theta), t = 1 - c;
    const double r[16] = {
        x * x * t + c,     x * y * t + z * s, x * z * t - y * s, 0,
        x * y * t - z * s, y * y * t + c,     y * z * t + x * s, 0,
        x * z * t + y * s, y * z * t - x * s, z * z * t + c,     0,
        0,                 0,                 0,                 1,
    };
    memcpy(m, r, sizeof r);
}

void ComposeMove(double out[16], const double x[16], const double t[3], const double r[3], const double v[16]) {
    // The zero fourth components make these directions, so v only turns them.
    double rm[4] = {r[0], r[1], r[2], 0}, tm[4] = {t[0], t[1], t[2], 0};
    MatrixTimesColumn4(rm, v, rm);
    MatrixTimesColumn4(tm, v, tm);
    double turn[16];
    RotationFromAngles(turn, rm[0], rm[1], rm[2]);
    double result[16];
    // The strides differ: x has three numbers to a row, turn has four.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result[3 * i + j] = x[3 * i] * turn[j] + x[3 * i + 1] * turn[4 + j] + x[3 * i + 2] * turn[8 + j];
    // The old translation is not turned, so the component rotates about its own origin; 10 with a
    // motion of 2 becomes 12.
    for (int i = 0; i < 3; ++i) result[9 + i] = x[9 + i] + tm[i];
    for (int i = 12; i < 16; ++i) result[i] = x[i];
    memcpy(out, result, sizeof result);
}

}  // namespace vlnsw
