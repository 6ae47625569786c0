// Application connections in-process: transport lists, refusals, the CAD host and
// office-core preferences, closing and the grab.
#include "appworld.h"

namespace {

using Protos = std::vector<int32_t>;

// Fixture for the connection tests: each test starts with three transports loaded and opens
// windows of made-up processes on them.
class Apps : public AppWorld {
protected:
    void SetUp() override {
        AppWorld::SetUp();
        // The protocols are given as 10, 30, 5, in no sorted order, so the descending lists
        // expected below must come from the code under test.
        LoadTransports({{{10, 2, 0x76}}, {{30, 1, 0x76}}, {{5, 3, 0x76}}});
    }
};

// A window is one application however many transports report it: later opens return the same
// record and only extend its protocol list.
TEST_F(Apps, OneWindowOnTwoTransportsIsOneRecordInDescendingOrder) {
    SetExe(100, "viewer.exe");
    HWND a = AddWindow(100);
    Front(a);
    // Preset to a value that is not success, so the check for 0 proves that OvCtlOpen wrote the
    // result.
    uint32_t error = 99;
    OvAppHdl* app = Open(a, 10, &error);
    ASSERT_NE(nullptr, app);
    EXPECT_EQ(0u, error);
    EXPECT_EQ(1u, app->valid);
    EXPECT_EQ(100u, app->openData.pid);
    EXPECT_STREQ("viewer.exe", app->openData.exeName);
    EXPECT_EQ(Protos({10}), Protocols(app));
    EXPECT_EQ(std::vector<std::string>({"CcCcC"}), w.beeps);
    EXPECT_EQ(app, g_currentApp);
    EXPECT_TRUE(Logged(99));

    ClearRecords();
    EXPECT_EQ(app, Open(a, 30, &error));
    EXPECT_EQ(0u, error);
    EXPECT_EQ(Protos({30, 10}), Protocols(app));
    EXPECT_TRUE(w.beeps.empty());   // a further transport is no new application

    // Opening again on a protocol already in the list succeeds and adds no second entry.
    EXPECT_EQ(app, Open(a, 10, &error));
    EXPECT_EQ(0u, error);
    EXPECT_EQ(Protos({30, 10}), Protocols(app));
    EXPECT_EQ(1u, ListSize());
}

// Each refusal has its own error and log text: 4 for a missing name, a bad window or a process
// without an executable name, 10 for mode 2, and 14 for protocol 77, which no transport has. No
// refusal may leave a record or sound a beep.
TEST_F(Apps, RefusedOpensReportTheirReasonAndLeaveTheListAsItWas) {
    SetExe(100, "viewer.exe");
    HWND a = AddWindow(100);
    HWND noExe = AddWindow(101);   // its process has no executable name
    HWND dead = AddWindow(100);
    Kill(dead);
    struct Case { HWND window; const wchar_t* name; uint32_t mode; uint32_t protocol; uint32_t error; UINT log; } cases[] = {
        {a, nullptr, 1, 10, 4, 95}, {dead, L"app", 1, 10, 4, 95}, {nullptr, L"app", 1, 10, 4, 95},
        {a, L"app", 2, 10, 10, 96}, {a, L"app", 1, 77, 14, 97}, {noExe, L"app", 1, 10, 4, 122},
    };
    for (const Case& c : cases) {
        ClearRecords();
        OvOpenRequest request = {};
        request.hWnd = c.window;
        uint32_t error = 12345;
        EXPECT_EQ(nullptr, OvCtlOpen(c.name, c.mode, &request, c.protocol, &error)) << c.log;
        EXPECT_EQ(c.error, error) << c.log;
        EXPECT_TRUE(Logged(c.log)) << c.log;
        EXPECT_EQ(0u, ListSize());
        EXPECT_TRUE(w.beeps.empty());
    }
    OvOpenRequest request = {};
    request.hWnd = a;
    // The error pointer may be null; the refusal is then seen only in the null result and the log.
    EXPECT_EQ(nullptr, OvCtlOpen(L"app", 1, &request, 10, nullptr));
    EXPECT_TRUE(Logged(95));
}

// A CAD host keeps one protocol per device group: 10 for the group, 30 otherwise.
TEST_F(Apps, CadHostProtocolPreferenceByDeviceGroup) {
    // Each row opens window one on the first protocol and window two of the same process on the
    // second. The CNEXT.EXE row shows that the host's name is matched without regard to case, and
    // the notepad.exe rows show that other programs keep both windows.
    struct Case {
        int32_t device; const char* exe; uint32_t first, second;
        uint32_t error;        // of the second open, from another window of the same process
        bool firstRemains;     // the first window's record after the second open
        size_t firstCallbacks; // close calls the first record's transport received
    } cases[] = {
        {25, "cnext.exe", 10, 30, 22, true, 0},    // in the group: 30 refused while 10 is held
        {25, "CNEXT.EXE", 30, 10, 0, false, 1},    // 10 accepted; the sibling loses 30, then is closed
        {29, "ugraf.exe", 30, 10, 22, true, 0},    // outside the group: 10 refused while 30 is held
        {29, "Xtop.exe", 10, 30, 0, false, 0},     // 30 accepted; the 10-only sibling is closed on 10
        {25, "geomod.exe", 10, 10, 0, true, 0},
        {25, "notepad.exe", 10, 30, 0, true, 0},   // never refused for its protocol
        {29, "notepad.exe", 30, 10, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.exe) + " on device " + std::to_string(c.device));
        g_devInfo.type = c.device;
        SetExe(200, c.exe);
        HWND one = AddWindow(200), two = AddWindow(200);
        Front(two);
        OvAppHdl* first = Open(one, c.first);
        ASSERT_NE(nullptr, first);
        ClearRecords();
        uint32_t error = 12345;
        OvAppHdl* second = Open(two, c.second, &error);
        EXPECT_EQ(c.error, error);
        EXPECT_EQ(c.error == 0, second != nullptr);
        if (c.error) {
            EXPECT_TRUE(Logged(101));
        }
        // A refused second open leaves only the first record. An accepted one gives two records,
        // or one when the first was closed in its favour.
        EXPECT_EQ(c.firstRemains ? (second ? 2u : 1u) : 1u, ListSize());
        EXPECT_EQ(c.firstCallbacks, Count("close", -1, first));
        // The rows share one fixture, so the list has to be empty before the next row counts its
        // records.
        OvCloseAllApps();
    }
}

