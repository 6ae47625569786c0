// A point of the host's geometry: three doubles, world or user coordinates by context.
#pragma once

class AcGePoint3d {
public:
    AcGePoint3d() : x(0.0), y(0.0), z(0.0) {}
    AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    double x, y, z;
};
