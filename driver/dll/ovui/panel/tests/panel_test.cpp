// The panel windows for each device layout, the function lists of the button page,
// the button selections with their device-display labels, the menu check marks and the
// sliders filled from the configuration, on a recording panel.
#include <string.h>
#include "dispatch_fixture.h"
#include "functions.h"
#include "hvtini.h"
#include "hvtsrvres.h"
#include "sync.h"
#include "tlalloc.h"

using namespace ovt;

namespace {

std::vector<std::wstring> g_display;              // out-of-band records: "sub-command arg0 text"
std::vector<std::vector<uint8_t>> g_sync;         // sync packets handed to the server
OvCtlFlags g_serverFlags;
int g_flagWrites = 0;

HvtErrorCode OVAPI RecordOutOfBand(ZiHvtEvent* e) {
    std::wstring line = std::to_wstring(e->u.outOfBand.subCommand) + L" " + std::to_wstring(e->u.outOfBand.args[0]);
    if (e->u.outOfBand.subCommand == 6) line += L" " + std::wstring(e->u.outOfBand.text);
    g_display.push_back(line);
    return 0;
}

int32_t OVAPI RecordSync(ZiSyncPacket* p) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(p);
    g_sync.emplace_back(b, b + p->size);
    return 0;
}

void OVAPI GetFlags(OvCtlFlags* out) { *out = g_serverFlags; }
void OVAPI SetFlags(const OvCtlFlags* flags) {
    g_serverFlags = *flags;
    ++g_flagWrites;
}

std::vector<int> Fields(const OvButtonPlacement& p) {
    return {p.mapIndex, p.numberId, p.numberX, p.numberY, p.pictureId, p.pictureX, p.pictureY, p.side, p.dx, p.dy};
}

class PanelState : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        g_display.clear();
        g_sync.clear();
        memset(&g_serverFlags, 0, sizeof(g_serverFlags));
        g_flagWrites = 0;
        app->Server().table.OvCtlOutOfBand = RecordOutOfBand;
        app->Server().table.OvCtlSendSync = RecordSync;
        app->Server().table.OvCtlGetFlags = GetFlags;
        app->Server().table.OvCtlSetFlags = SetFlags;
        panel->recordSelections = false;
        for (int r = 0; r < TL_ROWS; ++r)
            for (int i = 0; i < TL_BUTTONS; ++i) Assign(C(), r, i, TL_UNDEFINED, 0);
    }
    // The button page of a device type, on the given device row.
    void Layout(int type, int deviceRow) {
        app->Model().device.type = type;
        app->Model().deviceRow = deviceRow;
        app->CreateButtonPage();
    }
    std::vector<std::pair<std::wstring, int>> Entries(int list) const {
        std::vector<std::pair<std::wstring, int>> v;
        if (const OvPanel::ButtonList* l = panel->ButtonListAt(list))
            for (const OvPanel::ButtonEntry& e : l->entries) v.push_back({e.text, e.value});
        return v;
    }
    // The lists (by position) that offer an entry with this text.
    std::vector<int> ListsOffering(const std::wstring& text) const {
        std::vector<int> lists;
        for (int p = 0; p < panel->ButtonListCount(); ++p)
            for (const auto& e : Entries(p))
                if (e.first == text) lists.push_back(p);
        return lists;
    }
    // The application renames its button n through the settings sync.
    HvtErrorCode RenameButton(int32_t n, const wchar_t* name) {
        ZiSyncPacket p;
        memset(&p, 0, sizeof(p));
        size_t bytes = (wcslen(name) + 1) * sizeof(wchar_t);
        p.size = (uint32_t)(ZI_SYNC_HEADER_BYTES + 4 + bytes);
        p.opCode = ZI_SYNC_OP_SET;
        p.itemCode = ZI_SYNC_ITEM_BUTTON_NAME;
        p.data.words[0] = n;
        memcpy(&p.data.words[1], name, bytes);
        return app->Sync().HandlePacket(&p, nullptr);
    }
    // The function-list index of the function with this label; -1 when none has it.
    int Index(const wchar_t* label) {
        for (int i = 0; i < C()->buttonNumberCount; ++i)
            if (wcscmp(C()->buttonNumbers[i].label, label) == 0) return i;
        return -1;
    }
    std::wstring Selected(int list) const {
        const OvPanel::ButtonList* l = panel->ButtonListAt(list);
        return l && l->selection >= 0 ? l->entries[l->selection].text : L"(none)";
    }
    std::vector<std::wstring> LogWith(const wchar_t* part) const {
        std::vector<std::wstring> v;
        for (const std::wstring& l : g_logLines)
            if (l.find(part) != std::wstring::npos) v.push_back(l);
        return v;
    }
};

struct LayoutCase {
    std::vector<int> types;
    int picture, page;
    const wchar_t* caption;
    std::vector<int> values;
    int count;
    std::vector<int> first, last;       // map index, number picture x y, button picture x y, side, dx, dy
    std::vector<int> combos;            // the function lists, in placement order
};

