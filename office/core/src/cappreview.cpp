/*
 * Draws a small 3D preview of a cap with plain GDI calls, without a depth buffer. A binary STL
 * file becomes a mesh of shared vertices, which the renderer carries through model, camera and
 * viewport matrices, sorts by depth and paints onto an off-screen bitmap before copying it to the
 * window. The control loads the mesh at its first paint; update() changes only the model matrix
 * and requests a repaint. Since load() resets that matrix, a pose has to be set after it. Matrices
 * are row-major for column vectors, so translations sit at indices 3, 7 and 11.
 */
#include "cappreview.h"
#include <math.h>
#include <string.h>
#include <algorithm>
#include <fstream>
#include <strsafe.h>

namespace {

// Binary STL: an 80-byte header, a 4-byte count, then 50 bytes per facet (twelve floats and a
// 2-byte attribute).
const int kHeader = 80, kFacetBytes = 50;
const double kCapColour[3] = {0.2, 0.2, 1.0};

void Identity(float m[16])
{
    // Indices 0, 5, 10 and 15 are the diagonal.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// A factor that turns a length or a spread into 1; 0 where there is nothing to divide by.
double Inverse(double value) { return value != 0.0 ? 1.0 / value : 0.0; }

float ReadFloat(const unsigned char* p)
{
    // Assembling the bytes by hand reads little-endian data on any host, and memcpy turns the bits
    // into a float without an aliasing or alignment problem.
    UINT32 bits = (UINT32)p[0] | ((UINT32)p[1] << 8) | ((UINT32)p[2] << 16) | ((UINT32)p[3] << 24);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Row i of m times (x, y, z, 1), divided by the fourth coordinate.
CQfoVertex Project(const float m[16], const CQfoVertex& v)
{
    float out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = m[4 * i] * v.x + m[4 * i + 1] * v.y + m[4 * i + 2] * v.z + m[4 * i + 3];
    // A fourth coordinate of 0 gives w = 0, so the point lands on the origin instead of becoming
    // infinite.
    float w = (float)Inverse(out[3]);
    return CQfoVertex{out[0] * w, out[1] * w, out[2] * w};
}

// Uses the upper 3x3 part only, because a direction must not pick up the translation. The result
// is built in a separate array since each row needs the old n.
void Turn(const float m[16], float n[3])
{
    float out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = m[4 * i] * n[0] + m[4 * i + 1] * n[1] + m[4 * i + 2] * n[2];
    memcpy(n, out, sizeof out);
}

void Normalise(float n[3])
{
    // A zero vector stays zero, as Inverse() returns 0 for it.
    float f = (float)Inverse(sqrt((double)n[0] * n[0] + (double)n[1] * n[1] + (double)n[2] * n[2]));
    for (int i = 0; i < 3; ++i)
        n[i] *= f;
}

double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

}  // namespace

// -- mesh ---------------------------------------------------------------------------------

CQfoMesh::CQfoMesh() : m_flag(0) { Identity(m_matrix); }

// Linear search with exact comparison: vertices merge only when all three coordinates are equal,
// and one holding a NaN never matches. Loading therefore costs time quadratic in the number of
// vertices.
int CQfoMesh::findVertex(const CQfoVertex& v) const
{
    for (size_t i = 0; i < m_vertices.size(); ++i)
        if (m_vertices[i].x == v.x && m_vertices[i].y == v.y && m_vertices[i].z == v.z)
            return (int)i;
    return -1;
}

int CQfoMesh::addVertex(const CQfoVertex& v)
{
    int i = findVertex(v);
    if (i >= 0)
        return i;
    m_vertices.push_back(v);
    return (int)m_vertices.size() - 1;
}

void CQfoMesh::addFacet(const CQfoVertex& a, const CQfoVertex& b, const CQfoVertex& c, const float normal[3], double r,
                        double g, double bl)
{
    CQfoFacet f;
    f.vertex[0] = addVertex(a);
    f.vertex[1] = addVertex(b);
    f.vertex[2] = addVertex(c);
    memcpy(f.normal, normal, sizeof f.normal);
    f.colour[0] = r;
    f.colour[1] = g;
    f.colour[2] = bl;
    m_facets.push_back(f);
}

// Facets are added again through addFacet(), so indices are renumbered for this mesh and vertices
// it already has are shared. The other mesh must not be this one, since the loop walks a vector
// that addFacet() grows.
void CQfoMesh::append(const CQfoMesh& other)
{
    for (const CQfoFacet& f : other.m_facets)
        addFacet(other.m_vertices[f.vertex[0]], other.m_vertices[f.vertex[1]], other.m_vertices[f.vertex[2]], f.normal,
                 f.colour[0], f.colour[1], f.colour[2]);
}

CQfoMesh readStlMesh(std::istream& in, double r, double g, double b)
{
    CQfoMesh mesh;
    // The count says how many facets follow; the stream says how many are there.
    std::streampos start = in.tellg();
    // Measures the bytes left by seeking to the end and back; a stream that cannot report its
    // position counts as empty and gives an empty mesh.
    in.seekg(0, std::ios::end);
    std::streamoff size = in.good() && start != std::streampos(-1) ? (std::streamoff)(in.tellg() - start) : 0;
    in.seekg(start);
    unsigned char header[kHeader + 4];
    if (size < kHeader + 4 || !in.read(reinterpret_cast<char*>(header), sizeof header))
        return mesh;
    UINT32 count = (UINT32)header[80] | ((UINT32)header[81] << 8) | ((UINT32)header[82] << 16) | ((UINT32)header[83] << 24);
    long long held = (size - kHeader - 4) / kFacetBytes;
    // The smaller number wins: a count of 10 in a stream of 184 bytes gives (184 - 84) / 50 = 2
    // facets. A count with its top bit set is taken as negative and reads none.
    long long n = (INT32)count < 0 ? 0 : std::min<long long>((INT32)count, held);
    unsigned char facet[kFacetBytes];
    for (long long i = 0; i < n && in.read(reinterpret_cast<char*>(facet), sizeof facet); ++i) {
        float normal[3] = {ReadFloat(facet), ReadFloat(facet + 4), ReadFloat(facet + 8)};
        Normalise(normal);
        CQfoVertex v[3];
        // The normal fills bytes 0 to 11 and the vertices start at 12, 24 and 36; the last two
        // bytes are ignored.
        for (int k = 0; k < 3; ++k)
            v[k] = CQfoVertex{ReadFloat(facet + 12 + 12 * k), ReadFloat(facet + 16 + 12 * k), ReadFloat(facet + 20 + 12 * k)};
        mesh.addFacet(v[0], v[1], v[2], normal, r, g, b);
    }
    return mesh;
}

// -- off-screen surface -----------------------------------------------------------------------

CQfoOffscreenDC::CQfoOffscreenDC(HWND owner)
    : m_width(0), m_height(0), m_dc(NULL), m_bitmap(NULL), m_oldBitmap(NULL), m_pen(NULL), m_brush(NULL),
      m_oldPen(NULL), m_oldBrush(NULL)
{
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(owner, &rect);
    m_width = rect.right - rect.left;
    m_height = rect.bottom - rect.top;
    HDC screen = GetDC(owner);
    m_dc = CreateCompatibleDC(screen);
    // The bitmap is made from the window's DC because a fresh memory DC holds a monochrome bitmap
    // and would yield another. The minimum of 1 covers a window without extent.
    m_bitmap = CreateCompatibleBitmap(screen, m_width > 0 ? m_width : 1, m_height > 0 ? m_height : 1);
    ReleaseDC(owner, screen);
    if (m_dc != NULL && m_bitmap != NULL)
        m_oldBitmap = SelectObject(m_dc, m_bitmap);
}

CQfoOffscreenDC::~CQfoOffscreenDC()
{
    // The original objects go back in first, because GDI objects must not be deleted while
    // selected into a DC. Pen, brush and bitmap follow once the DC is gone.
    if (m_dc != NULL) {
        if (m_oldPen != NULL)
            SelectObject(m_dc, m_oldPen);
        if (m_oldBrush != NULL)
            SelectObject(m_dc, m_oldBrush);
        if (m_oldBitmap != NULL)
            SelectObject(m_dc, m_oldBitmap);
        DeleteDC(m_dc);
    }
    for (HGDIOBJ o : {m_pen, m_brush, (HGDIOBJ)m_bitmap})
        if (o != NULL)
            DeleteObject(o);
}

COLORREF CQfoOffscreenDC::colour(double r, double g, double b)
{
    // Fractions are cut off, so 0.5 becomes 127. Channels are expected in 0 to 1: the mask wraps
    // instead of clamping, and 1.1 would give 280 and end as 24.
    return RGB((int)(r * 255) & 0xFF, (int)(g * 255) & 0xFF, (int)(b * 255) & 0xFF);
}

// Takes ownership of the replacement. The first call for a pen or brush stores the DC's own object
// for the destructor; later calls delete the previous one, which is no longer selected by then.
void CQfoOffscreenDC::select(HGDIOBJ* current, HGDIOBJ replacement)
{
    HGDIOBJ previous = SelectObject(m_dc, replacement);
    if (*current == NULL)
        (current == &m_pen ? m_oldPen : m_oldBrush) = previous;
    else
        DeleteObject(*current);
    *current = replacement;
}

void CQfoOffscreenDC::clear(double r, double g, double b)
{
    HBRUSH brush = CreateSolidBrush(colour(r, g, b));
    RECT all = {0, 0, m_width, m_height};
    FillRect(m_dc, &all, brush);
    DeleteObject(brush);
}

void CQfoOffscreenDC::setPixel(int x, int y, double r, double g, double b) { SetPixel(m_dc, x, y, colour(r, g, b)); }

// The pen stays selected afterwards, and GDI outlines polygons and ellipses with the current pen.
// The colour of the last line() is thus the outline colour of the triangle() and ellipse() calls
// that follow.
void CQfoOffscreenDC::line(int x0, int y0, int x1, int y1, double r, double g, double b)
{
    select(&m_pen, CreatePen(PS_SOLID, 1, colour(r, g, b)));
    MoveToEx(m_dc, x0, y0, NULL);
    LineTo(m_dc, x1, y1);
}

void CQfoOffscreenDC::triangle(int x0, int y0, int x1, int y1, int x2, int y2, double r, double g, double b)
{
    select(&m_brush, CreateSolidBrush(colour(r, g, b)));
    POINT points[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
    Polygon(m_dc, points, 3);
}

void CQfoOffscreenDC::ellipse(int left, int top, int right, int bottom, double r, double g, double b)
{
    select(&m_brush, CreateSolidBrush(colour(r, g, b)));
    Ellipse(m_dc, left, top, right, bottom);
}

void CQfoOffscreenDC::blit(HDC target) { BitBlt(target, 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY); }

// -- renderer ---------------------------------------------------------------------------------

CQfoCapRenderer::CQfoCapRenderer()
    : m_owner(NULL), m_surface(NULL), m_translationScale(0.05f), m_rotationScale(0.001f), m_loaded(false)
{
    StringCchCopyW(m_geometryDirectory, ARRAYSIZE(m_geometryDirectory), L".\\Office\\Geometry");
    Identity(m_model);
    Identity(m_viewport);
    Identity(m_camera);
}

CQfoCapRenderer::~CQfoCapRenderer() { delete m_surface; }

void CQfoCapRenderer::setGeometryDirectory(const wchar_t* directory)
{
    // Takes effect at the next load(); an overlong directory is cut to the buffer and still
    // terminated.
    StringCchCopyW(m_geometryDirectory, ARRAYSIZE(m_geometryDirectory), directory != NULL ? directory : L"");
}

bool CQfoCapRenderer::load(HWND owner)
{
    m_translationScale = 0.05f;
    m_rotationScale = 0.001f;
    wchar_t path[MAX_PATH];
    StringCchPrintfW(path, ARRAYSIZE(path), L"%s\\cap.stl", m_geometryDirectory);
    char ansi[MAX_PATH * 2] = "";
    WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, sizeof ansi, NULL, NULL);
    std::ifstream file(ansi, std::ios::binary);
    CQfoMesh mesh;
    // A file that cannot be opened leaves the mesh empty, and the floor and shadow are still
    // drawn.
    if (file.is_open())
        mesh = readStlMesh(file, kCapColour[0], kCapColour[1], kCapColour[2]);
    m_mesh = CQfoMesh();
    m_mesh.append(mesh);
    memcpy(m_model, mesh.m_matrix, sizeof m_model);
    // Set whether or not the file was found, so the control does not try to load again at each
    // paint.
    m_loaded = true;
    m_owner = owner;
    // The surface takes its size from the window when constructed and keeps it for its lifetime.
    delete m_surface;
    m_surface = owner != NULL ? new CQfoOffscreenDC(owner) : NULL;
    // Perspective: w' = 1 - 0.0075 z.
    Identity(m_camera);
    // Moves the cap 10 units along y before the divide. With the term below, z = -20 gives w' =
    // 1.15, so points further back shrink towards the centre.
    m_camera[7] = 10.0f;
    m_camera[14] = -0.0075f;
    return owner != NULL;
}

void CQfoCapRenderer::update(int tx, int ty, int tz, int rx, int ry, int rz)
{
    // One unit of input turns the cap by m_rotationScale radians, so rx = 1000 gives a = -1. The
    // signs of rx and rz are reversed, that of ry is kept.
    double a = -rx * (double)m_rotationScale, b = ry * (double)m_rotationScale, c = -rz * (double)m_rotationScale;
    // Rz(c) * Ry(b) * Rx(a) for column vectors.
    double ca = cos(a), sa = sin(a), cb = cos(b), sb = sin(b), cc = cos(c), sc = sin(c);
    double r[3][3] = {{cc * cb, cc * sb * sa - sc * ca, cc * sb * ca + sc * sa},
                      {sc * cb, sc * sb * sa + cc * ca, sc * sb * ca - cc * sa},
                      {-sb, cb * sa, cb * ca}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_model[4 * i + j] = (float)r[i][j];
    // At scale 0.05 an input of 100 shifts by 5 units. Screen y grows downwards, so ty is
    // subtracted: ty = 100 takes y from 20 to 15, which is higher on the screen. The rest position
    // in z is -20.
    m_model[3] = tx * m_translationScale;
    m_model[7] = 20.0f - ty * m_translationScale;
    m_model[11] = tz * m_translationScale - 20.0f;
    m_model[12] = m_model[13] = m_model[14] = 0.0f;
    m_model[15] = 1.0f;
    if (m_owner != NULL)
        InvalidateRect(m_owner, NULL, FALSE);
}

void CQfoCapRenderer::drawFloorAndShadow(const RECT& client)
{
    int width = client.right, height = client.bottom;
    // The floor fills the part below 60 % of the height in bands that darken upwards. At height
    // 300 the horizon is 180 and a band is 9 pixels: 300 to 291 is drawn at grey 0.5, 291 to 282
    // at 0.475.
    int horizon = (int)(0.6 * height);
    double band = 0.05 * horizon;
    double grey = 0.5;
    for (int y = client.bottom; y > horizon;) {
        int next = (int)(y - band);
        if (next >= y)
            next = y - 1;  // a band of at least one pixel: a tiny window ends too
        // A line of no length draws nothing but selects a grey pen, so the two triangles of the
        // band get an outline in their own colour.
        m_surface->line(0, y, 0, y, grey, grey, grey);
        m_surface->triangle(0, y, width, y, width, next, grey, grey, grey);
        m_surface->triangle(0, y, 0, next, width, next, grey, grey, grey);
        grey = std::max(0.0, grey - 0.025);
        y = next;
    }
    double sx = m_viewport[0], tx = m_model[3], tz = m_model[11];
    int s = (int)(30 * sx);
    // The shadow shrinks as the cap moves back. In a 300 by 300 client with m_model[11] = -20: s =
    // 30, d = 40, f = 2 and r = 15, an ellipse from 135 to 165 across and 265 to 280 down. The
    // lower limit of 20 keeps f at 1 or more, so the division is defined and r does not exceed s.
    // The cap's height plays no part.
    int d = std::max(20, (int)(20 - tz));
    double f = 0.05 * d;
    int r = (int)(s / f);
    m_surface->ellipse((int)(width / 2 - r + tx * sx), (int)(height - r + tz * sx), (int)(width / 2 + r + tx * sx),
                       (int)(height + tz * sx), 0, 0, 0);
}

void CQfoCapRenderer::paint(HDC target)
{
    if (!m_loaded || m_surface == NULL)
        return;
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    m_surface->clear(GetRValue(face) / 255.0 * 0.75, GetGValue(face) / 255.0 * 0.75, GetBValue(face) / 255.0 * 0.75);
    RECT client = {0, 0, 0, 0};
    GetClientRect(m_owner, &client);
    Identity(m_viewport);
    // Maps 300 model units to the client's width and height with the origin at its centre: in a
    // client 600 wide, x = 0 lands at 300 and x = 10 at 320. The z scale stays 1, so depths do not
    // depend on the window size.
    m_viewport[0] = client.right / 300.0f;
    m_viewport[5] = client.bottom / 300.0f;
    m_viewport[3] = client.right / 2.0f;
    m_viewport[7] = client.bottom / 2.0f;
    drawFloorAndShadow(client);

    std::vector<CQfoVertex> points(m_mesh.m_vertices.size());
    // The order is model, camera, viewport, and the perspective divide happens in the camera step.
    // Working per vertex transforms a shared corner once.
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = Project(m_viewport, Project(m_camera, Project(m_model, m_mesh.m_vertices[i])));
    m_screen.clear();
    for (const CQfoFacet& f : m_mesh.m_facets) {
        const CQfoVertex &a = points[f.vertex[0]], &b = points[f.vertex[1]], &c = points[f.vertex[2]];
        CQfoScreenFacet s;
        s.x0 = (int)a.x, s.y0 = (int)a.y, s.x1 = (int)b.x, s.y1 = (int)b.y, s.x2 = (int)c.x, s.y2 = (int)c.y;
        memcpy(s.normal, f.normal, sizeof s.normal);
        Turn(m_model, s.normal);
        Turn(m_camera, s.normal);
        Turn(m_viewport, s.normal);
        Normalise(s.normal);
        // The mean z of the corners stands for the whole facet in the sort and the lighting.
        s.depth = (a.z + b.z + c.z) / 3.0f;
        memcpy(s.colour, f.colour, sizeof s.colour);
        m_screen.push_back(s);
    }
    // Painter's algorithm: larger z is nearer, so far facets are drawn first and nearer ones cover
    // them. No facet is culled, which makes this order responsible for hiding the back. The stable
    // sort keeps mesh order for equal depths, so ties do not flicker between paints.
    std::stable_sort(m_screen.begin(), m_screen.end(),
                     [](const CQfoScreenFacet& x, const CQfoScreenFacet& y) { return x.depth < y.depth; });
    double lowN = 1.0, highN = 0.0, lowD = 1.0, highD = 0.0;
    for (const CQfoScreenFacet& s : m_screen) {
        lowN = std::min(lowN, (double)s.normal[2]), highN = std::max(highN, (double)s.normal[2]);
        lowD = std::min(lowD, (double)s.depth), highD = std::max(highD, (double)s.depth);
    }
    // When the facets show no spread, Inverse() gives 0 and the matching term drops out instead of
    // dividing by zero.
    double depthFactor = Inverse(highD - lowD), normalFactor = Inverse(highN - lowN);
    for (const CQfoScreenFacet& s : m_screen) {
        double t = (s.depth - lowD) * depthFactor, u = (s.normal[2] - lowN) * normalFactor;
        // Nearer facets and those turned to the viewer are brighter; the fourth power confines the
        // depth effect mostly to the nearest. t = 0.5 with u = 0 gives about 0.53, while t = u = 1
        // gives 1.25 and is clamped, which colour() relies on.
        double light = Clamp01(0.5 * (1 + t * t * t * t) + 0.25 * u * u);
        const double* c = s.colour;
        // Besides drawing one edge, this selects the pen that outlines the triangle, so edges
        // appear twice as bright as the fill.
        m_surface->line(s.x0, s.y0, s.x1, s.y1, c[0] * light, c[1] * light, c[2] * light);
        m_surface->triangle(s.x0, s.y0, s.x1, s.y1, s.x2, s.y2, c[0] * light * 0.5, c[1] * light * 0.5,
                            c[2] * light * 0.5);
    }
    // Without a target the picture goes straight to the window; only a DC obtained here is
    // released here.
    HDC own = target == NULL ? GetDC(m_owner) : NULL;
    m_surface->blit(target != NULL ? target : own);
    if (own != NULL)
        ReleaseDC(m_owner, own);
}

// -- control ------------------------------------------------------------------------------------

void CQfoCapWrapperCtrl::update(int tx, int ty, int tz, int rx, int ry, int rz)
{
    m_renderer.update(tx, ty, tz, rx, ry, rz);
    // The renderer knows no window until load() has run, so the control invalidates its own as
    // well.
    if (m_hWnd != NULL)
        InvalidateRect(m_hWnd, NULL, TRUE);
}

// TRUE means the message was handled and *result holds the answer; FALSE leaves it to the caller.
BOOL CQfoCapWrapperCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Exceptions, such as a failed allocation while loading, end here instead of passing through
    // the window procedure.
    try {
        // Claiming the background as erased avoids flicker, since painting copies a complete
        // picture over it.
        if (message == WM_ERASEBKGND) {
            *result = 1;
            return TRUE;
        }
        if (message != WM_PAINT)
            return FALSE;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hWnd, &ps);
        // Loading waits for the first paint because the surface needs an existing window to take
        // its size from.
        if (!m_renderer.loaded())
            m_renderer.load(m_hWnd);
        m_renderer.paint(dc);
        RECT client;
        GetClientRect(m_hWnd, &client);
        // The frame is drawn on the window's DC after the copy; drawn earlier, the blit would
        // cover it.
        FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
        EndPaint(m_hWnd, &ps);
    } catch (...) {
    }
    *result = 0;
    return TRUE;
}
