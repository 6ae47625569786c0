// Event and sync delivery in-process: scaling, the transport that carries a type, the
// sync target and its hash.
#include "appworld.h"
#include "zisynchash.h"

namespace {

// Fixture for the delivery tests: three fake transports and a front window owned by process 100,
// whose short name "abc" keeps the sync hash easy to work out by hand. Tests open connections
// themselves, so a case can also start with none.
class Delivery : public AppWorld {
protected:
    void SetUp() override {
        AppWorld::SetUp();
        // Each entry is protocol, transport class and event mask. Bit n of the mask stands for
        // event type n, so 0x76 carries types 1, 2, 4, 5 and 6, and 0x100 carries type 8 alone.
        LoadTransports({{{10, 2, 0x76}}, {{30, 1, 0x76}}, {{50, 9, 0x100}}});
        SetExe(100, "abc");
        window = AddWindow(100);
        Front(window);
    }
    // Searches backwards, so sends from earlier cases don't matter. The result points into
    // w.calls: use it before the records change. Null means no send is on record.
    const world::Call* LastSend() {
        for (auto it = w.calls.rbegin(); it != w.calls.rend(); ++it)
            if (it->what == "send") return &*it;
        return nullptr;
    }
    HWND window;
};

TEST_F(Delivery, MotionIsScaledByThirtyTwoUnlessRaw) {
    struct Case { uint32_t raw; int32_t tx, rz, expectTx, expectRz; } cases[] = {
        {0, 10, -3, 320, -96}, {1, 10, -3, 10, -3}, {0, 0x7FFFFFFF, -0x40000000, -32, 0},
    };
    for (const Case& c : cases) {
        OvAppHdl* app = Open(window, 30);
        ASSERT_NE(nullptr, app);
        app->openData.rawMotion = c.raw;
        ZiHvtEvent e = {};
        e.type = ZI_EVENT_MOTION;
        e.u.motion.tx = c.tx;
        e.u.motion.ty = 1;
        e.u.motion.rz = c.rz;
        e.u.motion.period = 16;
        ASSERT_EQ(0, OvCtlSendEvent(&e));
        const world::Call* sent = LastSend();
        ASSERT_NE(nullptr, sent);
        EXPECT_EQ(30, sent->protocol);
        EXPECT_EQ(c.expectTx, sent->event.u.motion.tx);
        EXPECT_EQ(c.expectRz, sent->event.u.motion.rz);
        EXPECT_EQ(c.raw ? 1 : 32, sent->event.u.motion.ty);
        EXPECT_EQ(16, sent->event.u.motion.period);
        EXPECT_EQ(c.expectTx, e.u.motion.tx);   // the caller's record holds what was sent
        EXPECT_EQ(1u, g_motionPending);
        // Closing here makes the next case open a fresh connection instead of adding to this one.
        OvCloseAllApps();
    }
}

TEST_F(Delivery, FirstTransportWhoseMaskCarriesTheType) {
    LoadTransports({{{10, 2, 0x76}}, {{30, 1, 0x02}}, {{50, 9, 0x100}}});
    OvAppHdl* app = Open(window, 10);
    // A second open on the same window adds a transport to the same application, and protocol 30
    // is then tried before 10 although it was opened later.
    ASSERT_EQ(app, Open(window, 30));
    struct Case { uint32_t type; int32_t result; int32_t protocol; } cases[] = {
        {1, 0, 30}, {2, 0, 10}, {4, 0, 10}, {3, 10, 0}, {7, 10, 0}, {8, 10, 0}, {33, 0, 30},
    };
    for (const Case& c : cases) {
        ClearRecords();
        ZiHvtEvent e = {};
        e.type = c.type;
        EXPECT_EQ(c.result, OvCtlSendEvent(&e)) << c.type;
        const world::Call* sent = LastSend();
        if (c.protocol) {
            ASSERT_NE(nullptr, sent) << c.type;
            EXPECT_EQ(c.protocol, sent->protocol) << c.type;
        } else {
            EXPECT_EQ(nullptr, sent) << c.type;
            EXPECT_TRUE(Logged(114)) << c.type;
        }
    }
    // A transport's own failure is passed through.
    w.sendResult = -16;
    ZiHvtEvent e = {};
    e.type = ZI_EVENT_BUTTON;
    EXPECT_EQ(-16, OvCtlSendEvent(&e));
}

TEST_F(Delivery, NothingToSendTo) {
    ZiHvtEvent e = {};
    e.type = ZI_EVENT_MOTION;
    e.u.motion.tx = 5;
    EXPECT_EQ(0, OvCtlSendEvent(&e));   // no connection, no grab, no target
    // Without a target the record is not scaled either.
    EXPECT_EQ(5, e.u.motion.tx);
    EXPECT_TRUE(w.calls.empty());
    EXPECT_EQ(4, OvCtlSendEvent(nullptr));
    EXPECT_TRUE(Logged(115));
    // An application whose transport list is empty.
    OvAppHdl* app = Open(window, 10);
    OvTransRecord* t = nullptr;
    // The application stays open with no transport left, which gives 13, unlike the 10 for a list
    // where no transport fits.
    ASSERT_EQ(0u, OvTransListRemove(&app->pTransport, &t, 10));
    ClearRecords();
    EXPECT_EQ(13, OvCtlSendEvent(&e));
    EXPECT_TRUE(Logged(116));
    ZiSyncPacket packet = {};
    EXPECT_EQ(13, OvCtlSendSync(&packet));
}

TEST_F(Delivery, SyncGoesToTheUiApplicationStampedWithItsHash) {
    ZiSyncPacket packet = {};
    EXPECT_EQ(1, OvCtlSendSync(&packet));
    EXPECT_TRUE(Logged(136));
    OvAppHdl* app = Open(window, 10);
    ASSERT_EQ(app, Open(window, 30));
    // Opening alone does not make a sync target; arbitration has to choose the application first.
    ASSERT_EQ(app, OvArbitrate());
    ClearRecords();
    // A stale value, to show that sending overwrites it.
    packet.hashCode = 7;
    EXPECT_EQ(0, OvCtlSendSync(&packet));
    ASSERT_EQ(1u, Count("sync"));
    EXPECT_EQ(1u, Count("sync", 30, app));   // 30 before 10; the event mask plays no part
    EXPECT_EQ(0xC6, packet.hashCode);        // 'A' + 'B' + 'C'
    EXPECT_TRUE(LoggedLine(L"protocol=30, transClass=1, description=fake 30\n"));
    EXPECT_EQ(1u, OvCtlCheckSyncHash(0x00C6));
    EXPECT_EQ(0u, OvCtlCheckSyncHash(0x00C7));
    OvCtlClose(app, 0);
    EXPECT_EQ(0u, OvCtlCheckSyncHash(0x00C6));
}

TEST_F(Delivery, SyncNeedsOneOfTheThreeProtocols) {
    SetExe(101, "macros.exe");
    // The name is configured in upper case and matches the lower-case executable. No Open is
    // needed: arbitration itself yields the application.
    w.configProtocol[L"MACROS.EXE"] = 50;
    HWND m = AddWindow(101);
    Front(m);
    OvAppHdl* app = OvArbitrate();
    ASSERT_NE(nullptr, app);
    ASSERT_EQ(app, g_uiApp);
    ClearRecords();
    ZiSyncPacket packet = {};
    EXPECT_EQ(10, OvCtlSendSync(&packet));
    EXPECT_TRUE(Logged(158));
    EXPECT_EQ(0u, Count("sync"));
}

TEST_F(Delivery, HashWidensWithItsSign) {
    SetExe(102, "\xE9\xE9");
    HWND accented = AddWindow(102);
    Front(accented);
    OvAppHdl* app = Open(accented, 30);
    ASSERT_EQ(app, OvArbitrate());
    ZiSyncPacket packet = {};
    ASSERT_EQ(0, OvCtlSendSync(&packet));
    EXPECT_EQ(-46, packet.hashCode);   // two bytes of -23
    // -46 in 16 bits is 0xFFD2, the form in which the hash is checked.
    EXPECT_EQ(1u, OvCtlCheckSyncHash(0xFFD2));
}

TEST(SyncHash, SumOfUpperCasedSignedBytes) {
    EXPECT_EQ(0x00C6, ZiSyncHash("abc", 260));
    EXPECT_EQ(ZiSyncHash("Viewer.EXE", 260), ZiSyncHash("viewer.exe", 260));
    EXPECT_EQ(0xFFFF, ZiSyncHash("\xFF", 260));
    EXPECT_EQ('A', ZiSyncHash("abc", 1));        // bounded
    EXPECT_EQ(0, ZiSyncHash(nullptr, 260));
    // The field form sign-extends the 16-bit hash: 0xFFFF becomes -1, while 0x7FFF stays positive.
    EXPECT_EQ(-1, ZiSyncHashField(0xFFFF));
    EXPECT_EQ(0x7FFF, ZiSyncHashField(0x7FFF));
    EXPECT_TRUE(ZiSyncHashMatches(-1, 0xFFFF));
    EXPECT_TRUE(ZiSyncHashMatches(0x100C6, 0x00C6));   // only the low 16 bits count
    EXPECT_FALSE(ZiSyncHashMatches(0xC6, 0xC7));
}

}  // namespace
