// The host's geometry value classes as the application uses them: 2D and 3D points, 3D
// vectors and 4x4 affine matrices. They are plain values (no host call behind them),
// written by this project under the host's names and with the host's meaning:
//
// - A matrix applied to a point rotates and translates it; applied to a vector it uses
//   only the rotation part (the upper-left 3x3).
// - A coordinate system (setCoordSystem, getCoordSystem) is the matrix whose columns
//   are the x, y and z axes and whose translation is the origin: it maps coordinates in
//   that system to the enclosing one.
// - Rotations follow the right-hand rule about their axis; the axis need not be a unit
//   vector. A zero axis gives the identity (no direction to turn about).
// - The unit vector (normal) of the zero vector is the zero vector.
#pragma once

class AcGeMatrix3d;

class AcGePoint2d {
public:
    AcGePoint2d() : x(0.0), y(0.0) {}
    AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}
    double x, y;
};

class AcGeVector3d {
public:
    AcGeVector3d() : x(0.0), y(0.0), z(0.0) {}
    AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    double length() const;
    bool isZeroLength() const { return x == 0.0 && y == 0.0 && z == 0.0; }
    // This vector divided by its length; the zero vector for the zero vector.
    AcGeVector3d normal() const;
    double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    AcGeVector3d crossProduct(const AcGeVector3d& v) const;
    AcGeVector3d& transformBy(const AcGeMatrix3d& m);

    AcGeVector3d operator+(const AcGeVector3d& v) const { return AcGeVector3d(x + v.x, y + v.y, z + v.z); }
    AcGeVector3d operator-(const AcGeVector3d& v) const { return AcGeVector3d(x - v.x, y - v.y, z - v.z); }
    AcGeVector3d operator-() const { return AcGeVector3d(-x, -y, -z); }
    AcGeVector3d operator*(double s) const { return AcGeVector3d(x * s, y * s, z * s); }
    AcGeVector3d operator/(double s) const { return AcGeVector3d(x / s, y / s, z / s); }
    AcGeVector3d& operator+=(const AcGeVector3d& v) { return *this = *this + v; }
    AcGeVector3d& operator-=(const AcGeVector3d& v) { return *this = *this - v; }

    static const AcGeVector3d kXAxis, kYAxis, kZAxis;
    double x, y, z;
};

inline AcGeVector3d operator*(double s, const AcGeVector3d& v) { return v * s; }

class AcGePoint3d {
public:
    AcGePoint3d() : x(0.0), y(0.0), z(0.0) {}
    AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    AcGeVector3d asVector() const { return AcGeVector3d(x, y, z); }
    AcGePoint3d& transformBy(const AcGeMatrix3d& m);

    AcGePoint3d operator+(const AcGeVector3d& v) const { return AcGePoint3d(x + v.x, y + v.y, z + v.z); }
    AcGePoint3d operator-(const AcGeVector3d& v) const { return AcGePoint3d(x - v.x, y - v.y, z - v.z); }
    AcGeVector3d operator-(const AcGePoint3d& p) const { return AcGeVector3d(x - p.x, y - p.y, z - p.z); }
    AcGePoint3d& operator+=(const AcGeVector3d& v) { return *this = *this + v; }
    AcGePoint3d& operator-=(const AcGeVector3d& v) { return *this = *this - v; }

    static const AcGePoint3d kOrigin;
    double x, y, z;
};

class AcGeMatrix3d {
public:
    // The identity.
    AcGeMatrix3d();

    AcGeMatrix3d& setToIdentity();
    // Rotation by angle (radians) about the line through center along axis.
    AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis,
                                const AcGePoint3d& center = AcGePoint3d::kOrigin);
    AcGeMatrix3d& setToTranslation(const AcGeVector3d& v);
    // Replaces the translation, keeping the rest.
    AcGeMatrix3d& setTranslation(const AcGeVector3d& v);
    AcGeVector3d translation() const;
    AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                                 const AcGeVector3d& zAxis);
    void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis, AcGeVector3d& zAxis) const;

    AcGeMatrix3d transpose() const;
    AcGeMatrix3d& transposeIt();
    // The inverse of an invertible matrix; the identity for a singular one.
    AcGeMatrix3d inverse() const;

    AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
    AcGeMatrix3d& operator*=(const AcGeMatrix3d& m) { return *this = *this * m; }
    bool operator==(const AcGeMatrix3d& m) const;

    static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                                 const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static const AcGeMatrix3d kIdentity;

    double entry[4][4];
};

AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p);
AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v);
