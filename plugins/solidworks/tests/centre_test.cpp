// The rotation-centre tools in the fake SolidWorks: what each kind of selection gives
// (checked by where the picked centre shows on the screen under a rotation), the
// messages for selections that do not fit, and the two tools' flags.
#include "motionfixture.h"

namespace {

using namespace swtest;

// Each test puts a selection into the fake document, clicks tool 0 (point) or tool 1 (axis) on the
// add-in's toolbar and judges the result from outside. UpdateToolbar tells whether a tool holds a
// centre: kChecked if so, kEnabled if not. ExpectFixed finds where the centre lies by sending a
// rotation and comparing pixels before and after. The table tests begin and unload anew for every
// row, so no centre carries over from one row to the next.
const int kChecked = 3, kEnabled = 1;
// A sketch turned 90 degrees about z and moved to (0.01, 0.01, 0.01).
const double kSketch[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.01, 0.01, 0.01};
// Nine rotation values by rows, then the offset. The matrix leads from the model into the sketch,
// so a sketch's own origin lies at (0.03, 0, 0) in the model, with the sign turned.
const double kPlainSketch[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, -0.03, 0, 0};

class SwCentre : public SwMotion {
protected:
    // Every point stays where it shows under a rotation about all three axes.
    void ExpectFixed(const std::vector<Vec>& points, const char* what) {
        // The control point: it lies on none of the centres and axes tested, so it has to move by
        // more than a pixel. Without it, a rotation that never reached the view would pass as
        // "everything stayed fixed".
        const Vec off = {0.1, -0.1, 0.02};
        std::vector<Vec> before;
        for (const Vec& p : points) before.push_back(Pixel(p));
        const Vec offBefore = Pixel(off);
        // Turning about all three axes at once matters: a single one would also leave points fixed
        // that merely lie on a line through the centre along that axis.
        ASSERT_NO_FATAL_FAILURE(Send(0, 0, 0, 300, 400, 500));
        for (size_t i = 0; i < points.size(); ++i) EXPECT_LT(Distance(before[i], Pixel(points[i])), 1e-6) << what << " " << i;
        EXPECT_GT(Distance(offBefore, Pixel(off)), 1.0) << what;
        ASSERT_NO_FATAL_FAILURE(Rest());
    }
    std::vector<std::wstring> Told() { return host->UserMessages(); }
};

TEST_F(SwCentre, EachPointSelectionGivesItsCentre) {
    // Differs from the picked points below, so a centre taken from the wrong source shows. Type 11
    // gives these values as they are. Type 25 goes back through kSketch: less the offset that is
    // (0.03, 0.04, 0.05), and undoing the turn gives (0.04, -0.03, 0.05).
    const double coords[3] = {0.04, 0.05, 0.06};
    const struct {
        const char* what;
        long type;
        int object;   // 0 none, 1 sketch point, 2 sketch segment
        Vec centre;
    } cases[] = {
        {"edge", 1, 0, {0.03, 0.02, 0.01}},
        {"face", 2, 0, {0.03, 0.02, 0.01}},
        {"vertex", 3, 0, {0.03, 0.02, 0.01}},
        {"sketch point", 11, 1, {0.04, 0.05, 0.06}},
        {"sketch point in its sketch", 25, 1, {0.04, -0.03, 0.05}},
        {"sketch segment at its second point", 24, 2, {0.03, -0.02, 0.04}},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Begin());
        comkit::ComPtr<IDispatch> object;
        if (c.object == 1) object = fakesw::MakeSketchPoint("spoint", &host->Log(), coords, kSketch).Get();
        if (c.object == 2) object = fakesw::MakeSketchSegment("segment", &host->Log(), 1, coords, coords, kSketch).Get();
        fakesw::Selected& s = Select(c.type, object.Get());
        // Edge, face and vertex take the first point unchanged. The sketch segment takes the
        // second and brings it into the model: (0.03, 0.04, 0.05) less the offset is (0.02, 0.03,
        // 0.04), turned back (0.03, -0.02, 0.04).
        const double picked[3] = {0.03, 0.02, 0.01}, second[3] = {0.03, 0.04, 0.05};
        std::copy(picked, picked + 3, s.point);
        std::copy(second, second + 3, s.point2);
        // Unchecked before the click, so the check mark afterwards is the click's doing.
        EXPECT_EQ(kEnabled, host->UpdateToolbar(0)) << c.what;
        ASSERT_TRUE(host->ClickToolbar(0));
        EXPECT_EQ(kChecked, host->UpdateToolbar(0)) << c.what;
        EXPECT_TRUE(Told().empty()) << c.what;
        ASSERT_NO_FATAL_FAILURE(ExpectFixed({c.centre}, c.what));
        // The next row's Begin starts the driver and the add-in afresh.
        Unload();
        driver.Stop();
    }
}