const LayoutCase kLayouts[] = {
    {{13, 21, 27}, 355, 114, L"Orbalon", {60, 0, 313, 14}, 12,
     {0, 1301, 40, 84, 1286, 300, 84, 0, 0, 0}, {11, 1312, 710, 228, 1297, 481, 222, 1, 0, 0},
     {1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068}},
    {{14, 19}, 379, 151, L"Tactimo Classic", {20, 0, 313, 14}, 9,
     {0, 1301, 33, 164, 1286, 277, 106, 0, 0, 0}, {12, 1315, 32, 222, 1300, 375, 69, 0, 0, 0},
     {1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064, 1071}},
    {{15, 16}, 262, 152, L"Tactimo Plus", {0, 0, 313, 14}, 11,
     {0, 1301, 35, 164, 1286, 247, 115, 0, 0, 0}, {12, 1315, 33, 220, 1300, 357, 76, 0, 2, 0},
     {1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064, 1069, 1070, 1071}},
    {{18, 20}, 420, 149, L"Draftel", {20, 0, 313, 14}, 4,
     {0, 1301, 35, 193, 1286, 306, 62, 0, 0, 0}, {3, 1304, 705, 214, 1289, 437, 120, 1, 0, 0},
     {1057, 1058, 1059, 1060}},
    {{22}, 355, 114, L"Test No Device", {350, 189, 109, 30}, 1,
     {0, 1301, 35, 218, 1286, 384, 160, 0, 0, 0}, {0, 1301, 35, 218, 1286, 384, 160, 0, 0, 0}, {1057}},
    {{25}, 356, 252, L"Roamett", {0, 0, 313, 14}, 8,
     {0, 1301, 699, 166, 1286, 369, 98, 1, 0, 0}, {7, 1308, 32, 166, 1293, 283, 102, 0, 0, 0},
     {1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064}},
    {{28}, 449, 452, L"Kestrow", {20, 0, 313, 14}, 4,
     {0, 1301, 38, 193, 1286, 308, 62, 0, 0, 0}, {3, 1304, 709, 214, 1289, 433, 120, 1, 0, 0},
     {1057, 1058, 1059, 1060}},
    {{29}, 458, 460, L"Helmora", {0, 0, 313, 14}, 16,
     {0, 1301, 23, 84, 1286, 258, 193, 0, 0, 0}, {22, 1319, 709, 116, 1328, 385, 213, 1, 0, 0},
     {1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064, 1065, 1072, 1073, 1074, 1075, 1076, 1077, 1078}},
};

}  // namespace

// Each device type gets its family's page and placements; a page that cannot be
// created is reported with the family's caption and the error code, and the lists
// are placed all the same.
TEST_F(PanelState, LayoutPerDeviceType) {
    for (const LayoutCase& c : kLayouts)
        for (int type : c.types) {
            SCOPED_TRACE(type);
            for (DWORD error : {0ul, 0x5B4ul}) {
                panel->pageError = error;
                g_out.clear();
                app->Model().device.type = type;
                EXPECT_EQ(error == 0, app->CreateButtonPage());
                const OvPanel::ButtonPage& page = panel->Page();
                EXPECT_EQ(c.picture, page.pictureId);
                EXPECT_EQ(c.page, page.templateId);
                EXPECT_EQ(c.values, std::vector<int>(page.values, page.values + 4));
                ASSERT_EQ(c.count, panel->ButtonListCount());
                EXPECT_EQ(c.first, Fields(panel->ButtonListAt(0)->placement));
                EXPECT_EQ(c.last, Fields(panel->ButtonListAt(c.count - 1)->placement));
                std::vector<int> combos;
                for (int p = 0; p < c.count; ++p) combos.push_back(panel->ButtonListAt(p)->comboId);
                EXPECT_EQ(c.combos, combos);
                std::vector<std::wstring> boxes = Matching(L"box ");
                if (error == 0) {
                    EXPECT_TRUE(boxes.empty());
                } else {
                    EXPECT_EQ(std::vector<std::wstring>{L"box Error creating " + std::wstring(c.caption) +
                                                        L" dialog box.  Error=0x5b4\n 48"},
                              boxes);
                }
            }
        }
}

// Offsets and the placements between the first and the last.
TEST_F(PanelState, PlacementOffsetsAndHelmoraButtonsBeyondSixteen) {
    Layout(OV_DEVICE_TACTIMO_PLUS, TL_ROW_TACTIMO);
    EXPECT_EQ((std::vector<int>{3, 1304, 33, 273, 1289, 469, 119, 0, 1, 5}), Fields(panel->ButtonListAt(3)->placement));
    EXPECT_EQ((std::vector<int>{5, 1306, 707, 190, 1291, 334, 119, 1, -2, 0}), Fields(panel->ButtonListAt(5)->placement));
    EXPECT_EQ((std::vector<int>{13, 1313, 32, 316, 1298, 242, 206, 0, 0, 0}), Fields(panel->ButtonListAt(8)->placement));
    Layout(OV_DEVICE_HELMORA, TL_ROW_HELMORA);
    EXPECT_EQ((std::vector<int>{16, 1310, 709, 247, 1295, 457, 338, 1, 0, 0}), Fields(panel->ButtonListAt(9)->placement));
    EXPECT_EQ((std::vector<int>{19, 1316, 23, 293, 1325, 295, 207, 0, 0, 0}), Fields(panel->ButtonListAt(12)->placement));
    EXPECT_EQ(16, panel->ButtonListMapIndex(9));
    EXPECT_EQ(-1, panel->ButtonListMapIndex(16));
}

