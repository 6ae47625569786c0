/*
 * Keeps a two-dimensional vector together with its length. The constructor from coordinates and
 * set() compute the length, copies take it over, and the arithmetic goes through one of these, so
 * m_length matches m_x and m_y. Code that writes the coordinates directly has to call calcLen()
 * afterwards.
 */
#include <math.h>
#include "kofcore/kofwindow.h"

CVector2D::CVector2D() : m_length(0), m_y(0), m_x(0) {}

CVector2D::CVector2D(double x, double y) : m_length(0), m_y(y), m_x(x) { calcLen(); }

CVector2D::CVector2D(const CVector2D& other) : m_length(other.m_length), m_y(other.m_y), m_x(other.m_x) {}

CVector2D& CVector2D::operator=(const CVector2D& other)
{
    m_x = other.m_x;
    m_y = other.m_y;
    m_length = other.m_length;
    return *this;
}

CVector2D::~CVector2D() {}

void CVector2D::set(double x, double y)
{
    m_x = x;
    m_y = y;
    calcLen();
}

double CVector2D::calcLen()
{
    m_length = sqrt(m_x * m_x + m_y * m_y);
    return m_length;
}

void CVector2D::setLen(double length)
{
    if (m_length == 0)
        return;  // no direction to keep
    // For (3, 4) with length 5, setLen(10) scales by 2 and gives (6, 8).
    scaleLen(length / m_length);
}

void CVector2D::scaleLen(double factor) { set(m_x * factor, m_y * factor); }

CVector2D CVector2D::operator+(const CVector2D& other) const { return CVector2D(m_x + other.m_x, m_y + other.m_y); }

CVector2D CVector2D::operator-(const CVector2D& other) const { return CVector2D(m_x - other.m_x, m_y - other.m_y); }

CVector2D& CVector2D::operator+=(const CVector2D& other)
{
    set(m_x + other.m_x, m_y + other.m_y);
    return *this;
}

CVector2D& CVector2D::operator-=(const CVector2D& other)
{
    set(m_x - other.m_x, m_y - other.m_y);
    return *this;
}
