// The cap preview: reading binary STL files (shared vertices, counts that lie, cut-off
// files, zero normals), the placement by a motion, and what a paint leaves at probed
// pixels with and without the cap's file.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>
#include <fstream>
#include <sstream>
#include "cappreview.h"

namespace {

// One facet as raw floats, the normal and then three corners. Stl copies the fields out as 12 and
// 36 bytes, so they must stay plain 32-bit floats in this order.
struct Tri {
    float n[3];
    float v[3][3];
};

// Builds a binary STL in memory: 80 header bytes, a 4-byte count, then 50 bytes per facet. The
// count is written as given and not taken from facets, so that a test can make the two disagree.
std::string Stl(const std::vector<Tri>& facets, INT32 count)
{
    std::string out(80, 'h');
    out.append(reinterpret_cast<const char*>(&count), 4);
    for (const Tri& t : facets) {
        out.append(reinterpret_cast<const char*>(t.n), 12);
        out.append(reinterpret_cast<const char*>(t.v), 36);
        // Two attribute bytes close each facet; without them the reader would be out of step from
        // the second facet on.
        out.append(2, '\0');
    }
    return out;
}

// Two triangles of a square that share an edge.
const std::vector<Tri> kSquare = {
    {{0, 0, 2}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
    {{0, 0, 3}, {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
};

CQfoMesh Read(const std::string& bytes)
{
    std::istringstream in(bytes, std::ios::binary);
    return readStlMesh(in, 0.2, 0.2, 1.0);
}

TEST(StlMesh, ReadsWhatTheFileHolds)
{
    // The two facets name six corners but only four distinct points, hence 4 vertices; one facet
    // alone gives 3. The cut at 84 + 50 + 30 keeps the header, the count, one whole facet and 30
    // of the second's 50 bytes, and that partial facet must leave no vertices behind either.
    struct Case {
        const char* what;
        std::string bytes;
        size_t facets, vertices;
    } cases[] = {
        {"shared vertices once", Stl(kSquare, 2), 2, 4},
        {"no facets", Stl({}, 0), 0, 0},
        {"count beyond the file", Stl(kSquare, 0x7FFFFFFF), 2, 4},
        {"negative count", Stl(kSquare, -1), 0, 0},
        {"count below the file", Stl(kSquare, 1), 1, 3},
        {"cut in the second facet", Stl(kSquare, 2).substr(0, 84 + 50 + 30), 1, 3},
        {"cut in the header", Stl(kSquare, 2).substr(0, 60), 0, 0},
        {"empty", std::string(), 0, 0},
    };
    for (const Case& c : cases) {
        CQfoMesh mesh = Read(c.bytes);
        EXPECT_EQ(c.facets, mesh.m_facets.size()) << c.what;
        EXPECT_EQ(c.vertices, mesh.m_vertices.size()) << c.what;
        // Checked for the failing inputs too: even a mesh read from an empty stream has ones at
        // both ends of its matrix's diagonal.
        EXPECT_EQ(1.0f, mesh.m_matrix[0]) << c.what;
        EXPECT_EQ(1.0f, mesh.m_matrix[15]) << c.what;
    }
}

TEST(StlMesh, NormalsAreNormalisedAndAZeroNormalStaysZero)
{
    std::vector<Tri> facets = kSquare;
    facets[1].n[2] = 0;
    CQfoMesh mesh = Read(Stl(facets, 2));
    ASSERT_EQ(2u, mesh.m_facets.size());
    EXPECT_FLOAT_EQ(1.0f, mesh.m_facets[0].normal[2]);
    for (float c : mesh.m_facets[1].normal)
        EXPECT_EQ(0.0f, c);
    // Vertices are numbered in order of first use: the first facet makes 0, 1 and 2, so the second
    // reuses 0 and 2 and adds only (0, 1, 0) as 3.
    EXPECT_EQ(0, mesh.m_facets[1].vertex[0]);
    EXPECT_EQ(2, mesh.m_facets[1].vertex[1]);
    EXPECT_EQ(3, mesh.m_facets[1].vertex[2]);
    EXPECT_DOUBLE_EQ(1.0, mesh.m_facets[0].colour[2]);
    EXPECT_EQ(-1, mesh.findVertex(CQfoVertex{2, 2, 2}));
}

TEST(CapRenderer, AZeroMotionPlacesTheCapAboveTheFloorUnturned)
{
    CQfoCapRenderer renderer;
    // A large motion goes first so that the zero motion after it proves that update replaces the
    // placement and does not add to it.
    renderer.update(100, 100, 100, 300, 300, 300);
    renderer.update(0, 0, 0, 0, 0, 0);
    const float* m = renderer.modelMatrix();
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 20, 0, 0, 1, -20, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected[i], m[i]) << i;
    // Translations sit in elements 3, 7 and 11 and change by a twentieth of the motion: 20 / 20 =
    // 1, 20 - 40 / 20 = 18, -20 + 60 / 20 = -17.
    renderer.update(20, 40, 60, 0, 0, 1000);
    EXPECT_FLOAT_EQ(1.0f, m[3]);
    EXPECT_FLOAT_EQ(18.0f, m[7]);
    EXPECT_FLOAT_EQ(-17.0f, m[11]);
    // Rz turns by minus 1 radian.
    EXPECT_NEAR(cos(-1.0), m[0], 1e-6);
    EXPECT_NEAR(sin(-1.0), m[4], 1e-6);
}

// A cube of side 20 around the origin.
std::vector<Tri> Cube()
{
    std::vector<Tri> out;
    const float s = 10;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-s, s}) {
            float c[4][3];
            const float corners[4][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
            for (int k = 0; k < 4; ++k) {
                // The face lies across axis at side; the other two coordinates follow in cyclic
                // order, so one corner table serves all six faces.
                c[k][axis] = side;
                c[k][(axis + 1) % 3] = corners[k][0];
                c[k][(axis + 2) % 3] = corners[k][1];
            }
            float n[3] = {0, 0, 0};
            // The normal has length 10, not 1, and points outwards. The corners run the same way
            // round on both sides of an axis, so the winding alone does not tell the outside.
            n[axis] = side;
            Tri a, b;
            memcpy(a.n, n, sizeof n), memcpy(b.n, n, sizeof n);
            // Corners 0, 1, 2 and 0, 2, 3 split the face along its diagonal; six faces give the 12
            // facets that Paint writes and expects.
            memcpy(a.v[0], c[0], 12), memcpy(a.v[1], c[1], 12), memcpy(a.v[2], c[2], 12);
            memcpy(b.v[0], c[0], 12), memcpy(b.v[1], c[2], 12), memcpy(b.v[2], c[3], 12);
            out.push_back(a), out.push_back(b);
        }
    return out;
}

class CapPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test programs that run at the same time out of each other's
        // directory.
        dir = std::wstring(temp) + L"kofcap" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(dir.c_str(), NULL);
        owner = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 300, 300, NULL, NULL, NULL, NULL);
        ASSERT_NE(nullptr, owner);
        HDC screen = GetDC(NULL);
        dc = CreateCompatibleDC(screen);
        // Made from the screen's context, because a new memory context holds a monochrome bitmap
        // and a bitmap compatible with that would lose the colours.
        bitmap = CreateCompatibleBitmap(screen, 300, 300);
        ReleaseDC(NULL, screen);
        old = SelectObject(dc, bitmap);
    }
    void TearDown() override
    {
        // The bitmap has to leave the context before it is deleted, since GDI does not delete a
        // selected one.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        DestroyWindow(owner);
        // The file goes first because only an empty directory can be removed. In the test without
        // the cap there is no file and this call simply fails.
        DeleteFileW((dir + L"\\cap.stl").c_str());
        RemoveDirectoryW(dir.c_str());
    }
    // Draws one frame into dc for the tests to probe. The renderer is local, so it is gone before
    // TearDown destroys the owner window.
    void Paint(bool withCap)
    {
        if (withCap) {
            std::string bytes = Stl(Cube(), 12);
            // The temporary stream closes at the end of this statement, so the file is complete
            // before load reads it.
            std::ofstream((dir + L"\\cap.stl").c_str(), std::ios::binary).write(bytes.data(), bytes.size());
        }
        CQfoCapRenderer renderer;
        renderer.setGeometryDirectory(dir.c_str());
        renderer.paint(dc);  // not loaded: nothing
        // Loading succeeds without the file as well and leaves an empty mesh. A failed assertion
        // here only leaves Paint; the calling test goes on to its pixels.
        ASSERT_TRUE(renderer.load(owner));
        EXPECT_EQ(withCap ? 12u : 0u, renderer.mesh().m_facets.size());
        renderer.update(0, 0, 0, 0, 0, 0);
        renderer.paint(dc);
    }

    std::wstring dir;
    HWND owner = NULL;
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
};