// Unlike a sibling that holds only 30, this one also holds 10, so it loses an entry but not its
// record. The UI layer is therefore told of no close.
TEST_F(Apps, CadHostInTheGroupMovesSiblingsOffSharedMemory) {
    g_devInfo.type = 25;
    SetExe(200, "cnext.exe");
    HWND one = AddWindow(200), two = AddWindow(200);
    Front(one);
    OvAppHdl* first = Open(one, 30);
    ASSERT_EQ(first, Open(one, 10));
    EXPECT_EQ(Protos({30, 10}), Protocols(first));
    ClearRecords();
    OvAppHdl* second = Open(two, 10);
    ASSERT_NE(nullptr, second);
    // The sibling keeps its window-message entry and loses the shared-memory one.
    EXPECT_EQ(2u, ListSize());
    EXPECT_EQ(Protos({10}), Protocols(first));
    EXPECT_EQ(1u, Count("close", 30, first));
    EXPECT_EQ(0u, Count("uiclose"));
}

// The rule works both ways: an office core arriving after a connection on 30 is refused with 22,
// while one that came first is dropped when such a connection opens in its process. The name is
// compared with regard to case.
TEST_F(Apps, OfficeCoreIsRefusedBesideA3DConnectionAndGivesWayToOne) {
    SetExe(300, "winword.exe");
    HWND doc = AddWindow(300), other = AddWindow(300);
    Front(doc);
    ASSERT_NE(nullptr, Open(doc, 30));
    uint32_t error = 12345;
    EXPECT_EQ(nullptr, Open(other, 5, &error, L"kvo_office_core.dll"));
    EXPECT_EQ(22u, error);
    EXPECT_TRUE(Logged(124));
    // Another name on protocol 5 is no office core and is not refused.
    EXPECT_NE(nullptr, Open(other, 5, &error, L"Kvo_Office_Core.dll"));
    OvCloseAllApps();

    // A fresh process for the opposite order, with the office core connecting first.
    SetExe(301, "excel.exe");
    HWND sheet = AddWindow(301), view = AddWindow(301);
    OvAppHdl* office = Open(sheet, 5, nullptr, L"kvo_office_core.dll");
    ASSERT_NE(nullptr, office);
    ClearRecords();
    OvAppHdl* app = Open(view, 30, &error);
    ASSERT_NE(nullptr, app);
    EXPECT_TRUE(Logged(134));
    EXPECT_EQ(1u, ListSize());
    EXPECT_EQ(app, g_appList);
    EXPECT_EQ(0u, Count("close", 5));   // the office transport is not called back
}