TEST_F(PanelState, SetOrientationCreatesTheWindowsOnce) {
    wcscpy(app->Model().currentApp, L"ACAD.EXE");
    app->Model().device.type = OV_DEVICE_ORB4000;
    app->Model().ledsDisabled = 1;
    g_serverFlags.logMask = 0x10;
    SetFunctions(C(), {{L"Fit", 3}});
    app->SetOrientation();
    EXPECT_EQ(1, app->Model().windowsCreated);
    EXPECT_EQ(panel->frame, panel->attachedTo);
    EXPECT_EQ((std::vector<std::wstring>{L"CreateWindows row 3 no tray", L"ResetApplicationBox", L"SelectApplication "}),
              panelCalls);
    std::vector<std::wstring> expected = {L"OvUi->SetOrientation: About to create windows.\n",
                                          L"SetOrientation: B4 ResetAppNameBox call\n", L"ACAD.EXE",
                                          L"SetOrientation: After ResetAppNameBox call\n",
                                          L"OvUi->SetOrientation: Windows Created.\n"};
    std::vector<std::wstring> lines;
    for (const std::wstring& l : g_logLines)
        if (l.find(L"SetOrientation") != std::wstring::npos || l == L"ACAD.EXE") lines.push_back(l);
    EXPECT_EQ(expected, lines);
    // The panel was filled: lists, selections, menu marks and the server's flags.
    EXPECT_EQ(12, panel->ButtonListCount());
    EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{L"Fit", 0}, {L"--", 1}}), Entries(11));
    EXPECT_EQ(L"--", Selected(0));
    EXPECT_TRUE(panel->MenuItemChecked(IDM_PANEL_BEEPS));
    EXPECT_FALSE(panel->MenuItemChecked(IDM_PANEL_LEDS));
    EXPECT_TRUE(panel->MenuItemChecked(IDM_PANEL_LOG));
    EXPECT_EQ(0u, g_serverFlags.beepsDisabled);
    EXPECT_EQ(1u, g_serverFlags.ledsDisabled);

    // Later runs change nothing, also for another device type.
    panelCalls.clear();
    g_logLines.clear();
    app->Model().device.type = OV_DEVICE_HELMORA;
    app->SetOrientation();
    EXPECT_TRUE(panelCalls.empty());
    EXPECT_EQ((std::vector<std::wstring>{L"OvUi->SetOrientation: About to create windows.\n",
                                         L"OvUi->SetOrientation: Already exists, not changing.\n"}),
              g_logLines);
    EXPECT_EQ(114, panel->Page().templateId);
    EXPECT_EQ(12, panel->ButtonListCount());
}

TEST_F(PanelState, ShownPanelIsShownAgainAndUnknownTypeHasNoPage) {
    app->Model().device.type = OV_DEVICE_ORB3;
    app->Model().panelShown = 1;
    app->SetOrientation();
    EXPECT_EQ(1, app->Model().windowsCreated);
    EXPECT_EQ(1u, LogWith(L"OvUi->SetOrientation: Unknown device type.\n").size());
    EXPECT_FALSE(panel->Page().created);
    EXPECT_EQ(0, panel->ButtonListCount());
    EXPECT_TRUE(Matching(L"box ").empty());
    EXPECT_EQ((std::vector<std::wstring>{L"CreateWindows row 3 no tray", L"ResetApplicationBox", L"SelectApplication ",
                                         L"ShowFrame", L"BringFrameToFront"}),
              panelCalls);
}

// Without a frame the flag stays clear, the menu and the reset hooks do nothing, and a
// later run builds the page once more instead of adding to it.
TEST_F(PanelState, FrameNotCreated) {
    panel->createSucceeds = false;
    app->Model().device.type = OV_DEVICE_ROAMETT;
    app->SetOrientation();
    EXPECT_EQ(0, app->Model().windowsCreated);
    EXPECT_EQ(nullptr, panel->attachedTo);
    EXPECT_EQ(0, g_flagWrites);
    EXPECT_FALSE(panel->MenuItemChecked(IDM_PANEL_BEEPS));
    app->Model().SetSliderPosition(OV_SLIDER_TX, 2);
    app->ResetDialogControls();
    EXPECT_EQ(2, app->Model().SliderPosition(OV_SLIDER_TX));
    EXPECT_EQ(2, panel->SliderPosition(OV_SLIDER_TX));
    panel->createSucceeds = true;
    app->SetOrientation();
    EXPECT_EQ(1, app->Model().windowsCreated);
    EXPECT_EQ(8, panel->ButtonListCount());
    EXPECT_EQ(2, g_flagWrites);   // beeps, LEDs
}

