// The host's geometry types as the plug-in uses them: points, 4x3 transform matrices in
// the row-vector convention (rows 0 to 2 the axes, row 3 the translation; a point p
// becomes p x M, and A x B applies A first), angle-axis rotations and quaternions.
// Everything is single precision, as the host computes; the operations are plain
// inline arithmetic, shared by the plug-in and the test host.
//
// RotationMatrix(axis, angle) turns points by angle (radians) about axis by the right-hand
// rule. The host's angle-axis of a matrix (MatrixAngAxis) counts its angle the other way:
// for RotationMatrix(a, x) it gives (a, -x); INode::Rotate takes the same convention on
// nodes without a target (see scene.h).
#pragma once
#include <math.h>

class Point3 {
public:
    float x, y, z;
    Point3() : x(0), y(0), z(0) {}
    Point3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    Point3(double ax, double ay, double az) : x((float)ax), y((float)ay), z((float)az) {}
    Point3(int ax, int ay, int az) : x((float)ax), y((float)ay), z((float)az) {}
    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
    Point3 operator+(const Point3& p) const { return Point3(x + p.x, y + p.y, z + p.z); }
    Point3 operator-(const Point3& p) const { return Point3(x - p.x, y - p.y, z - p.z); }
    Point3 operator-() const { return Point3(-x, -y, -z); }
    Point3 operator*(float f) const { return Point3(x * f, y * f, z * f); }
    Point3& operator+=(const Point3& p) { return *this = *this + p; }
    float Length() const { return sqrtf(x * x + y * y + z * z); }
};

inline float DotProd(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3 CrossProd(const Point3& a, const Point3& b)
{
    return Point3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// The unit vector along p; a zero vector stays zero.
inline Point3 Normalize(const Point3& p)
{
    const float l = p.Length();
    return l > 0.0f ? p * (1.0f / l) : Point3();
}

class Matrix3 {
public:
    float m[4][3];
    // The identity.
    Matrix3() { IdentityMatrix(); }
    void IdentityMatrix()
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = r == c ? 1.0f : 0.0f;
    }
    Point3 GetRow(int r) const { return Point3(m[r][0], m[r][1], m[r][2]); }
    void SetRow(int r, const Point3& p)
    {
        m[r][0] = p.x;
        m[r][1] = p.y;
        m[r][2] = p.z;
    }
    Point3 GetTrans() const { return GetRow(3); }
    void SetTrans(const Point3& p) { SetRow(3, p); }
    void NoTrans() { SetRow(3, Point3()); }
    // Each axis row scaled to unit length.
    void NoScale()
    {
        for (int r = 0; r < 3; ++r)
            SetRow(r, Normalize(GetRow(r)));
    }
    Matrix3 operator*(const Matrix3& b) const
    {
        Matrix3 out;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) {
                float v = m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c] + m[r][2] * b.m[2][c];
                if (r == 3)
                    v += b.m[3][c];
                out.m[r][c] = v;
            }
        return out;
    }
};

// p as a point (with translation) and as a direction (without).
inline Point3 operator*(const Point3& p, const Matrix3& a)
{
    return a.GetRow(0) * p.x + a.GetRow(1) * p.y + a.GetRow(2) * p.z + a.GetRow(3);
}
inline Point3 VectorTransform(const Point3& p, const Matrix3& a)
{
    return a.GetRow(0) * p.x + a.GetRow(1) * p.y + a.GetRow(2) * p.z;
}

inline Matrix3 Inverse(const Matrix3& a)
{
    const float (*m)[3] = a.m;
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix3 out;
    if (det == 0.0f)
        return out;
    const float d = 1.0f / det;
    out.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * d;
    out.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * d;
    out.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * d;
    out.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * d;
    out.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * d;
    out.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * d;
    out.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * d;
    out.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * d;
    out.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * d;
    out.SetTrans(-VectorTransform(a.GetTrans(), out));
    return out;
}

inline Matrix3 TransMatrix(const Point3& p)
{
    Matrix3 out;
    out.SetTrans(p);
    return out;
}

