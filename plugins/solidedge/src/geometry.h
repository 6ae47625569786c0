// The small geometry of the add-in's motion code: three-component vectors, 3x3 matrices
// stored row by row, rotations built from angles (radians), and the transform of a point
// by a host placement (sixteen doubles, a 4x4 matrix row by row for row vectors: rotation
// rows in elements 0-2, 4-6, 8-10, translation in 12-14).
//
// Every operation reads all of its inputs before it writes, so an output may be one of
// its inputs. Plain functions without state; any thread.
#pragma once

void Vec3Add(const double a[3], const double b[3], double out[3]);
void Vec3Sub(const double a[3], const double b[3], double out[3]);
void Vec3Cross(const double a[3], const double b[3], double out[3]);
double Vec3Dot(const double a[3], const double b[3]);
double Vec3Length(const double v[3]);
// Divides by the length; a vector of length exactly 0 stays as it is.
void Vec3Normalize(double v[3]);

void Mat3Transpose(double out[9], const double m[9]);
void Mat3Mul(double out[9], const double a[9], const double b[9]);
// out = m . v (row i of m dotted with v).
void Mat3MulVec(double out[3], const double m[9], const double v[3]);
// out = transpose(m) . v (column i of m dotted with v).
void Mat3TMulVec(double out[3], const double m[9], const double v[3]);
void Mat3RotX(double out[9], double angle);
void Mat3RotZ(double out[9], double angle);
// Turns a row vector about x by ax, then about y by ay, then about z by az: the
// transpose of Rz(az).Ry(ay).Rx(ax).
void Mat3FromEuler(double out[9], double ax, double ay, double az);
// A rotation about the unit axis by -asin(axis . r); the axis is a fixed vector of it.
// The arcsine's and the arccosine's arguments are kept within -1 .. 1, so that rounding
// of a unit axis or large rotation values give a rotation, never NaN.
void Mat3AxisRotation(double out[9], const double r[3], const double axis[3]);

// p becomes p.R + t.
void TransformPoint(const double placement[16], double p[3]);
// p becomes R.(p - t): the inverse of TransformPoint for an orthonormal R.
void InverseTransformPoint(const double placement[16], double p[3]);