TEST_F(PanelState, ResetDialogControls) {
    Layout(OV_DEVICE_ROAMETT, row);
    SetFunctions(C(), {{L"Fit", 3}});
    app->RebuildButtonList();
    for (int id = 0; id < OV_SLIDERS; ++id) app->Model().SetSliderPosition(id, 1);
    for (int id = 0; id < OV_CHECKS; ++id) app->Model().SetCheck(id, 0);
    app->ResetDialogControls();   // no windows yet: nothing
    EXPECT_EQ(2u, Entries(0).size());
    EXPECT_EQ(1, panel->SliderPosition(OV_SLIDER_SPEED));
    app->Model().windowsCreated = 1;
    app->ResetDialogControls();
    EXPECT_TRUE(Entries(0).empty());
    for (int id = 0; id < OV_SLIDERS; ++id) EXPECT_EQ(6, panel->SliderPosition(id)) << id;
    for (int id = OV_CHECK_TX; id <= OV_CHECK_ROTATIONS; ++id) EXPECT_EQ(1, panel->Check(id)) << id;
    EXPECT_EQ(1, panel->Check(OV_CHECK_SMALL_TRANSLATIONS));
    EXPECT_EQ(1, panel->Check(OV_CHECK_SMALL_ROTATIONS));
    EXPECT_EQ(0, panel->Check(OV_CHECK_DOMINANT));
    EXPECT_EQ(0, panel->Check(OV_CHECK_SMALL_DOMINANT));
}

TEST_F(PanelState, OrientationEvents) {
    app->Model().device.type = OV_DEVICE_ORB4000;
    app->Model().orientation = 0;
    app->SetOrientation();
    struct Case { uint32_t value; HvtErrorCode result; int orientation; bool runs; } cases[] = {
        {2, HVT_UNSUPPORTED, 0, false}, {0, HVT_EVENT_SKIP, 0, false}, {1, HVT_EVENT_SKIP, 1, true},
        {1, HVT_EVENT_SKIP, 1, false}, {0, HVT_EVENT_SKIP, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        g_logLines.clear();
        panelCalls.clear();
        ZiHvtEvent e;
        memset(&e, 0, sizeof(e));
        e.type = ZI_EVENT_ORIENTATION;
        e.u.orientation = c.value;
        EXPECT_EQ(c.result, app->FilterEvent(&e));
        EXPECT_EQ(c.orientation, app->Model().orientation);
        EXPECT_EQ(c.runs ? 1u : 0u, LogWith(L"OvUi->SetOrientation: Already exists, not changing.\n").size());
        EXPECT_EQ(c.runs ? std::vector<std::wstring>{L"BringFrameToFront"} : std::vector<std::wstring>{}, panelCalls);
    }
}

// The overall speed becomes the step at or below it; the application that controls
// its buttons is told the new value and asked for its state.
TEST_F(PanelState, SpeedSnapsToAStep) {
    app->SetServices(nullptr);   // the layer's own sync senders
    struct Case { float speed; int appControls; int step; float value; } cases[] = {
        {1.5f, 1, 6, 1.0f}, {0.005f, 1, 0, 0.01f}, {100.0f, 0, 12, 64.0f}, {4.0f, 1, 8, 4.0f}};
    for (int k = 0; k < TL_AXES; ++k) C()->axisMapHrzUser[row].source[k] = (uint8_t)k;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        C()->sensitivityFactorCount = 0;
        C()->appControlsButtons = c.appControls;
        for (int i = 0; i < TL_SENS_VALUES; ++i) C()->sensBegUser[row][i] = 1.0f;
        C()->sensBegUser[row][TL_SENS_VALUES - 1] = c.speed;
        g_sync.clear();
        g_logLines.clear();
        app->ConfigToGUI();
        EXPECT_EQ(c.step, panel->SliderPosition(OV_SLIDER_SPEED));
        EXPECT_EQ(c.step, panel->SliderPosition(OV_SLIDER_SMALL_SPEED));
        EXPECT_FLOAT_EQ(c.value, C()->sensBegUser[row][TL_SENS_VALUES - 1]);
        std::vector<std::pair<uint32_t, uint32_t>> packets;   // operation, item
        float sent = 0;
        for (const auto& bytes : g_sync) {
            const ZiSyncPacket* p = reinterpret_cast<const ZiSyncPacket*>(bytes.data());
            packets.push_back({p->opCode, p->itemCode});
            if (p->itemCode == ZI_SYNC_ITEM_SCALE_OVERALL) sent = p->data.values[0];
        }
        if (!c.appControls) {
            EXPECT_TRUE(packets.empty());
            EXPECT_TRUE(LogWith(L"QueryAppForGuiSync").empty());
            continue;
        }
        bool changed = c.value != c.speed;
        std::vector<std::pair<uint32_t, uint32_t>> want;
        if (changed) want.push_back({ZI_SYNC_OP_SET, ZI_SYNC_ITEM_SCALE_OVERALL});
        want.push_back({ZI_SYNC_OP_COMMAND, ZI_SYNC_ITEM_QUERY});
        EXPECT_EQ(want, packets);
        if (changed) {
            EXPECT_FLOAT_EQ(c.value, sent);
        }
        EXPECT_EQ((std::vector<std::wstring>{L"ovui:ConfigToGUI: b4 QueryAppForGuiSync\n",
                                             L"ovui:ConfigToGUI: after QueryAppForGuiSync\n"}),
                  LogWith(L"ovui:ConfigToGUI"));
    }
}