// Turns points by angle about axis (right-hand rule); a zero axis gives the identity.
inline Matrix3 RotationMatrix(const Point3& axis, float angle)
{
    Matrix3 out;
    const Point3 a = Normalize(axis);
    if (a.Length() == 0.0f)
        return out;
    const float c = cosf(angle), s = sinf(angle), t = 1.0f - c;
    // Column-vector rotation R; the row-vector matrix is its transpose.
    const float r[3][3] = {{t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y},
                           {t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x},
                           {t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.m[i][j] = r[j][i];
    return out;
}

// The rotation part: no translation, no scale.
inline Matrix3 RotationPart(const Matrix3& a)
{
    Matrix3 out = a;
    out.NoTrans();
    out.NoScale();
    return out;
}

class AngAxis {
public:
    Point3 axis;
    float angle;
    AngAxis() : angle(0) {}
    AngAxis(const Point3& a, float an) : axis(a), angle(an) {}
};

class Quat {
public:
    float x, y, z, w;
    Quat() : x(0), y(0), z(0), w(1) {}
    Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    // The rotation by angle about axis (right-hand rule).
    Quat(const Point3& axis, float angle)
    {
        const Point3 a = Normalize(axis);
        const float s = sinf(angle * 0.5f);
        x = a.x * s;
        y = a.y * s;
        z = a.z * s;
        w = cosf(angle * 0.5f);
    }
    // Applying q then this: the Hamilton product this x q.
    Quat operator*(const Quat& q) const
    {
        return Quat(w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                    w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z);
    }
    // Axis times angle; a zero rotation gives the zero vector.
    Point3 AngleAxisVector() const
    {
        const float s = sqrtf(x * x + y * y + z * z);
        if (s < 1e-12f)
            return Point3();
        float angle = 2.0f * atan2f(s, w);
        return Point3(x / s, y / s, z / s) * angle;
    }
};

// The angle-axis of a matrix's rotation part by the right-hand rule: RotationMatrix(a, x) gives (a, x).
inline AngAxis RightHandedAngAxis(const Matrix3& m)
{
    const Matrix3 r = RotationPart(m);
    // Column-vector R = transpose of the row-vector matrix.
    const float trace = r.m[0][0] + r.m[1][1] + r.m[2][2];
    float cosine = (trace - 1.0f) * 0.5f;
    cosine = cosine > 1.0f ? 1.0f : cosine < -1.0f ? -1.0f : cosine;
    const float angle = acosf(cosine);
    Point3 axis(r.m[1][2] - r.m[2][1], r.m[2][0] - r.m[0][2], r.m[0][1] - r.m[1][0]);
    if (axis.Length() < 1e-6f) {
        if (angle < 1e-3f)
            return AngAxis(Point3(0.0f, 0.0f, 1.0f), 0.0f);
        // Half a turn: the axis from the diagonal.
        const Point3 d((r.m[0][0] + 1) * 0.5f, (r.m[1][1] + 1) * 0.5f, (r.m[2][2] + 1) * 0.5f);
        Point3 a(sqrtf(d.x > 0 ? d.x : 0), sqrtf(d.y > 0 ? d.y : 0), sqrtf(d.z > 0 ? d.z : 0));
        if (a.x >= a.y && a.x >= a.z) {
            a.y = copysignf(a.y, r.m[0][1]);
            a.z = copysignf(a.z, r.m[0][2]);
        } else if (a.y >= a.z) {
            a.x = copysignf(a.x, r.m[0][1]);
            a.z = copysignf(a.z, r.m[1][2]);
        } else {
            a.x = copysignf(a.x, r.m[0][2]);
            a.y = copysignf(a.y, r.m[1][2]);
        }
        return AngAxis(Normalize(a), angle);
    }
    return AngAxis(Normalize(axis), angle);
}

// The host's angle-axis of a matrix's rotation part: (a, -x) for RotationMatrix(a, x).
inline AngAxis MatrixAngAxis(const Matrix3& a)
{
    const AngAxis turn = RightHandedAngAxis(a);
    return AngAxis(turn.axis, -turn.angle);
}