TEST_F(SwCentre, SelectionsThatDoNotFitAreToldAndChangeNothing) {
    // The diagonal runs along (0.1, -0.1, 0): a real direction of non-zero length whose components
    // nevertheless add up to 0.
    const double a[3] = {0, 0, 0}, b[3] = {0.1, 0, 0}, diagonal[3] = {0.1, -0.1, 0};
    // A null message stands for a selection that is turned down without telling the user.
    const struct {
        const char* what;
        long tool;
        long type;
        int count;
        int object;   // 0 none, 1 arc segment, 2 curved edge, 3 edge without a start, 4 diagonal edge
        const wchar_t* message;
    } cases[] = {
        {"point: nothing selected", 0, 3, 0, 0, L"Please select one object"},
        {"point: two selected", 0, 3, 2, 0, L"Please select only one object"},
        {"point: a feature", 0, 7, 1, 0, L"Invalid selection. Please choose another object."},
        {"axis: nothing selected", 1, 1, 0, 0, L"Please select one object"},
        {"axis: two selected", 1, 1, 2, 4, L"Please select only one object"},
        {"axis: a vertex", 1, 3, 1, 0, L"Invalid selection. Please select an axis, linear edge or a sketch line."},
        {"axis: an arc", 1, 10, 1, 1, L"Invalid selection. Please select a sketch line."},
        {"axis: a curved edge", 1, 1, 1, 2, L"Invalid selection. Please select a linear edge."},
        {"axis: an edge without a start", 1, 1, 1, 3, L"Invalid edge selection. Please select another linear edge."},
        {"axis: components summing to 0", 1, 1, 1, 4, nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Begin());
        comkit::ComPtr<IDispatch> object;
        if (c.object == 1) object = fakesw::MakeSketchSegment("arc", &host->Log(), 1, a, b, kPlainSketch).Get();
        // Curve type 3002 is refused as not linear; the two edges below have 3001 and get past
        // that check to the next one.
        if (c.object == 2) object = fakesw::MakeEdge("curve", &host->Log(), 3002, a, b).Get();
        if (c.object == 3) object = fakesw::MakeEdge("open", &host->Log(), 3001, nullptr, b).Get();
        if (c.object == 4) object = fakesw::MakeEdge("diagonal", &host->Log(), 3001, a, diagonal).Get();
        // With a count of 0 nothing is selected and the row's type plays no part.
        for (int i = 0; i < c.count; ++i) Select(c.type, object.Get());
        ASSERT_TRUE(host->ClickToolbar(c.tool));
        // Both tools are checked, since a refused click must not set the other one either.
        EXPECT_EQ(kEnabled, host->UpdateToolbar(0)) << c.what;
        EXPECT_EQ(kEnabled, host->UpdateToolbar(1)) << c.what;
        if (c.message) {
            ASSERT_EQ(1u, Told().size()) << c.what;
            EXPECT_EQ(c.message, Told()[0]) << c.what;
            // The message must also have gone to the host exactly once, as a call in its log.
            ASSERT_EQ(1u, HostLines("app.call 0x00000110(BSTR")) << c.what;
            for (const std::string& line : host->Log().Lines()) {
                // 26 is the length of the compared prefix, up to and including the opening quote.
                if (line.compare(0, 26, "app.call 0x00000110(BSTR \"") == 0) {
                    // The searched ending has 13 characters, so finding it at size - 13 means that
                    // the line ends with it.
                    EXPECT_EQ(line.size() - 13, line.find(", I4 1, I4 2)")) << line;   // information, OK
                }
            }
        } else {
            EXPECT_TRUE(Told().empty()) << c.what;
        }
        Unload();
        driver.Stop();
    }
}