// The reserved list of the display model offers its four functions only; 43 and 79 are
// offered on that model alone.
TEST_F(PanelState, HelmoraReservedListAndModelFunctions) {
    SetFunctions(C(), {{L"B3", 3}, {L"Help", 94}, {L"F43", 43}, {L"Panel", 12}, {L"Speed", 17}, {L"B30", 58},
                       {L"F79", 79}, {L"Fit", 95}});
    SetMacros(C(), {L"Copy"});
    Layout(OV_DEVICE_HELMORA, TL_ROW_HELMORA);
    app->RebuildButtonList();
    std::vector<std::pair<std::wstring, int>> reserved = {{L"Help", 1}, {L"Panel", 3}, {L"B30", 5}, {L"Fit", 7}};
    EXPECT_EQ(reserved, Entries(15));
    std::vector<int> others = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    EXPECT_EQ(others, ListsOffering(L"F43"));
    EXPECT_EQ(others, ListsOffering(L"F79"));
    EXPECT_EQ(others, ListsOffering(L"Copy"));
    EXPECT_EQ(others, ListsOffering(L"--"));
    app->RebuildOneButtonList(15);
    EXPECT_EQ(reserved, Entries(15));
    for (int p : {0, 14}) {
        app->RebuildOneButtonList(p);
        EXPECT_EQ(10u, Entries(p).size()) << p;   // eight functions, the macro, "--"
    }
    EXPECT_TRUE(app->Model().IsReservedButtonList(15));
    EXPECT_FALSE(app->Model().IsReservedButtonList(14));

    Layout(OV_DEVICE_ORB4000, TL_ROW_ORB4X);
    app->RebuildButtonList();
    EXPECT_TRUE(ListsOffering(L"F43").empty());
    EXPECT_TRUE(ListsOffering(L"F79").empty());
    EXPECT_EQ(12u, ListsOffering(L"Help").size());   // no reserved list on other models
    EXPECT_FALSE(app->Model().IsReservedButtonList(15));
    app->RebuildOneButtonList(3);
    EXPECT_EQ(8u, Entries(3).size());
}

// Item values: the function's index; macros and "--" after the function list and the
// mask entries.
TEST_F(PanelState, ItemValuesOfMacrosAndUnassigned) {
    Layout(OV_DEVICE_KESTROW, TL_ROW_TACTIMO);
    std::vector<Function> functions;
    std::vector<std::wstring> labels;
    std::vector<int> numbers;   // driver functions offered on every model
    for (int n = 60; numbers.size() < 40; ++n)
        if (n != 79) numbers.push_back(n);
    for (int n : numbers) labels.push_back(L"F" + std::to_wstring(n));
    for (size_t i = 0; i < numbers.size(); ++i) functions.push_back({labels[i].c_str(), numbers[i]});
    SetFunctions(C(), functions);
    SetMacros(C(), {L"M0", L"M1", L"M2"});
    struct Case { int masks; int macro1; int unassigned; } cases[] = {{0, 41, 43}, {2, 43, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.masks);
        TlRelease(C()->buttonMasks);
        C()->buttonMaskCount = c.masks;
        C()->buttonMasks = static_cast<TlMaskFunction*>(TlAlloc((c.masks + 1) * sizeof(TlMaskFunction)));
        for (int p = 0; p < 4; ++p) {
            if (p == 0) app->RebuildButtonList();
            else app->RebuildOneButtonList(p);
            std::vector<std::pair<std::wstring, int>> entries = Entries(p);
            ASSERT_EQ(44u, entries.size());
            EXPECT_EQ(std::make_pair(std::wstring(L"F60"), 0), entries[0]);
            EXPECT_EQ(std::make_pair(std::wstring(L"F100"), 39), entries[39]);
            EXPECT_EQ(std::make_pair(std::wstring(L"M1"), c.macro1), entries[41]);
            EXPECT_EQ(std::make_pair(std::wstring(L"--"), c.unassigned), entries[43]);
        }
    }
}