// Two windows of one process give two records, but the UI layer is told only when the second one
// closes.
TEST_F(Apps, UiLayerHearsOnlyOfTheLastConnectionOfAProcess) {
    SetExe(400, "viewer.exe");
    HWND a = AddWindow(400), b = AddWindow(400);
    Front(a);
    OvAppHdl* first = Open(a, 10);
    OvAppHdl* second = Open(b, 10);
    ASSERT_TRUE(first && second);
    ClearRecords();
    EXPECT_EQ(0, OvCtlClose(first, 10));
    EXPECT_EQ(0u, Count("uiclose"));
    EXPECT_EQ(0u, Count("close", 10));   // the asking transport is not called back
    EXPECT_EQ(std::vector<std::string>({"CcC"}), w.beeps);
    // Protocol 0 is not the record's own transport, so this time transport 10 does get its close
    // call.
    EXPECT_EQ(0, OvCtlClose(second, 0));
    EXPECT_EQ(1u, Count("uiclose"));
    EXPECT_EQ(1u, Count("close", 10));
}

// Closing must clear both global pointers to the record, since a later event would otherwise be
// sent through freed memory.
TEST_F(Apps, CloseLeavesNoTargetPointingToTheFreedRecord) {
    SetExe(400, "viewer.exe");
    HWND a = AddWindow(400);
    Front(a);
    OvAppHdl* app = Open(a, 10);
    ASSERT_EQ(app, g_currentApp);
    // The arbitration makes g_uiApp point to the record first; without it the null check after the
    // close would prove nothing.
    OvArbitrate();
    ASSERT_EQ(app, g_uiApp);
    EXPECT_EQ(0, OvCtlClose(app, 10));
    EXPECT_EQ(nullptr, g_currentApp);
    EXPECT_EQ(nullptr, g_uiApp);
    EXPECT_EQ(2, OvCtlClose(nullptr, 10));
    EXPECT_TRUE(Logged(108));
    // A record outside the list is refused with 2, the same result as null, and its valid field is
    // written to the log.
    OvAppHdl stale = {};   // a record that is not in the list
    ClearRecords();
    EXPECT_EQ(2, OvCtlClose(&stale, 10));
    EXPECT_TRUE(LoggedLine(L"valid=0x0"));
}

