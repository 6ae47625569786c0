// The motion handler's matrix helpers: plain functions on double arrays, no state, any
// thread.
//
// Matrices are 4 x 4 doubles, row-major, used with row vectors (p' = p . M); the last
// row holds a translation. The 3 x 3 forms are row-major too. Rotations are in radians.
#pragma once

namespace vlnsw {

void SetIdentity4(double m[16]);
void Copy4(double out[16], const double m[16]);
// out = v . M (four doubles); out may be v.
void RowTimesMatrix4(double out[4], const double v[4], const double m[16]);
// out = M . v (column); out may be v.
void MatrixTimesColumn4(double out[4], const double m[16], const double v[4]);
// c = a . b; c may be a or b.
void Multiply4(double c[16], const double a[16], const double b[16]);
double Length4(const double v[4]);
// v / |v|, or the zero vector when the length is not above 0; out may be v.
void Normalize4(double out[4], const double v[4]);
void RowTimesMatrix3(double out[3], const double v[3], const double m[9]);
void MatrixTimesColumn3(double out[3], const double m[9], const double v[3]);

// The rotation of the device's three angles (a about x, b about y, c about z).
void RotationFromAngles(double m[16], double a, double b, double c);
// The rotation about an axis: the axis (model coordinates) turned into view coordinates
// by V and normalised; the angle is 2.5 times the rotation vector's component along it.
void RotationAboutAxis(double m[16], double rx, double ry, double rz, const double axis[3], const double v[16]);

// A part's new transform (host layout: 3 x 3 rotation row-major, translation, scale,
// three more) after a motion given in view axes (t and r, three each) under the view
// orientation V: the motion turned into model axes, the rotation applied after the old
// one, the translation added, the rest copied.
void ComposeMove(double out[16], const double x[16], const double t[3], const double r[3], const double v[16]);

}  // namespace vlnsw