// An application that controls its buttons: its own functions only in their button's
// list (value: the function's index, as everywhere), 58 and 59 in every list on a full rebuild and in none on a
// rebuild of one list. Without it both rebuilds give every list the same entries.
TEST_F(PanelState, ApplicationFunctionsAndTheTwoRebuilds) {
    Layout(OV_DEVICE_ORB4000, TL_ROW_ORB4X);
    SetFunctions(C(), {{L"Speed", 17}, {L"B5", 5}, {L"B12", 34}, {L"B30", 58}, {L"B31", 59}, {L"Odd", 0}, {L"Far", 104}});
    SetMacros(C(), {L"Copy"});
    C()->appControlsButtons = 1;
    app->RebuildButtonList();
    EXPECT_EQ(2u, LogWith(L"OvUiApp::RebuildButtonList: Unexpected Button Number\n").size());
    EXPECT_TRUE(ListsOffering(L"Odd").empty());
    EXPECT_TRUE(ListsOffering(L"Far").empty());
    struct Case { const wchar_t* text; std::vector<int> lists; int value; } cases[] = {
        {L"B5", {4}, 1}, {L"B12", {11}, 2}, {L"B30", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 3},
        {L"B31", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4}, {L"Speed", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.lists, ListsOffering(c.text));
        for (const auto& e : Entries(c.lists[0]))
            if (e.first == c.text) {
                EXPECT_EQ(c.value, e.second);
            }
    }
    EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{L"Speed", 0}, {L"B5", 1}, {L"B30", 3}, {L"B31", 4},
                                                        {L"Copy", 7}, {L"--", 8}}),
              Entries(4));
    g_logLines.clear();
    app->RebuildOneButtonList(4);
    EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{L"Speed", 0}, {L"B5", 1}, {L"Copy", 7}, {L"--", 8}}),
              Entries(4));
    EXPECT_EQ(2u, LogWith(L"OvUiApp::RebuildOneButtonList: Unexpected Button Number\n").size());
    app->RebuildOneButtonList(11);
    EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{L"Speed", 0}, {L"B12", 2}, {L"Copy", 7}, {L"--", 8}}),
              Entries(11));

    C()->appControlsButtons = 0;
    app->RebuildButtonList();
    std::vector<std::vector<std::pair<std::wstring, int>>> full;
    for (int p = 0; p < 12; ++p) full.push_back(Entries(p));
    EXPECT_EQ(7u, full[0].size());
    for (int p = 0; p < 12; ++p) {
        app->RebuildOneButtonList(p);
        EXPECT_EQ(full[p], Entries(p)) << p;
    }
    app->RebuildOneButtonList(12);   // no such list: nothing
    app->RebuildOneButtonList(-1);
}

// Each list selects its button's assignment and the first six buttons' labels go to
// the display; the list of a Helmora button beyond the ninth shows that button.
TEST_F(PanelState, SelectionsAndDisplayLabels) {
    SetFunctions(C(), {{L"Fit", 3}, {L"Top", 4}});
    SetMacros(C(), {L"Copy"});
    Layout(OV_DEVICE_HELMORA, TL_ROW_HELMORA);
    const int r = TL_ROW_HELMORA;
    Assign(C(), r, 0, TL_NUMBER_FUNCTION, 0);
    Assign(C(), r, 1, TL_MACRO, 0);
    Assign(C(), r, 2, TL_MASK_FUNCTION, 0);
    Assign(C(), r, 3, TL_NUMBER_FUNCTION, 7);   // outside the list
    Assign(C(), r, 4, TL_AXIS, 0);              // not shown in the lists
    Assign(C(), r, 16, TL_NUMBER_FUNCTION, 1);
    app->RebuildButtonList();
    EXPECT_EQ(L"Fit", Selected(0));
    EXPECT_EQ(L"Copy", Selected(1));
    EXPECT_EQ(L"--", Selected(2));
    EXPECT_EQ(L"--", Selected(3));
    EXPECT_EQ(L"(none)", Selected(4));
    EXPECT_EQ(L"--", Selected(5));
    EXPECT_EQ(L"Top", Selected(9));
    EXPECT_EQ((std::vector<std::wstring>{L"6 1 Fit", L"6 2 Copy", L"6 3  ", L"6 4  ", L"6 6  ", L"8 128"}), g_display);

    g_display.clear();
    Assign(C(), r, 1, TL_NUMBER_FUNCTION, 1);
    app->UpdateButtonSelection(1);
    Assign(C(), r, 16, TL_UNDEFINED, 0);
    app->UpdateButtonSelection(9);
    EXPECT_EQ(L"Top", Selected(1));
    EXPECT_EQ(L"--", Selected(9));
    EXPECT_EQ((std::vector<std::wstring>{L"6 2 Top", L"8 2"}), g_display);
    g_display.clear();
    app->UpdateButtonSelection(16);   // no such list
    EXPECT_TRUE(g_display.empty());
}