// In a 300 x 300 window: the horizon at 180, bands of 9 pixels from the bottom getting
// darker (the last one reaches up to 174); the shadow spans x 135..165, y 265..280; the cap sits around (150, 176).
TEST_F(CapPaint, FloorShadowAndCap)
{
    Paint(true);
    EXPECT_EQ(RGB(127, 127, 127), GetPixel(dc, 5, 296));
    EXPECT_EQ(RGB(121, 121, 121), GetPixel(dc, 5, 288));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 150, 273));
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Each channel is three quarters of the button face colour, cut to an integer, so the expected
    // value follows the system's colour scheme.
    COLORREF background = RGB((int)(GetRValue(face) * 0.75), (int)(GetGValue(face) * 0.75), (int)(GetBValue(face) * 0.75));
    EXPECT_EQ(background, GetPixel(dc, 5, 5));
    COLORREF cap = GetPixel(dc, 150, 176);
    // The exact shade is left open: blue must lead red by more than 40, and red must equal green.
    EXPECT_GT((int)GetBValue(cap), (int)GetRValue(cap) + 40) << std::hex << cap;
    EXPECT_EQ(GetRValue(cap), GetGValue(cap));
}

TEST_F(CapPaint, WithoutTheCapOnlyFloorAndShadow)
{
    Paint(false);
    EXPECT_EQ(RGB(127, 127, 127), GetPixel(dc, 5, 296));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 150, 273));
    EXPECT_EQ(GetPixel(dc, 5, 176), GetPixel(dc, 150, 176));  // the floor's last band
}

}  // namespace
