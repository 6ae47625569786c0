// The Motion settings forms, the response-curve graph and the Orientation dialog of the
// real control panel: trackbars moved with TBM_SETPOS and the notification a key or a
// drag sends, boxes and buttons clicked with BM_CLICK. Clicks, LED records, rezero and
// the settings-sync packets the layer's own services send are recorded from the
// server's table; zero zone and precision are read back from the settings sandbox.
#include <string.h>
#include <memory>
#include <windows.h>
#include <commctrl.h>
#include "realpanel_fixture.h"
#include "hvtini.h"
#include "hvtsrvres.h"
#include "largeflt.h"
#include "lggraph.h"

using namespace ovt;

namespace {

// Settings-sync packets and LED records, into g_out.
int32_t OVAPI RecordSync(ZiSyncPacket* p) {
    const int32_t* w = p->data.words;
    std::wstring line;
    switch (p->itemCode) {
    case ZI_SYNC_ITEM_FILTER:
        line = L"filter " + std::to_wstring(w[0]) + L" " + std::to_wstring(w[1]);
        break;
    case ZI_SYNC_ITEM_AXES_STATE:
        line = L"axes " + std::to_wstring(w[0]);
        break;
    case ZI_SYNC_ITEM_ORIENTATION:
        line = L"orientation " + std::to_wstring(p->size);
        for (int k = 0; k < 6; ++k) line += L" " + std::to_wstring(w[k]);
        break;
    default:
        if (p->itemCode >= ZI_SYNC_ITEM_SCALE_OVERALL && p->itemCode <= ZI_SYNC_ITEM_SCALE_RZ)
            line = L"scale " + std::to_wstring(p->itemCode) + L" " + std::to_wstring((int)(p->data.values[0] * 100 + 0.5f));
        else
            line = L"item " + std::to_wstring(p->itemCode);
    }
    Out(line);
    return 0;
}

HvtErrorCode OVAPI RecordLeds(ZiHvtEvent* e) {
    if (e->u.outOfBand.subCommand == OV_OOB_FILTER_STATE) Out(L"leds " + std::to_wstring(e->u.outOfBand.args[0]));
    return 0;
}

const wchar_t kBeep[] = L"beep Cc";

class MotionForms : public RealPanelTest {
protected:
    void SetUp() override {
        RealPanelTest::SetUp();
        app->SetServices(nullptr);   // the layer's own: packets through the server's table
        app->Server().table.OvCtlSendSync = RecordSync;
        app->Server().table.OvCtlOutOfBand = RecordLeds;
        C()->appControlsButtons = 1;
        for (int k = 0; k < TL_SENS_VALUES; ++k) C()->sensBegUser[kRow][k] = 1.0f;
        for (int a = 0; a < TL_AXES; ++a) wsprintfW(C()->motionLabelPos[a], L"label %d", a + 1);
    }
    static const int kType = 15;
    static const int kRow = 4;
    void BuildForms() {
        Build(kType);
        large = FindThreadDialogWith(IDC_AXIS_SLIDER_TX);
        small = FindThreadDialogWith(IDC_ADVANCED);
        orientation = FindThreadDialogWith(IDC_ZOOM_HORIZONTAL);
        ASSERT_NE(nullptr, large);
        ASSERT_NE(nullptr, small);
        ASSERT_NE(nullptr, orientation);
        g_out.clear();
    }
    // A trackbar of a form moved to `position`, then its notification.
    void Move(HWND form, int id, int position, int code) {
        HWND bar = GetDlgItem(form, id);
        SendMessageW(bar, TBM_SETPOS, TRUE, position);
        SendMessageW(form, WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(bar));
    }
    int Position(HWND form, int id) { return (int)SendDlgItemMessageW(form, id, TBM_GETPOS, 0, 0); }
    void Click(HWND form, int id) { SendMessageW(GetDlgItem(form, id), BM_CLICK, 0, 0); }
    int State(HWND form, int id) { return (int)SendDlgItemMessageW(form, id, BM_GETSTATE, 0, 0) & 3; }
    int Count(const std::wstring& line) const {
        int n = 0;
        for (const std::wstring& l : g_out) n += l == line;
        return n;
    }
    int Index(const std::wstring& line) const {
        for (size_t i = 0; i < g_out.size(); ++i)
            if (g_out[i] == line) return (int)i;
        return -1;
    }
    float* Sens() { return C()->sensBegUser[kRow]; }
    HWND large = nullptr, small = nullptr, orientation = nullptr;
};

// The scale sliders click once per key step and once at the end of a drag that went on
// after its first step; the speed slider never clicks and sends SCALE_OVERALL twice.
TEST_F(MotionForms, SliderClicksAndScalePackets) {
    BuildForms();
    struct Step { int id, position, code; };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int clicks;
        int overallPackets, txPackets;
    } cases[] = {
        {"key on Tx", {{IDC_AXIS_SLIDER_TX, 7, TB_LINEDOWN}}, 1, 0, 2},
        {"two keys on Tx", {{IDC_AXIS_SLIDER_TX, 7, TB_LINEDOWN}, {IDC_AXIS_SLIDER_TX, 8, TB_LINEDOWN}}, 2, 0, 4},
        {"drag of three steps",
         {{IDC_AXIS_SLIDER_TX, 7, TB_THUMBTRACK}, {IDC_AXIS_SLIDER_TX, 8, TB_THUMBTRACK},
          {IDC_AXIS_SLIDER_TX, 9, TB_THUMBTRACK}, {IDC_AXIS_SLIDER_TX, 9, TB_ENDTRACK}},
         1, 0, 6},
        {"drag of one step", {{IDC_AXIS_SLIDER_TX, 7, TB_THUMBTRACK}, {IDC_AXIS_SLIDER_TX, 7, TB_ENDTRACK}}, 0, 0, 2},
        {"speed", {{IDC_SPEED_SLIDER, 8, TB_LINEDOWN}}, 0, 2, 0},
        {"speed dragged", {{IDC_SPEED_SLIDER, 7, TB_THUMBTRACK}, {IDC_SPEED_SLIDER, 9, TB_ENDTRACK}}, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Move(large, IDC_AXIS_SLIDER_TX, 6, TB_ENDTRACK);
        Move(large, IDC_SPEED_SLIDER, 6, TB_ENDTRACK);
        g_out.clear();
        for (const Step& s : c.steps) {
            Move(large, s.id, s.position, s.code);
            if (s.code == TB_THUMBTRACK) {
                EXPECT_EQ(0, Count(kBeep));   // nothing while dragging
            }
        }
        EXPECT_EQ(c.clicks, Count(kBeep));
        int overall = 0, tx = 0;
        for (const std::wstring& l : g_out) {
            overall += l.compare(0, 9, L"scale 14 ") == 0;
            tx += l.compare(0, 9, L"scale 15 ") == 0;
        }
        EXPECT_EQ(c.overallPackets, overall);
        EXPECT_EQ(c.txPackets, tx);
        const Step& last = c.steps.back();
        float expected = app->Model().Speeds()[last.position];
        EXPECT_EQ(expected, last.id == IDC_SPEED_SLIDER ? Sens()[6] : Sens()[0]);
        if (last.id == IDC_SPEED_SLIDER) {
            EXPECT_EQ(last.position, Position(small, IDC_SPEED_SLIDER));
        }
    }
}

// Without APP_CONTROLS_BUTTONS no packet leaves, yet the configuration and the LEDs change.
TEST_F(MotionForms, NoPacketsWithoutApplicationControl) {
    C()->appControlsButtons = 0;
    C()->filterBits = 0x3Fu << 5;
    BuildForms();
    Move(large, IDC_SPEED_SLIDER, 9, TB_LINEDOWN);
    EXPECT_EQ(8.0f, Sens()[6]);
    Click(large, IDC_DOMINANT);
    EXPECT_NE(0u, C()->filterBits & TL_FILTER_DOMINANT);
    EXPECT_EQ(1, State(small, IDC_DOMINANT));
    EXPECT_TRUE(Has(L"leds 7"));
    for (const std::wstring& l : g_out) EXPECT_TRUE(l.compare(0, 5, L"beep ") == 0 || l.compare(0, 5, L"leds ") == 0) << l;
}

// The zero zone is stored only when it changes; every notification stores the precision.
TEST_F(MotionForms, ZeroZoneAndPrecisionStored) {
    OvInitSetDeadBand(30);
    BuildForms();
    EXPECT_EQ(30, Position(large, IDC_ZEROZONE_SLIDER));
    app->Model().SetDeadBand(50);   // the layer's value differs from the stored one
    OvInitSetNonlinearFactor(3.0f);
    Move(large, IDC_ZEROZONE_SLIDER, 50, TB_LINEDOWN);
    int32_t stored = 0;
    float factor = 0;
    OvInitGetDeadBand(&stored);
    EXPECT_EQ(30, stored);   // moved to the dead band's value: nothing written
    OvInitGetNonlinearFactor(&factor);
    EXPECT_EQ(1.7f, factor);  // rewritten from the precision slider (position 4)
    Move(large, IDC_ZEROZONE_SLIDER, 80, TB_LINEDOWN);
    OvInitGetDeadBand(&stored);
    EXPECT_EQ(80, stored);
    EXPECT_EQ(80, app->Model().DeadBand());
    Move(large, IDC_PRECISION_SLIDER, 0, TB_LINEDOWN);
    EXPECT_EQ(1.0f, app->Model().NonlinearFactor());
    OvInitGetNonlinearFactor(&factor);
    EXPECT_EQ(1.0f, factor);
    EXPECT_EQ(0, Count(kBeep));
}

// Device axis Tx sent to output position 2: its slider writes the third scale, its label
// is the third motion label.
TEST_F(MotionForms, AxisSliderFollowsTheAxisMap) {
    TlAxisMap& map = C()->axisMapHrzUser[kRow];
    map.source[0] = 2;
    map.source[2] = 0;
    BuildForms();
    wchar_t label[64] = {};
    GetDlgItemTextW(large, IDC_MOTION_LABEL_TX, label, 64);
    EXPECT_STREQ(L"label 3", label);
    GetDlgItemTextW(large, IDC_MOTION_LABEL_TX + 2, label, 64);
    EXPECT_STREQ(L"label 1", label);
    Move(large, IDC_AXIS_SLIDER_TX, 8, TB_LINEDOWN);
    EXPECT_EQ(4.0f, Sens()[2]);
    EXPECT_EQ(1.0f, Sens()[0]);
}

// Loading a configuration: a speed between steps shows the step below and is stored as
// it; a precision above the table shows position 4.
TEST_F(MotionForms, StoredValuesDropToSliderSteps) {
    Sens()[6] = 1.5f;
    Sens()[1] = 0.001f;
    OvInitSetNonlinearFactor(5.5f);
    BuildForms();
    EXPECT_EQ(6, Position(large, IDC_SPEED_SLIDER));
    EXPECT_EQ(6, Position(small, IDC_SPEED_SLIDER));
    EXPECT_EQ(1.0f, Sens()[6]);
    EXPECT_EQ(0, Position(large, IDC_AXIS_SLIDER_TX + 1));
    EXPECT_EQ(0.01f, Sens()[1]);
    EXPECT_EQ(4, Position(large, IDC_PRECISION_SLIDER));
    EXPECT_EQ(5.5f, app->Model().NonlinearFactor());
}

// Switching off the last axis is refused with string 34; the configuration stays.
TEST_F(MotionForms, LastAxisStaysOn) {
    C()->filterBits = (1u << 5) | TL_FILTER_DOMINANT;   // only Tx on
    BuildForms();
    EXPECT_EQ(1, State(large, IDC_AXIS_CHECK_TX));
    uint32_t before = C()->filterBits;
    Click(large, IDC_AXIS_CHECK_TX);
    EXPECT_EQ(1, State(large, IDC_AXIS_CHECK_TX));
    EXPECT_EQ(before, C()->filterBits);
    std::wstring text = app->LoadText(IDS_MOTION_NEEDS_AXES);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(Has(L"box " + text + L" " + std::to_wstring(MB_ICONWARNING))) << (g_out.empty() ? L"" : g_out[0]);
    EXPECT_EQ(0, Count(kBeep));
    // Another axis switched on clicks and reaches the configuration and the application.
    g_out.clear();
    Click(large, IDC_AXIS_CHECK_TY);
    EXPECT_EQ(1, Count(kBeep));
    EXPECT_EQ(before | (1u << 6), C()->filterBits);
    EXPECT_TRUE(Has(L"axes 3"));
    EXPECT_EQ(2, State(large, IDC_TRANSLATIONS));
    EXPECT_EQ(2, State(small, IDC_TRANSLATIONS));
}

// Translations and rotations are never both off: unchecking one group while the other
// is off switches the other on in both forms and tells the application first.
TEST_F(MotionForms, GroupsNeverBothOff) {
    C()->filterBits = 0x7u << 5;   // translations only
    for (HWND* form : {&large, &small}) {
        BuildForms();
        SCOPED_TRACE(*form == large ? "large" : "small");
        EXPECT_EQ(0, State(large, IDC_ROTATIONS));
        EXPECT_EQ(0, State(small, IDC_ROTATIONS));
        Click(*form, IDC_TRANSLATIONS);   // checked -> indeterminate: off
        EXPECT_EQ(0, State(large, IDC_TRANSLATIONS));
        EXPECT_EQ(0, State(small, IDC_TRANSLATIONS));
        EXPECT_EQ(1, State(large, IDC_ROTATIONS));
        EXPECT_EQ(1, State(small, IDC_ROTATIONS));
        EXPECT_EQ(0x38u << 5, C()->filterBits & (0x3Fu << 5));
        int rotations = Index(L"filter 2 1"), translations = Index(L"filter 1 0");
        ASSERT_GE(rotations, 0);
        EXPECT_LT(rotations, translations);
        EXPECT_TRUE(Has(L"leds 2"));
        EXPECT_EQ(0, Count(kBeep));
        // Clicking it again checks all three translations (with a click).
        g_out.clear();
        Click(*form, IDC_TRANSLATIONS);
        EXPECT_EQ(1, State(large, IDC_TRANSLATIONS));
        EXPECT_EQ(0x3Fu << 5, C()->filterBits & (0x3Fu << 5));
        EXPECT_TRUE(Has(L"filter 1 1"));
        EXPECT_EQ(1, Count(kBeep));
        C()->filterBits = 0x7u << 5;
        EndAndReload();
    }
}

// The dominant box of either form sets the other and filter bit 0.
TEST_F(MotionForms, DominantBoxesInStep) {
    C()->filterBits = 0x3Fu << 5;
    BuildForms();
    Click(small, IDC_DOMINANT);
    EXPECT_EQ(1, State(large, IDC_DOMINANT));
    EXPECT_NE(0u, C()->filterBits & TL_FILTER_DOMINANT);
    EXPECT_TRUE(Has(L"filter 3 1"));
    EXPECT_TRUE(Has(L"leds 7"));
    EXPECT_EQ(1, Count(kBeep));
    g_out.clear();
    Click(large, IDC_DOMINANT);
    EXPECT_EQ(0, State(small, IDC_DOMINANT));
    EXPECT_EQ(0u, C()->filterBits & TL_FILTER_DOMINANT);
    EXPECT_TRUE(Has(L"filter 3 0"));
    EXPECT_EQ(0, Count(kBeep));
}

// An application's FILTER sets run the box handlers: rotations off, then translations
// off, leaves rotations on and tells the application so.
TEST_F(MotionForms, ApplicationFilterSetsKeepAnAxis) {
    BuildForms();
    auto set = [this](int filter, int value) {
        ZiSyncPacket p;
        memset(&p, 0, sizeof(p));
        p.size = 24;
        p.opCode = ZI_SYNC_OP_SET;
        p.itemCode = ZI_SYNC_ITEM_FILTER;
        p.data.words[0] = filter;
        p.data.words[1] = value;
        return app->Sync().HandlePacket(&p, nullptr);
    };
    EXPECT_EQ(HVT_OK, set(ZI_SYNC_FILTER_ROTATIONS, 0));
    EXPECT_EQ(0, State(large, IDC_ROTATIONS));
    EXPECT_TRUE(Has(L"filter 2 0"));
    g_out.clear();
    EXPECT_EQ(HVT_OK, set(ZI_SYNC_FILTER_TRANSLATIONS, 0));
    EXPECT_EQ(1, State(large, IDC_ROTATIONS));
    EXPECT_EQ(1, State(small, IDC_ROTATIONS));
    EXPECT_EQ(0, State(small, IDC_TRANSLATIONS));
    EXPECT_EQ(0x38u << 5, C()->filterBits & (0x3Fu << 5));
    EXPECT_TRUE(Has(L"filter 2 1"));
    EXPECT_TRUE(Has(L"filter 1 0"));
}

// The initialisation by device type: which types clear the linear flag, which log.
TEST_F(MotionForms, InitialisationByDeviceType) {
    struct Case { int type; bool clears, logs; } cases[] = {
        {1, true, false}, {2, true, false}, {7, true, false}, {10, true, false}, {13, true, false}, {27, true, false},
        {3, false, true}, {15, false, false}, {21, false, false}, {29, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        OvInitSetLinear(2);   // stored, and not the "linear" value 1
        g_logLines.clear();
        Build(c.type);
        EXPECT_EQ(c.clears ? 0 : 2, app->Model().Linear());
        bool logged = false;
        for (const std::wstring& l : g_logLines) logged = logged || l == L"LargeFlt.OnInitDialog: Unknown device type.\n";
        EXPECT_EQ(c.logs, logged);
        EndAndReload();
    }
}

// Rezero calls the server and clicks; restore defaults asks string 46 and No keeps all.
TEST_F(MotionForms, RezeroAndRestoreDefaults) {
    BuildForms();
    Click(large, IDC_REZERO);
    EXPECT_EQ((std::vector<std::wstring>{L"rezero", kBeep}), g_out);
    g_out.clear();
    Sens()[0] = 4.0f;
    C()->sensBegDflt[kRow][0] = 0.5f;
    prompt.answer = IDNO;
    Click(large, IDC_RESET_DEFAULTS);
    std::wstring text = app->LoadText(IDS_CONFIG_RESTORE_DEFAULTS);
    EXPECT_TRUE(Has(L"box " + text + L" " + std::to_wstring(MB_ICONQUESTION)));
    EXPECT_EQ(4.0f, Sens()[0]);
    prompt.answer = IDYES;
    Click(large, IDC_RESET_DEFAULTS);
    EXPECT_EQ(0.5f, Sens()[0]);
    EXPECT_EQ(5, Position(large, IDC_AXIS_SLIDER_TX));
    EXPECT_EQ(0, Position(large, IDC_ZEROZONE_SLIDER));
    EXPECT_EQ(4, Position(large, IDC_PRECISION_SLIDER));
}

// The small form: speed in step both ways without repainting the graph, Advanced swaps
// the forms, OK and close enable the page again.
TEST_F(MotionForms, SmallFormInStepWithTheLarge) {
    BuildForms();
    HWND graph = GetDlgItem(large, IDC_CURVE_PICTURE);
    ShowWindow(large, SW_SHOWNA);
    UpdateWindow(large);
    ValidateRect(graph, nullptr);
    Move(small, IDC_SPEED_SLIDER, 9, TB_LINEDOWN);
    EXPECT_EQ(9, Position(large, IDC_SPEED_SLIDER));
    EXPECT_EQ(8.0f, Sens()[6]);
    EXPECT_EQ(2, Count(L"scale 14 800"));
    EXPECT_EQ(0, Count(kBeep));
    EXPECT_FALSE(GetUpdateRect(graph, nullptr, FALSE));
    Move(large, IDC_SPEED_SLIDER, 3, TB_LINEDOWN);
    EXPECT_EQ(3, Position(small, IDC_SPEED_SLIDER));
    EXPECT_TRUE(GetUpdateRect(graph, nullptr, FALSE));   // the large form repaints it
    ShowWindow(large, SW_HIDE);

    HWND page = Page();
    ASSERT_NE(nullptr, page);
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        EnableWindow(page, FALSE);
        ShowWindow(small, SW_SHOWNA);
        if (way == 0) Click(small, IDOK);
        else if (way == 1) SendMessageW(small, WM_CLOSE, 0, 0);
        else {
            Click(small, IDC_ADVANCED);
            EXPECT_FALSE(IsWindowVisible(small));
            EXPECT_TRUE(IsWindowVisible(large));
            EXPECT_FALSE(IsWindowEnabled(page));
            ShowWindow(orientation, SW_SHOWNA);
            Click(large, IDOK);
            EXPECT_FALSE(IsWindowVisible(orientation));
        }
        EXPECT_FALSE(IsWindowVisible(small));
        EXPECT_FALSE(IsWindowVisible(large));
        EXPECT_TRUE(IsWindowEnabled(page));
    }
    // The large form's Orientation button shows the dialog.
    Click(large, IDC_ORIENTATION);
    EXPECT_TRUE(IsWindowVisible(orientation));
    SendMessageW(large, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(orientation));
}

// The forms are on top of other windows and show their pictures.
TEST_F(MotionForms, FormsAreTopmostWithPictures) {
    BuildForms();
    for (HWND form : {large, small, orientation}) EXPECT_NE(0, GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_TOPMOST);
    const int pictures[] = {IDC_FILTER_TRANS_PICTURE, IDC_AXIS_PICTURE_TX, IDC_AXIS_ARROW_RZ};
    for (int id : pictures) EXPECT_NE(nullptr, dynamic_cast<CTransparentBitmap*>(UiControl::FromHandle(GetDlgItem(large, id)))) << id;
    EXPECT_NE(nullptr, dynamic_cast<CTransparentBitmap*>(UiControl::FromHandle(GetDlgItem(small, IDC_FILTER_DOM_PICTURE))));
    EXPECT_NE(nullptr, dynamic_cast<CTransparentBitmap*>(UiControl::FromHandle(GetDlgItem(orientation, IDC_SCROLL_INVERTED_PICTURE))));
    HWND graph = GetDlgItem(large, IDC_CURVE_PICTURE);
    EXPECT_NE(nullptr, dynamic_cast<LgGraph*>(UiControl::FromHandle(graph)));
    // The graph paints itself in place of the picture.
    ShowWindow(large, SW_SHOWNA);
    RedrawWindow(large, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client;
    GetClientRect(graph, &client);
    ASSERT_GT(client.right, 10);
    Canvas shown(client.right, client.bottom, RGB(0, 255, 0));
    HDC dc = GetDC(graph);
    BitBlt(shown.dc, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(graph, dc);
    int curve = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) curve += shown.Pixel(x, y) == RGB(100, 100, 255);
    EXPECT_GT(curve, 0);
    ShowWindow(large, SW_HIDE);
}

// The graph painted into a bitmap: frame, axes, the curve in RGB(100, 100, 255) and the
// zero zone hatched within the centre plus or minus the dead band's pixels.
class Graph : public MotionForms {
protected:
    static const int kW = 120, kH = 110;   // 110 by 100 pixels of graph: 0.11 and 0.1 per count
    const COLORREF kCurve = RGB(100, 100, 255), kHatch = RGB(100, 100, 100);
    std::unique_ptr<Canvas> Paint(float factor, int deadBand, int speedStep) {
        app->Model().SetNonlinearFactor(factor);
        app->Model().SetDeadBand(deadBand);
        app->Model().SetSliderPosition(OV_SLIDER_SPEED, speedStep);
        std::unique_ptr<Canvas> canvas(new Canvas(kW, kH, RGB(0, 255, 0)));
        LgGraph graph(*app);
        RECT area = {0, 0, kW, kH};
        graph.Draw(canvas->dc, area);
        return canvas;
    }
    // The topmost curve pixel of a column; -1 when none.
    static int TopCurve(const Canvas& c, int x, COLORREF curve) {
        for (int y = 0; y < c.height; ++y)
            if (c.Pixel(x, y) == curve) return y;
        return -1;
    }
};

TEST_F(Graph, CurveAndZeroZone) {
    const int cx = kW / 2, cy = kH / 2;
    {
        SCOPED_TRACE("dead band 0, factor 1: a straight line, no hatch");
        auto c = Paint(1.0f, 0, 6);
        int hatch = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) hatch += c->Pixel(x, y) == kHatch;
        EXPECT_EQ(0, hatch);
        EXPECT_EQ(RGB(255, 255, 255), c->Pixel(5, 5));   // inside the rounded frame
        for (int n = 50; n <= 400; n += 50) {
            SCOPED_TRACE(n);
            EXPECT_EQ(kCurve, c->Pixel((int)(cx + n * 0.11f), (int)(cy - n * 0.1f)));
            EXPECT_EQ(kCurve, c->Pixel((int)(cx - n * 0.11f), (int)(cy + n * 0.1f)));
        }
    }
    {
        SCOPED_TRACE("dead band 100: hatched within 11 pixels of the centre");
        auto c = Paint(1.0f, 100, 6);
        int hatch = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (c->Pixel(x, y) == kHatch) {
                    ++hatch;
                    EXPECT_GE(x, cx - 11);
                    EXPECT_LT(x, cx + 11);
                    EXPECT_GE(y, cy - 50);
                    EXPECT_LT(y, cy + 50);
                }
        EXPECT_GT(hatch, 0);
    }
    {
        SCOPED_TRACE("a higher speed step is steeper; the precision bends the curve");
        int column = cx + 22;   // 200 counts
        auto slow = Paint(1.0f, 0, 6), fast = Paint(1.0f, 0, 7), bent = Paint(1.7f, 0, 6);
        int ySlow = TopCurve(*slow, column, kCurve), yFast = TopCurve(*fast, column, kCurve);
        ASSERT_GE(ySlow, 0);
        ASSERT_GE(yFast, 0);
        EXPECT_LT(yFast, ySlow);
        // 200 counts become trunc(200 * 3 * 200^1.7 / 500^1.7) = 126, below the straight line.
        EXPECT_EQ(kCurve, bent->Pixel(column, (int)(cy - 126 * 0.1f)));
        EXPECT_NE(kCurve, bent->Pixel(column, (int)(cy - 200 * 0.1f)));
    }
}

// The Orientation dialog: one table over 2D_ONLY, the scroll pattern of the active map
// and the button clicked.
TEST_F(MotionForms, OrientationChoices) {
    const TlAxisMap hrzFactory = {L"", {0, 1, 2, 3, 4, 5}, {0, 0, 1, 0, 0, 0}};
    const TlAxisMap vrtFactory = {L"", {0, 2, 1, 3, 5, 4}, {0, 1, 0, 0, 0, 1}};
    const TlAxisMap vrtUser = {L"", {1, 0, 2, 3, 4, 5}, {0, 0, 0, 1, 0, 0}};
    struct Case {
        const char* name;
        int twoD, inverted, click;
        int orientation;
        uint8_t source[6];
        int negate[6];
        bool sent;
    } cases[] = {
        {"not 2D: vertical keeps the user map", 0, 0, IDC_ZOOM_VERTICAL, 1, {1, 0, 2, 3, 4, 5}, {0, 0, 0, 1, 0, 0}, true},
        {"2D standard: vertical takes the factory map", 1, 0, IDC_ZOOM_VERTICAL, 1, {0, 2, 1, 3, 5, 4}, {0, 1, 0, 0, 0, 1}, true},
        {"2D inverted: vertical takes the factory map inverted", 1, 1, IDC_ZOOM_VERTICAL, 1, {0, 2, 1, 3, 5, 4},
         {1, 0, 1, 1, 1, 0}, true},
        {"2D standard: inverted inverts all six", 1, 0, IDC_SCROLL_INVERTED, 0, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}, true},
        {"2D inverted: standard inverts all six", 1, 1, IDC_SCROLL_STANDARD, 0, {0, 1, 2, 3, 4, 5}, {0, 1, 1, 1, 1, 1}, true},
        {"horizontal again", 1, 0, IDC_ZOOM_HORIZONTAL, 0, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}, false},
        {"standard again", 1, 0, IDC_SCROLL_STANDARD, 0, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}, false},
        {"inverted again", 1, 1, IDC_SCROLL_INVERTED, 0, {0, 1, 2, 3, 4, 5}, {1, 0, 0, 0, 0, 0}, false},
    };
    BuildForms();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C()->twoDOnly = c.twoD;
        C()->orientation = 0;
        C()->axisMapHrzDflt[kRow] = hrzFactory;
        C()->axisMapVrtDflt[kRow] = vrtFactory;
        C()->axisMapVrtUser[kRow] = vrtUser;
        TlAxisMap& hrz = C()->axisMapHrzUser[kRow];
        for (int p = 0; p < 6; ++p) {
            hrz.source[p] = (uint8_t)p;
            hrz.negate[p] = p == 0 && c.inverted;
        }
        C()->currentAxisMap[kRow] = &hrz;
        app->ConfigToGUI();
        EXPECT_EQ(c.twoD ? !c.inverted : 0, State(orientation, IDC_SCROLL_STANDARD));
        EXPECT_EQ(c.twoD ? c.inverted : 0, State(orientation, IDC_SCROLL_INVERTED));
        EXPECT_EQ(c.twoD != 0, IsWindowEnabled(GetDlgItem(orientation, IDC_SCROLL_STANDARD)) != 0);
        EXPECT_EQ(1, State(orientation, IDC_ZOOM_HORIZONTAL));
        g_out.clear();
        Click(orientation, c.click);

        EXPECT_EQ(c.orientation, C()->orientation);
        const TlAxisMap* active = C()->currentAxisMap[kRow];
        EXPECT_EQ(c.orientation ? &C()->axisMapVrtUser[kRow] : &hrz, active);
        std::wstring packet = L"orientation 40";
        for (int p = 0; p < 6; ++p) {
            EXPECT_EQ(c.source[p], active->source[p]) << p;
            EXPECT_EQ(c.negate[p], active->negate[p] != 0) << p;
            packet += L" " + std::to_wstring((c.source[p] + 1) * (c.negate[p] ? -1 : 1));
        }
        EXPECT_EQ(c.sent ? 1 : 0, Count(packet));
        int packets = 0;
        for (const std::wstring& l : g_out) packets += l.compare(0, 12, L"orientation ") == 0;
        EXPECT_EQ(c.sent ? 1 : 0, packets);
        EXPECT_EQ(c.orientation, State(orientation, IDC_ZOOM_VERTICAL));
        if (c.twoD) {
            EXPECT_EQ(c.negate[0] ? 1 : 0, State(orientation, IDC_SCROLL_INVERTED));
        }
    }
}

// Not 2D: the scroll pair stays unchecked and disabled after a zoom change.
TEST_F(MotionForms, ScrollPairOnlyFor2D) {
    C()->twoDOnly = 0;
    BuildForms();
    Click(orientation, IDC_ZOOM_VERTICAL);
    for (int id : {IDC_SCROLL_STANDARD, IDC_SCROLL_INVERTED}) {
        EXPECT_EQ(0, State(orientation, id));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(orientation, id)));
    }
    // Cancel and close hide it.
    ShowWindow(orientation, SW_SHOWNA);
    SendMessageW(orientation, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(orientation));
}

}  // namespace