// In this test 0 means done, 1 means the device is already held or the caller is not the holder,
// and 2 means there is no usable record.
TEST_F(Apps, GrabIsExclusiveAndEndsWithItsHolder) {
    SetExe(500, "a.exe");
    SetExe(501, "b.exe");
    HWND wa = AddWindow(500), wb = AddWindow(501);
    Front(wa);
    OvAppHdl* a = Open(wa, 10);
    OvAppHdl* b = Open(wb, 10);
    EXPECT_EQ(2, OvCtlGrabDevice(nullptr, 1));
    EXPECT_EQ(0, OvCtlGrabDevice(a, 1));
    EXPECT_EQ(1, OvCtlGrabDevice(a, 1));   // also the holder itself
    EXPECT_EQ(1, OvCtlGrabDevice(b, 1));
    EXPECT_EQ(1, OvCtlReleaseDevice(b));
    EXPECT_EQ(2, OvCtlReleaseDevice(nullptr));
    EXPECT_EQ(0, OvCtlReleaseDevice(a));
    // The release just before has freed the device, so b can take it; its mode 0 is what
    // g_grabMode must then show.
    EXPECT_EQ(0, OvCtlGrabDevice(b, 0));
    EXPECT_EQ(0u, g_grabMode);
    // Closing the holder ends the grab without a release, which the next grab by a confirms.
    OvCtlClose(b, 10);
    EXPECT_EQ(nullptr, g_grabApp);
    EXPECT_EQ(0, OvCtlGrabDevice(a, 1));
    // A holder whose window has gone is closed by the arbitration before the grab.
    Kill(wa);
    OvCtlReleaseDevice(a);
    HWND wc = AddWindow(502);
    SetExe(502, "c.exe");
    OvAppHdl* c = Open(wc, 10);
    ASSERT_NE(nullptr, c);
    Kill(wc);
    EXPECT_EQ(2, OvCtlGrabDevice(c, 1));
    EXPECT_EQ(nullptr, g_grabApp);
}

// Opening on 10 also brings in transport 50, which nobody asked for, while 30 and 60 stay out. The
// added entry takes its place in the descending order.
TEST_F(Apps, CompanionTransportsWithoutMotionComeAlong) {
    LoadTransports({{{10, 2, 0x76}}, {{50, 2, 0x100}}, {{30, 1, 0x76}}, {{60, 2, 0x04}}});
    SetExe(600, "viewer.exe");
    HWND a = AddWindow(600);
    Front(a);
    OvAppHdl* app = Open(a, 10);
    ASSERT_NE(nullptr, app);
    EXPECT_EQ(Protos({50, 10}), Protocols(app));
}

// Exercises the list functions directly: 4 answers a null argument or a search in an empty list,
// and 18 a protocol that a filled list does not hold.
TEST_F(Apps, TransportListServices) {
    OvTransListEntry* list = nullptr;
    OvTransRecord* out = nullptr;
    EXPECT_EQ(4u, OvTransListAdd(nullptr, &g_trans[0], 10));
    EXPECT_EQ(4u, OvTransListAdd(&list, nullptr, 10));
    EXPECT_EQ(4u, OvTransListFind(&list, &out, 10));
    // Protocol 10 is added twice: both calls return 0, but the list keeps one entry for it.
    for (int32_t p : {10, 50, 5, 30, 10}) EXPECT_EQ(0u, OvTransListAdd(&list, &g_trans[0], p));
    std::vector<int32_t> order;
    for (OvTransListEntry* e = list; e; e = e->pNext) order.push_back(e->protocol);
    EXPECT_EQ(Protos({50, 30, 10, 5}), order);
    EXPECT_EQ(18u, OvTransListFind(&list, &out, 25));
    // Removing hands back the entry's transport record through out, so the caller can still use
    // it.
    EXPECT_EQ(0u, OvTransListRemove(&list, &out, 30));
    EXPECT_EQ(&g_trans[0], out);
    EXPECT_EQ(18u, OvTransListRemove(&list, &out, 30));
    ClearRecords();
    OvTransListLog(111, list);
    EXPECT_EQ(std::vector<std::wstring>({L"50 ", L"10 ", L"5 ", L"\n"}), w.logLines);
    // Taking out the last entry must set the list head back to null.
    for (int32_t p : {50, 10, 5}) EXPECT_EQ(0u, OvTransListRemove(&list, &out, p));
    EXPECT_EQ(nullptr, list);
    ClearRecords();
    // An empty list is logged as the word "Empty", with the line still ended.
    OvTransListLog(111, nullptr);
    EXPECT_EQ(std::vector<std::wstring>({L"Empty", L"\n"}), w.logLines);
}

}  // namespace