// An assignment changed through the application's button number shows in the list that
// carries the button's map entry, also on models whose lists sit at other positions.
TEST_F(PanelState, AssignmentChangesShowInTheListOfTheirButton) {
    struct Case { int type, row, button, list; };
    const Case cases[] = {
        {15, TL_ROW_TACTIMO, 13, 10}, {15, TL_ROW_TACTIMO, 14, 8}, {15, TL_ROW_TACTIMO, 15, 9},
        {14, TL_ROW_TACTIMO, 13, 8}, {15, TL_ROW_TACTIMO, 2, 1},
        {OV_DEVICE_HELMORA, TL_ROW_HELMORA, 10, 9}, {OV_DEVICE_HELMORA, TL_ROW_HELMORA, 3, 2},
    };
    SetFunctions(C(), {{L"Fit", 3}, {L"Top", 4}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_wstring(c.type) + L" button " + std::to_wstring(c.button));
        Layout(c.type, c.row);
        app->RebuildButtonList();
        ASSERT_EQ(L"--", Selected(c.list));
        app->Model().ChangeButtonAssignmentAbsolute(c.button, 4);
        EXPECT_EQ(L"Top", Selected(c.list));
        app->Model().ChangeButtonAssignmentAbsolute(c.button, -1);
        EXPECT_EQ(L"--", Selected(c.list));
    }
}

// An application that runs its own buttons on the Tactimo models, whose lists of buttons
// 13 to 15 sit at other positions: each own function is offered in the list of its
// button, in both rebuilds, and a renamed button's list shows the new name.
TEST_F(PanelState, OwnFunctionsOfButtonsThirteenToFifteenOnTheTactimoModels) {
    SetFunctions(C(), {{L"B2", 2}, {L"B9", 9}, {L"B13", 35}, {L"B14", 36}, {L"B15", 37}, {L"Speed", 17}});
    C()->appControlsButtons = 1;
    struct Case { int type; std::vector<std::pair<const wchar_t*, std::vector<int>>> lists; } cases[] = {
        {15, {{L"B2", {1}}, {L"B9", {}}, {L"B13", {10}}, {L"B14", {8}}, {L"B15", {9}}}},
        {14, {{L"B2", {1}}, {L"B9", {}}, {L"B13", {8}}, {L"B14", {}}, {L"B15", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Layout(c.type, TL_ROW_TACTIMO);
        app->RebuildButtonList();
        for (const auto& l : c.lists) {
            SCOPED_TRACE(l.first);
            EXPECT_EQ(l.second, ListsOffering(l.first));
            for (int p : l.second) {
                app->RebuildOneButtonList(p);
                EXPECT_EQ(l.second, ListsOffering(l.first));
                for (const auto& e : Entries(p)) {
                    if (e.first == l.first) {
                        EXPECT_EQ(Index(l.first), e.second);   // the item value is the function's index
                    }
                }
            }
        }
    }
    // Device type 15: renaming button 13 rebuilds its list, which then offers the new name.
    Layout(15, TL_ROW_TACTIMO);
    Assign(C(), TL_ROW_TACTIMO, 12, TL_NUMBER_FUNCTION, 2);
    app->RebuildButtonList();
    EXPECT_EQ(L"B13", Selected(10));
    EXPECT_EQ(HVT_OK, RenameButton(13, L"Zoom"));
    EXPECT_EQ((std::vector<int>{10}), ListsOffering(L"Zoom"));
    EXPECT_EQ(L"Zoom", Selected(10));
}

// An application that controls the buttons: its own function picked in its button's list
// is stored as that function, and the application hears "its own function" for the
// button (assignment 0), on the Tactimo models, whose lists of buttons 13 to 15 sit at
// other positions, and on a Roamett whose list starts with driver functions.
TEST_F(PanelState, PickingAnOwnFunctionStoresThatFunction) {
    std::vector<std::wstring> labels;
    std::vector<Function> buttons;   // "Button n", each button's own function
    for (int n = 1; n <= 15; ++n) labels.push_back(L"Button " + std::to_wstring(n));
    for (int n = 1; n <= 15; ++n) buttons.push_back({labels[n - 1].c_str(), n > 11 ? n + 22 : n});
    std::vector<Function> driverFirst = {{L"Speed up", 17}, {L"Speed down", 16}, {L"B1", 1}, {L"B2", 2}};
    struct Case { int type, row; const std::vector<Function>* functions; const wchar_t* pick; int button; } cases[] = {
        {15, TL_ROW_TACTIMO, &buttons, L"Button 13", 13}, {15, TL_ROW_TACTIMO, &buttons, L"Button 14", 14},
        {15, TL_ROW_TACTIMO, &buttons, L"Button 15", 15}, {15, TL_ROW_TACTIMO, &buttons, L"Button 2", 2},
        {14, TL_ROW_TACTIMO, &buttons, L"Button 13", 13}, {14, TL_ROW_TACTIMO, &buttons, L"Button 3", 3},
        {25, TL_ROW_ROAMETT, &driverFirst, L"B1", 1},      {25, TL_ROW_ROAMETT, &driverFirst, L"B2", 2},
    };
    C()->appControlsButtons = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_wstring(c.type) + L" " + c.pick);
        SetFunctions(C(), *c.functions);
        Layout(c.type, c.row);
        app->RebuildButtonList();
        std::vector<int> lists = ListsOffering(c.pick);
        ASSERT_EQ(1u, lists.size());
        int p = lists[0], mapIndex = app->Model().ButtonListMapIndex(p);
        ASSERT_EQ(c.button, OvPanelToApplicationButton(c.type, mapIndex + 1));
        int value = -1;
        for (const auto& e : Entries(p))
            if (e.first == c.pick) value = e.second;
        g_sync.clear();
        app->AssignFromCombo(mapIndex + 1, value);   // as the page does with the entry's item value
        const TlButtonMapEntry& stored = C()->buttonMapUser[c.row][mapIndex];
        EXPECT_EQ(TL_NUMBER_FUNCTION, stored.type);
        EXPECT_EQ(Index(c.pick), stored.index);
        EXPECT_EQ(c.pick, Selected(p));
        ASSERT_EQ(1u, g_sync.size());
        const ZiSyncPacket* sent = reinterpret_cast<const ZiSyncPacket*>(g_sync[0].data());
        EXPECT_EQ((uint32_t)ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, sent->itemCode);
        EXPECT_EQ(c.button, sent->data.words[0]);
        EXPECT_EQ(0, sent->data.words[1]);   // its own function
        Assign(C(), c.row, mapIndex, TL_UNDEFINED, 0);
    }
}

// A button renamed by the application gets its own list rebuilt with the new name.
TEST_F(PanelState, RenamedButtonRebuildsItsList) {
    Layout(OV_DEVICE_ROAMETT, row);
    SetFunctions(C(), {{L"B3", 3}, {L"Speed", 17}});
    Assign(C(), row, 2, TL_NUMBER_FUNCTION, 0);
    app->RebuildButtonList();
    EXPECT_EQ(L"B3", Selected(2));
    EXPECT_EQ(HVT_OK, RenameButton(3, L"Zoom"));
    EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{L"Zoom", 0}, {L"Speed", 1}, {L"--", 2}}), Entries(2));
    EXPECT_EQ(L"Zoom", Selected(2));
    EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{L"B3", 0}, {L"Speed", 1}, {L"--", 2}}), Entries(0));
}