TEST_F(SwCentre, EachAxisSelectionGivesItsLine) {
    const double o[3] = {0.01, 0.02, 0}, up[3] = {0.01, 0.02, 0.1}, x0[3] = {0, 0, 0}, x1[3] = {0.1, 0, 0};
    const double r1[3] = {0.02, 0.01, 0}, r2[3] = {0.02, 0.01, 0.5}, s1[3] = {0, 0, 0}, s2[3] = {0, 0, 0.2};
    fakesw::Xform turned = fakesw::Xform::Identity();   // 90 degrees about z, at (0.1, 0, 0)
    const double rotation[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    std::copy(rotation, rotation + 9, turned.d);
    // Elements 9 to 11 are the offset. This transform leads from the component into the assembly
    // and is applied forwards, unlike a sketch's: (0.02, 0.01, 0) turns to (-0.01, 0.02, 0) and
    // moves to (0.09, 0.02, 0), the first fixed point of the component's reference axis.
    turned.d[9] = 0.1;
    // The fixed points are any two on the expected line, not necessarily its ends; two are needed,
    // because one would not show the direction.
    const struct {
        const char* what;
        long docType;
        long type;
        int object;   // 1 line edge, 2 other line edge, 3 reference axis, 4 sketch line
        bool inComponent;
        std::vector<Vec> fixed;
    } cases[] = {
        {"edge", SW_DOC_PART, 1, 1, false, {{0.01, 0.02, 0}, {0.01, 0.02, 0.05}}},
        {"edge of a component", SW_DOC_ASSEMBLY, 1, 2, true, {{0.1, 0, 0}, {0.1, 0.05, 0}}},
        {"reference axis", SW_DOC_PART, 5, 3, false, {{0.02, 0.01, 0}, {0.02, 0.01, 0.2}}},
        {"reference axis of a component", SW_DOC_ASSEMBLY, 5, 3, true, {{0.09, 0.02, 0}, {0.09, 0.02, 0.2}}},
        {"sketch line", SW_DOC_PART, 10, 4, false, {{0.03, 0, 0}, {0.03, 0, 0.1}}},
        {"sketch line item", SW_DOC_PART, 24, 4, false, {{0.03, 0, 0}, {0.03, 0, 0.1}}},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Begin({}, c.docType));
        comkit::ComPtr<IDispatch> object, component;
        if (c.object == 1) object = fakesw::MakeEdge("edge", &host->Log(), 3001, o, up).Get();
        // Type 3006 must be taken as a line just as 3001 is. In the component this edge along x
        // becomes the line along y through (0.1, 0, 0).
        if (c.object == 2) object = fakesw::MakeEdge("edge", &host->Log(), 3006, x0, x1).Get();
        if (c.object == 3) object = fakesw::MakeReferenceAxis("refaxis", &host->Log(), r1, r2).Get();
        if (c.object == 4) object = fakesw::MakeSketchSegment("line", &host->Log(), 0, s1, s2, kPlainSketch).Get();
        // Stays null for objects that belong to the document itself, whose coordinates are then
        // used untransformed.
        if (c.inComponent) component = fakesw::MakeComponent("comp", &host->Log(), turned).Get();
        Select(c.type, object.Get(), component.Get());
        ASSERT_TRUE(host->ClickToolbar(1));
        EXPECT_EQ(kChecked, host->UpdateToolbar(1)) << c.what;
        EXPECT_TRUE(Told().empty()) << c.what;
        ASSERT_NO_FATAL_FAILURE(ExpectFixed(c.fixed, c.what));
        Unload();
        driver.Stop();
    }
}

TEST_F(SwCentre, TheToolsExcludeEachOtherAndASecondPressClears) {
    ASSERT_NO_FATAL_FAILURE(Begin());
    const double p1[3] = {0.02, 0.01, 0}, p2[3] = {0.02, 0.01, 0.5};
    // The other two coordinates stay 0, so the centre is (0.05, 0, 0).
    Select(3).point[0] = 0.05;
    // A copy, not a reference: the selection is cleared below and the same vertex is put back
    // later.
    const fakesw::Selected vertex = doc->model->selection[0];
    ASSERT_TRUE(host->ClickToolbar(0));
    EXPECT_EQ(kChecked, host->UpdateToolbar(0));
    // Without this the axis tool would see two objects and refuse them.
    doc->model->selection.clear();
    Select(5, fakesw::MakeReferenceAxis("refaxis", &host->Log(), p1, p2).Get());
    ASSERT_TRUE(host->ClickToolbar(1));   // the axis replaces the point
    EXPECT_EQ(kEnabled, host->UpdateToolbar(0));
    EXPECT_EQ(kChecked, host->UpdateToolbar(1));
    ASSERT_NO_FATAL_FAILURE(ExpectFixed({{0.02, 0.01, 0}, {0.02, 0.01, 0.3}}, "axis"));
    doc->model->selection = {vertex};
    ASSERT_TRUE(host->ClickToolbar(0));   // and the point the axis
    EXPECT_EQ(kChecked, host->UpdateToolbar(0));
    EXPECT_EQ(kEnabled, host->UpdateToolbar(1));
    ASSERT_NO_FATAL_FAILURE(ExpectFixed({{0.05, 0, 0}}, "point"));
    ASSERT_TRUE(host->ClickToolbar(0));   // a second press clears: the origin is the centre again
    EXPECT_EQ(kEnabled, host->UpdateToolbar(0));
    // The vertex is still selected, so a fixed origin shows that the second press dropped the
    // centre instead of picking it again.
    ASSERT_NO_FATAL_FAILURE(ExpectFixed({{0, 0, 0}}, "none"));
    EXPECT_TRUE(Told().empty());
}

}  // namespace
