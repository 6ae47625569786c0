// The cap preview of the axis-mapping page: the device's cap read from a binary STL file
// ("cap.stl" in the geometry directory), turned and moved by the latest motion and drawn
// with plain GDI through an off-screen surface.
//
// Lifecycle: the control (window class "QfoCapWrapperCtl") is subclassed by the page; the
// renderer loads the mesh on the control's first paint, takes every motion with update()
// and draws on each paint. Threads: one, the thread of the page's window.
#pragma once
#include <windows.h>
#include <istream>
#include <vector>
#include "kvolib/kvownd.h"

struct CQfoVertex {
    float x, y, z;
};

struct CQfoFacet {
    int vertex[3];
    float normal[3];
    double colour[3];
};

// Screen facet: the projected points, the turned normal, the depth, the colour.
struct CQfoScreenFacet {
    int x0, y0, x1, y1, x2, y2;
    float normal[3];
    float depth;
    double colour[3];
};

class CQfoMesh {
public:
    CQfoMesh();
    // The index of a vertex equal in all three coordinates, -1 when absent.
    int findVertex(const CQfoVertex& v) const;
    void addFacet(const CQfoVertex& a, const CQfoVertex& b, const CQfoVertex& c, const float normal[3], double r,
                  double g, double bl);
    void append(const CQfoMesh& other);

    unsigned char m_flag;
    std::vector<CQfoVertex> m_vertices;
    std::vector<CQfoFacet> m_facets;
    float m_matrix[16];

private:
    int addVertex(const CQfoVertex& v);
};

// Reads a binary STL stream: never more facets than the stream holds, whatever its
// count says; a zero-length normal stays zero.
CQfoMesh readStlMesh(std::istream& in, double r, double g, double b);

// A memory surface the size of a window; colours are 0..1 per channel.
class CQfoOffscreenDC {
public:
    CQfoOffscreenDC(HWND owner);
    ~CQfoOffscreenDC();
    CQfoOffscreenDC(const CQfoOffscreenDC&) = delete;
    CQfoOffscreenDC& operator=(const CQfoOffscreenDC&) = delete;

    void clear(double r, double g, double b);
    void setPixel(int x, int y, double r, double g, double b);
    void line(int x0, int y0, int x1, int y1, double r, double g, double b);
    void triangle(int x0, int y0, int x1, int y1, int x2, int y2, double r, double g, double b);
    void ellipse(int left, int top, int right, int bottom, double r, double g, double b);
    void blit(HDC target);
    static COLORREF colour(double r, double g, double b);

private:
    void select(HGDIOBJ* current, HGDIOBJ replacement);

    int m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_oldBitmap;
    HGDIOBJ m_pen, m_brush, m_oldPen, m_oldBrush;
};

class CQfoCapRenderer {
public:
    CQfoCapRenderer();
    ~CQfoCapRenderer();
    CQfoCapRenderer(const CQfoCapRenderer&) = delete;
    CQfoCapRenderer& operator=(const CQfoCapRenderer&) = delete;

    void setGeometryDirectory(const wchar_t* directory);
    const wchar_t* geometryDirectory() const { return m_geometryDirectory; }
    // Reads the mesh and prepares the surface for the window; whether a window was given.
    bool load(HWND owner);
    void update(int tx, int ty, int tz, int rx, int ry, int rz);
    // Draws the picture and copies it to the target (the owner's own device context
    // when none is given).
    void paint(HDC target = NULL);
    bool loaded() const { return m_loaded; }
    const float* modelMatrix() const { return m_model; }
    const CQfoMesh& mesh() const { return m_mesh; }

private:
    void drawFloorAndShadow(const RECT& client);

    HWND m_owner;
    wchar_t m_geometryDirectory[MAX_PATH];
    CQfoOffscreenDC* m_surface;
    CQfoMesh m_mesh;
    float m_model[16];
    std::vector<CQfoScreenFacet> m_screen;
    float m_viewport[16], m_camera[16];
    float m_translationScale, m_rotationScale;
    bool m_loaded;
};

class CQfoCapWrapperCtrl : public _Kvo::CWnd {
public:
    void update(int tx, int ty, int tz, int rx, int ry, int rz);
    CQfoCapRenderer& renderer() { return m_renderer; }
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CQfoCapRenderer m_renderer;
};