// Menu check marks from the layer's switches; the switches go to the server's flags
// and the auto-save setting to the settings library.
TEST_F(PanelState, MenuCheckMarksAndFlags) {
    app->Model().windowsCreated = 1;
    struct Case { int beepsOff, ledsOff, autoSave; uint32_t logMask; } cases[] = {{0, 0, 1, 0}, {1, 1, 0, 0x7}, {0, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beepsOff * 100 + c.ledsOff * 10 + c.autoSave);
        app->Model().beepsDisabled = c.beepsOff;
        app->Model().ledsDisabled = c.ledsOff;
        app->Model().autoSave = c.autoSave;
        g_serverFlags.logMask = c.logMask;
        g_serverFlags.eventsPerSecond = 30;
        app->UpdateBeepsMenu();
        app->UpdateLedsMenu();
        app->UpdateLogFileMenu();
        app->UpdateAutoSaveMenu();
        EXPECT_EQ(!c.beepsOff, panel->MenuItemChecked(IDM_PANEL_BEEPS));
        EXPECT_EQ(!c.ledsOff, panel->MenuItemChecked(IDM_PANEL_LEDS));
        EXPECT_EQ(c.logMask != 0, panel->MenuItemChecked(IDM_PANEL_LOG));
        EXPECT_EQ(c.autoSave != 0, panel->MenuItemChecked(IDM_PANEL_AUTOSAVE));
        EXPECT_EQ((uint32_t)c.beepsOff, g_serverFlags.beepsDisabled);
        EXPECT_EQ((uint32_t)c.ledsOff, g_serverFlags.ledsDisabled);
        EXPECT_EQ(30, g_serverFlags.eventsPerSecond);   // the rest of the flags kept
        EXPECT_EQ(c.logMask, g_serverFlags.logMask);
        int32_t stored = -1;
        EXPECT_EQ(0u, OvInitGetAutoSave(&stored));
        EXPECT_EQ(c.autoSave, stored);
    }
    // Without the server's callbacks the marks are still set.
    app->Server().table.OvCtlGetFlags = nullptr;
    app->Server().table.OvCtlSetFlags = nullptr;
    app->Model().beepsDisabled = 1;
    app->UpdateBeepsMenu();
    EXPECT_FALSE(panel->MenuItemChecked(IDM_PANEL_BEEPS));
    // Without the windows nothing changes.
    app->Server().table.OvCtlGetFlags = GetFlags;
    app->Server().table.OvCtlSetFlags = SetFlags;
    app->Model().windowsCreated = 0;
    int writes = g_flagWrites;
    app->Model().beepsDisabled = 0;
    app->UpdateBeepsMenu();
    app->UpdateLedsMenu();
    EXPECT_FALSE(panel->MenuItemChecked(IDM_PANEL_BEEPS));
    EXPECT_EQ(writes, g_flagWrites);
}
