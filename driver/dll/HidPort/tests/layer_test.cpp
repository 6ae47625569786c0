// The layer's entry points over simulated devices: result codes on a closed and an
// open layer, model detection, events of every model, unplugging and failing devices.
#include <string.h>
#include <atomic>
#include "hidlayer.h"
#include "layer_fixture.h"

using namespace hidtest;

namespace {

// Runs the layer's entry points in the order a server uses them: OvDevInit in SetUp, then open,
// parse and close in the test, then OvDevTerm in TearDown. Input goes in as reports queued on a
// simulated device and comes back as events through Next, which alternates OvDevParse with waits
// on the handle in info_. A test that calls Next must therefore open with info_ and not with a
// local record. Simulated devices and the log outlive a single test, so SetUp clears both.
class LayerTest : public testing::Test {
protected:
    void SetUp() override {
        SimDevClear();
        ClearLog();
        OvDriverVersion v = Version();
        const wchar_t* cmd = L"";
        ASSERT_EQ(OvDevInit(Table(), &v, &cmd), 0u);
        hidport::SetQueueCapacity(1024);
    }
    void TearDown() override {
        // Tests may end with the layer open or closed. On a closed layer this only returns 17,
        // which is ignored here.
        OvDevClose();
        OvDevTerm();
        SimDevClear();
        // Takes out a replacement set by a test, so that it does not carry over into the next one.
        hidport::SetForbiddenDeviceAction(nullptr);
    }

    HvtErrorCode Open(OvDeviceInfo* info) { return OvDevOpen(info); }

    // Next event, waiting on the wait handle like the server; false after the time-out.
    bool Next(ZiHvtEvent* e, DWORD timeoutMs = 5000) {
        DWORD start = GetTickCount();
        for (;;) {
            // Parsing comes before waiting, so an event already queued is returned at once. A
            // parse that finds the queue empty resets the handle, and the wait below then lasts
            // until something new arrives.
            HvtErrorCode r = OvDevParse(e);
            if (r == HVT_EVENT) return true;
            // Any other result is recorded as a failure, but the loop goes on until the time is
            // used up.
            EXPECT_EQ(r, 0u);
            // Unsigned subtraction gives the right span even when the tick count wraps around
            // between the two readings.
            DWORD spent = GetTickCount() - start;
            if (spent >= timeoutMs) return false;
            // Waits only for what is left: with 5000 allowed and 1200 spent, at most 3800 ms.
            WaitForSingleObject(info_.waitHandle, timeoutMs - spent);
        }
    }
    // Next event of a type, skipping the motion and zero events before it.
    bool NextOf(uint32_t type, ZiHvtEvent* e) {
        std::string seen;
        for (int i = 0; i < 1000; ++i) {
            if (!Next(e)) {
                ADD_FAILURE() << "no event of type " << type << " after types " << seen;
                return false;
            }
            seen += std::to_string(e->type) + " ";
            if (e->type == type) return true;
            // Only motion and zero events may be skipped. Another type ends the search as a
            // failure, so a stray button event is not passed over unnoticed.
            if (e->type != ZI_EVENT_MOTION && e->type != ZI_EVENT_ZERO) {
                ADD_FAILURE() << "unexpected event type " << e->type;
                return false;
            }
        }
        return false;
    }

    tvt::RegistrySandbox sandbox_;
    OvDeviceInfo info_ = UsbInfo();
};

TEST_F(LayerTest, LayerDescription) {
    OvDevLayerInfo info;
    // The fill pattern makes sure that the zeros expected in the reserved fields were written by
    // the layer and were not there before.
    memset(&info, 0xCD, sizeof(info));
    OvDevGetInfo(&info);
    EXPECT_EQ(info.typeMask, 0x322FC000u);
    EXPECT_STREQ(info.description, L"Any USB Orbalon or Tactimo");
    EXPECT_EQ(info.interfaceVersion, 2);
    EXPECT_EQ(info.reserved1, 0);
    EXPECT_EQ(info.reserved2, 0);
}

TEST_F(LayerTest, ClosedLayerAnswersNotOpen) {
    ZiHvtEvent e{};
    e.type = ZI_EVENT_OUT_OF_BAND;
    OvDeviceInfo info = UsbInfo();
    char name[8];
    char path[260];
    uint32_t length = 260;
    // The arguments are valid throughout, so 17 can only come from the layer being closed.
    EXPECT_EQ(OvDevParse(&e), 17u);
    EXPECT_EQ(OvDevClose(), 17u);
    EXPECT_EQ(OvDevReset(), 17u);
    EXPECT_EQ(OvDevBeep("CcCcC"), 17u);
    EXPECT_EQ(OvDevRezero(), 17u);
    EXPECT_EQ(OvDevOutOfBand(&e), 17u);
    EXPECT_EQ(OvDevGetCurrentDeviceInfo(&info), 17u);
    EXPECT_EQ(OvDevGetButtonName(1, name), 17u);
    EXPECT_EQ(OvDevGetDeviceImageFileName(path, &length), 17u);
    // Nothing attached: open fails and the layer stays closed.
    EXPECT_EQ(Open(&info), 17u);
    // The record started out zeroed, and a failed open must not leave a handle in it that a caller
    // might wait on.
    EXPECT_EQ(info.waitHandle, (HANDLE) nullptr);
    EXPECT_EQ(OvDevParse(&e), 17u);
}

TEST_F(LayerTest, OpenNeedsAUsbPortAndAFamilyDevice) {
    int id = Plug(0x046D, 0xC621, 0x0150);
    OvDeviceInfo info = UsbInfo();
    // The attached device is one that opens on USB, so the port name alone causes the refusal. The
    // comparison is exact: lower-case "usb" is refused too.
    wcscpy(info.port, L"HID1");
    EXPECT_EQ(Open(&info), 17u);
    wcscpy(info.port, L"usb");
    EXPECT_EQ(Open(&info), 17u);
    EXPECT_EQ(SimDevOpenHandles(id), 0);
    // The attempt is logged with the port name it was given, even though that port is refused.
    EXPECT_NE(Logged().find(L"OvDev: Attempting to open Kvo-supported HID device on HID1\n"), std::wstring::npos);
    // Only foreign or wrongly used interfaces: not opened.
    SimDevClear();
    // Three different grounds for refusal: a foreign vendor, a known model with usage 4 in place
    // of 8, and a product number that is not accepted although its usage fits.
    Plug(0x845E, 0x0001, 0x0100, 1, 2);
    Plug(0x046D, 0xC621, 0x0150, 1, 4);
    Plug(0x046D, 0xC602, 0x0100, 1, 8);
    EXPECT_EQ(Open(&info_), 17u);
    ZiHvtEvent e;
    EXPECT_EQ(OvDevParse(&e), 17u);
}

TEST_F(LayerTest, ModelsAreRecognised) {
    // The high byte of the version is the major number, and the two hex digits of the low byte are
    // read as decimal digits: 0x0326 gives 3 and 26, not 38. The text does not pad the minor
    // number, so 0x0100 becomes "1.0".
    struct { uint16_t vid, pid, version; int32_t type, buttons; const wchar_t* name; const wchar_t* firmware; int32_t major, minor; } cases[] = {
        {0x0672, 0x5000, 0x0100, 13, 12, L"Orbalon 4000", L"HID Firmware Version 1.0", 1, 0},
        {0x046D, 0xC620, 0x0120, 13, 12, L"Orbalon 4000", L"HID Firmware Version 1.20", 1, 20},
        {0x046D, 0xC603, 0x0150, 15, 11, L"Tactimo Plus", L"HID Firmware Version 1.50", 1, 50},
        {0x046D, 0xC603, 0x0200, 15, 11, L"Tactimo Plus", L"HID Firmware Version 2.0", 2, 0},
        {0x046D, 0xC605, 0x0110, 18, 4, L"Draftel", L"HID Firmware Version 1.10", 1, 10},
        {0x046D, 0xC607, 0x0210, 28, 4, L"Kestrow", L"HID Firmware Version 2.10", 2, 10},
        {0x046D, 0xC606, 0x0120, 14, 9, L"Tactimo Classic", L"HID Firmware Version 1.20", 1, 20},
        {0x046D, 0xC616, 0x0120, 19, 9, L"Promotion Tactimo Classic", L"HID Firmware Version 1.20", 1, 20},
        {0x046D, 0xC621, 0x0150, 21, 12, L"Orbalon ORB5", L"HID Firmware Version 1.50", 1, 50},
        {0x046D, 0xC623, 0x0326, 25, 8, L"Roamett", L"HID Firmware Version 3.26", 3, 26},
        {0x046D, 0xC623, 0x0310, 25, 8, L"Roamett", L"HID Firmware Version 3.10", 3, 10},
        {0x046D, 0xC625, 0x0310, 29, 21, L"Helmora", L"HID Firmware Version 3.10", 3, 10},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pid << " v" << c.version);
        SimDevClear();
        Plug(c.vid, c.pid, c.version);
        OvDeviceInfo info = UsbInfo();
        // A marker value: open must leave this field as the caller set it.
        info.ledEnable = 77;
        ASSERT_EQ(Open(&info), 0u);
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.buttons, c.buttons);
        EXPECT_EQ(info.degreesOfFreedom, 6);
        EXPECT_EQ(info.canBeep, 1);
        EXPECT_STREQ(info.name, c.name);
        EXPECT_STREQ(info.firmware, c.firmware);
        EXPECT_EQ(info.major, c.major);
        EXPECT_EQ(info.minor, c.minor);
        EXPECT_EQ(info.orientation, 0);
        EXPECT_EQ(info.stateBits, (uint32_t)(OV_STATE_TRANSLATIONS | OV_STATE_ROTATIONS));
        EXPECT_EQ(info.ledEnable, 77);
        EXPECT_NE(info.waitHandle, INVALID_HANDLE_VALUE);
        EXPECT_NE(info.waitHandle, (HANDLE) nullptr);
        OvDeviceInfo current;
        // Filled with a pattern so that the null handles checked below must have been written by
        // the call. Only ledEnable is expected to keep the caller's value.
        memset(&current, 0xEE, sizeof(current));
        current.ledEnable = 5;
        ASSERT_EQ(OvDevGetCurrentDeviceInfo(&current), 0u);
        EXPECT_EQ(current.type, c.type);
        EXPECT_STREQ(current.port, L"USB");
        EXPECT_STREQ(current.name, c.name);
        EXPECT_EQ(current.waitHandle, info.waitHandle);
        EXPECT_EQ(current.serialHandle, (HANDLE) nullptr);
        EXPECT_EQ(current.overlapped.hEvent, (HANDLE) nullptr);
        EXPECT_EQ(current.ledEnable, 5);
        EXPECT_EQ(current.stateBits, info.stateBits);
        std::wstring opened = std::wstring(L"OvDev: ") + c.name + L" opened\n";
        EXPECT_NE(Logged().find(opened), std::wstring::npos);
        // Each row has to close, because opening an already open layer returns 0 without filling
        // in the record.
        EXPECT_EQ(OvDevClose(), 0u);
        std::wstring closing = std::wstring(L"OvDev: Closing ") + c.name + L" on port USB\n";
        EXPECT_NE(Logged().find(closing), std::wstring::npos);
    }
}

// Motion, zero and button events of every model, fed in the model's own report layout.
TEST_F(LayerTest, EventsOfEveryModel) {
    // Each row gives the raw axes and the event expected from them. For 0xC621, raw y = 2 and z =
    // -3 become ty = 3 and tz = -2: the two axes are swapped and negated, and the rotations
    // likewise. Model 0xC603 changes with its firmware: version 0x0150 only negates z, while
    // 0x0200 also swaps. Button bits are mapped per model, so 0x080 becomes 0x100 on 0xC623 but
    // 0x200 becomes 0x8000 on 0xC625.
    struct Row {
        uint16_t vid, pid, version;
        int raw[6];
        int expected[6];
        int rest[6];          // raw values of the cap at rest
        uint32_t buttonWord;  // the device's button word
        uint32_t eventWord;   // buttons current of the event
    } rows[] = {
        {0x0672, 0x5000, 0x0100, {10, 20, 30, 40, 50, 60}, {10, 20, 30, 40, 50, 60}, {0}, 0x800, 0x80000000},
        {0x046D, 0xC620, 0x0120, {10, 20, 30, 40, 50, 60}, {10, -30, -20, 40, -60, -50}, {0}, 0x001, 0x2},
        {0x046D, 0xC621, 0x0150, {-1, 2, -3, 4, -5, 6}, {-1, 3, -2, 4, -6, 5}, {0}, 0xC00, 0xC0000000},
        {0x046D, 0xC623, 0x0326, {10, 20, 30, 40, 50, 60}, {10, -30, -20, 40, -60, -50}, {0}, 0x080, 0x100},
        {0x046D, 0xC625, 0x0310, {10, 20, 30, 40, 50, 60}, {10, -30, -20, 40, -60, -50}, {0}, 0x200, 0x8000},
        {0x046D, 0xC603, 0x0200, {10, 20, 30, 40, 50, 60}, {10, -30, -20, 40, -60, -50}, {0}, 0x100, 0x800},
        {0x046D, 0xC607, 0x0210, {10, 20, 30, 40, 50, 60}, {10, -30, -20, 40, -60, -50}, {0}, 0x008, 0x10},
        {0x046D, 0xC603, 0x0150, {10, 20, 30, 40, 50, 60}, {10, 20, -30, 40, 50, -60}, {0}, 0x100, 0x800},
        {0x046D, 0xC606, 0x0120, {10, 20, 30, 40, 50, 60}, {10, 20, -30, 40, 50, -60}, {0}, 0x004, 0x8},
        {0x046D, 0xC616, 0x0120, {10, 20, 30, 40, 50, 60}, {10, 20, -30, 40, 50, -60}, {0}, 0x001, 0x2},
        {0x046D, 0xC605, 0x0110, {510, 490, 500, 500, 520, 400}, {10, -10, 0, 0, 20, 100},
         {500, 500, 500, 500, 500, 500}, 0x800, 0x4000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.pid << " v" << r.version);
        SimDevClear();
        int id = Plug(r.vid, r.pid, r.version);
        // Next waits on the handle in this record, so it has to be the one filled by the current
        // round's open.
        info_ = UsbInfo();
        ASSERT_EQ(Open(&info_), 0u);
        // Decides how the input is fed: six axes and the buttons in one report, or translation,
        // rotation and buttons in separate ones.
        bool combined = simdev::SendsCombined(r.pid, r.version);
        if (combined) {
            Send(id, simdev::Combined(r.pid, 0, r.raw[0], r.raw[1], r.raw[2], r.raw[3], r.raw[4], r.raw[5]));
        } else {
            Send(id, simdev::Translation(r.raw[0], r.raw[1], r.raw[2]));
            Send(id, simdev::Rotation(r.raw[3], r.raw[4], r.raw[5]));
        }
        ZiHvtEvent e;
        ASSERT_TRUE(Next(&e));
        ASSERT_EQ(e.type, (uint32_t)ZI_EVENT_MOTION);
        if (r.pid == 0xC607) {
            // The Kestrow sends separate reports but pairs them like a combined-report
            // model: every report makes a motion event with the latest state, so the
            // first one may come before the rotation report.
            for (int i = 0; i < 100 && e.u.motion.rx != r.expected[3]; ++i) {
                ASSERT_TRUE(Next(&e));
                ASSERT_EQ(e.type, (uint32_t)ZI_EVENT_MOTION);
            }
        }
        int got[6] = {e.u.motion.tx, e.u.motion.ty, e.u.motion.tz, e.u.motion.rx, e.u.motion.ry, e.u.motion.rz};
        // For 0xC605 the raw values are measured from 500: 510 gives 10 and 490 gives -10. The
        // last axis is also negated, so 400 gives 100.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], r.expected[i]) << "axis " << i;
        EXPECT_EQ(e.u.motion.period, 16);
        EXPECT_EQ(e.u.motion.buttonsCurrent, 0u);

        if (combined) {
            // The rest position comes from the row because 0xC605 rests at 500 on each axis. Raw
            // zeros would be a strong deflection there.
            Send(id, simdev::Combined(r.pid, 0, r.rest[0], r.rest[1], r.rest[2], r.rest[3], r.rest[4], r.rest[5]));
        } else {
            Send(id, simdev::Translation(0, 0, 0));
            Send(id, simdev::Rotation(0, 0, 0));
        }
        // Motion events with the old position may still come first, so they are skipped.
        ASSERT_TRUE(NextOf(ZI_EVENT_ZERO, &e));
        EXPECT_EQ(e.u.motion.tx, 0);
        EXPECT_EQ(e.u.motion.period, 16);

        // A combined report always carries axes along with the buttons. Sending the rest values
        // keeps the button press from starting a new motion.
        if (combined)
            Send(id, simdev::Combined(r.pid, r.buttonWord, r.rest[0], r.rest[1], r.rest[2], r.rest[3], r.rest[4], r.rest[5]));
        else
            Send(id, simdev::Buttons(r.pid, r.buttonWord));
        ASSERT_TRUE(NextOf(ZI_EVENT_BUTTON, &e));
        EXPECT_EQ(e.u.motion.buttonsCurrent, r.eventWord);
        // Button events have period 0, unlike the motion and zero events above with 16.
        EXPECT_EQ(e.u.motion.period, 0);
        EXPECT_EQ(OvDevClose(), 0u);
        EXPECT_EQ(SimDevOpenHandles(id), 0);
    }
}

TEST_F(LayerTest, OpenTwiceLeavesTheRecordAlone) {
    Plug(0x046D, 0xC621, 0x0150);
    ASSERT_EQ(Open(&info_), 0u);
    OvDeviceInfo again;
    // The pattern makes any write by the second open visible. The call still succeeds, but the
    // caller gets no wait handle from it.
    memset(&again, 0x5A, sizeof(again));
    wcscpy(again.port, L"USB");
    OvDeviceInfo before = again;
    EXPECT_EQ(Open(&again), 0u);
    EXPECT_EQ(memcmp(&again, &before, sizeof(again)), 0);
}

TEST_F(LayerTest, ParseOnAnEmptyQueueResetsTheWaitHandle) {
    Plug(0x046D, 0xC621, 0x0150);
    ASSERT_EQ(Open(&info_), 0u);
    // Set by hand with nothing queued, so that the parse has a signalled handle to reset.
    SetEvent(info_.waitHandle);
    ZiHvtEvent e;
    EXPECT_EQ(OvDevParse(&e), 0u);
    EXPECT_EQ(WaitForSingleObject(info_.waitHandle, 0), (DWORD)WAIT_TIMEOUT);
    EXPECT_EQ(OvDevParse(nullptr), 4u);
}

// The server takes events until the queue is empty: the wait handle stays set while
// events are left and is reset with the last one.
TEST_F(LayerTest, WaitHandleStaysSetUntilTheQueueIsEmpty) {
    int id = Plug(0x046D, 0xC621, 0x0150);
    ASSERT_EQ(Open(&info_), 0u);
    for (uint32_t word : {0x1u, 0x2u, 0x4u}) {
        size_t before = hidport::QueuedEvents();
        Send(id, simdev::Buttons(0xC621, word));
        // Waits for each report to become an event before sending the next, at most about a second
        // each, so that three separate events are queued.
        for (int i = 0; i < 500 && hidport::QueuedEvents() == before; ++i) Sleep(2);
    }
    ASSERT_EQ(hidport::QueuedEvents(), 3u);
    ASSERT_EQ(WaitForSingleObject(info_.waitHandle, 2000), (DWORD)WAIT_OBJECT_0);
    ZiHvtEvent e;
    // The device words 1, 2 and 4 arrive one bit higher, as 2, 4 and 8. The event with 8 is the
    // last one, and the handle must be reset together with it.
    for (uint32_t word : {0x2u, 0x4u, 0x8u}) {
        ASSERT_EQ(OvDevParse(&e), 5u);
        EXPECT_EQ(e.type, (uint32_t)ZI_EVENT_BUTTON);
        EXPECT_EQ(e.u.motion.buttonsCurrent, word);
        bool left = word != 0x8u;
        // A reset while events are left would let a server go back to waiting with work still
        // queued.
        EXPECT_EQ(WaitForSingleObject(info_.waitHandle, 0), left ? (DWORD)WAIT_OBJECT_0 : (DWORD)WAIT_TIMEOUT)
            << std::hex << word;
    }
    EXPECT_EQ(OvDevParse(&e), 0u);
    EXPECT_EQ(WaitForSingleObject(info_.waitHandle, 0), (DWORD)WAIT_TIMEOUT);
}

TEST_F(LayerTest, SlotZeroIsServedAndSixteenAreStored) {
    int first = 0;
    for (int i = 0; i < 17; ++i) {
        // The first device is of another model than the other sixteen, so type 25 below proves
        // that it got slot zero. The seventeenth finds no room.
        int id = Plug(0x046D, i == 0 ? 0xC623 : 0xC621, i == 0 ? 0x0326 : 0x0150);
        if (i == 0) first = id;
    }
    ASSERT_EQ(Open(&info_), 0u);
    EXPECT_EQ(info_.type, 25);
    EXPECT_EQ(hidport::StoredInterfaces(), 16);
    // Reports of another interface wake the pacing thread but make no events of their own.
    int ids[32];
    ASSERT_EQ(SimDevList(ids, 32), 17);
    Send(first, simdev::Translation(7, 0, 0));
    Send(first, simdev::Rotation(0, 0, 0));
    ZiHvtEvent e;
    ASSERT_TRUE(Next(&e));
    EXPECT_EQ(e.u.motion.tx, 7);
    Send(ids[1], simdev::Translation(5, 5, 5));
    Send(ids[1], simdev::Rotation(5, 5, 5));
    // The first device was left deflected at 7, so motion events keep coming. Values of 5 in them
    // would mean that the other interface's reports had leaked in.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Next(&e));
        EXPECT_EQ(e.u.motion.tx, 7);
        EXPECT_EQ(e.u.motion.ty, 0);
    }
    EXPECT_EQ(OvDevClose(), 0u);
    // The device that was not stored is included: no handle to it may be left from the listing
    // either.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(SimDevOpenHandles(ids[i]), 0);
}

TEST_F(LayerTest, InterfacesThatCannotBeOpenedAreSkipped) {
    int broken = Plug(0x046D, 0xC606, 0x0120);
    Plug(0x046D, 0xC621, 0x0150);
    // The broken device is plugged in first and would be type 14 if it opened. It must not use up
    // a slot, so the second device is served and only one interface is stored.
    SimDevFailOpens(broken, -1);
    ASSERT_EQ(Open(&info_), 0u);
    EXPECT_EQ(info_.type, 21);
    EXPECT_EQ(hidport::StoredInterfaces(), 1);
}

TEST_F(LayerTest, UnpluggedDeviceEndsItsReaderAndClosesCleanly) {
    int id = Plug(0x046D, 0xC621, 0x0150);
    ASSERT_EQ(Open(&info_), 0u);
    Send(id, simdev::Translation(1, 0, 0));
    Send(id, simdev::Rotation(0, 0, 0));
    ZiHvtEvent e;
    ASSERT_TRUE(Next(&e));
    SimDevUnplug(id);
    // Gives the reader time to run into the unplugged device before the layer is closed.
    Sleep(50);
    // The layer stays open (the removal is someone else's to handle) and closes cleanly.
    EXPECT_EQ(OvDevGetCurrentDeviceInfo(&info_), 0u);
    EXPECT_EQ(OvDevClose(), 0u);
    EXPECT_EQ(SimDevOpenHandles(id), 0);
}

TEST_F(LayerTest, FailingReadsDoNotSpin) {
    int id = Plug(0x046D, 0xC621, 0x0150);
    ASSERT_EQ(Open(&info_), 0u);
    SimDevFailReads(id, -1);
    Sleep(500);
    int calls = SimDevReadCalls(id);
    // Fewer than 20 calls in 500 ms means that, on average, more than 25 ms pass between failed
    // reads. A loop without a pause would make far more.
    EXPECT_LT(calls, 20);
    std::wstring log = Logged();
    size_t first = log.find(L"OvDev: Read error");
    ASSERT_NE(first, std::wstring::npos);
    EXPECT_EQ(log.find(L"OvDev: Read error", first + 1), std::wstring::npos);  // reported once
    // Once the device reads again, its reports arrive.
    SimDevFailReads(id, 0);
    // The device is not opened again, so the event shows that the reader outlived the errors and
    // still uses its handle.
    Send(id, simdev::Translation(3, 0, 0));
    Send(id, simdev::Rotation(0, 0, 0));
    ZiHvtEvent e;
    ASSERT_TRUE(Next(&e));
    EXPECT_EQ(e.u.motion.tx, 3);
    EXPECT_EQ(OvDevClose(), 0u);
    EXPECT_EQ(SimDevOpenHandles(id), 0);
}

TEST_F(LayerTest, DataRateSetsThePeriod) {
    // Stored before the open. A rate of 125 per second gives a period of 1000 / 125 = 8 ms, in
    // place of the 16 seen in the other tests.
    ASSERT_EQ(OvInitSetUSBDataRate(125), 0u);
    int id = Plug(0x046D, 0xC621, 0x0150);
    ASSERT_EQ(Open(&info_), 0u);
    Send(id, simdev::Translation(1, 0, 0));
    Send(id, simdev::Rotation(0, 0, 0));
    ZiHvtEvent e;
    ASSERT_TRUE(Next(&e));
    EXPECT_EQ(e.u.motion.period, 8);
}

TEST_F(LayerTest, OutOfBandCommands) {
    Plug(0x046D, 0xC603, 0x0226);
    ASSERT_EQ(Open(&info_), 0u);
    ZiHvtEvent e{};
    e.type = ZI_EVENT_OUT_OF_BAND;
    // These values are refused with 10. The accepted ones tested below, 1 to 3 and 6 to 10, lie
    // between them.
    for (uint8_t sub : {0, 4, 5, 11, 255}) {
        e.u.outOfBand.subCommand = sub;
        EXPECT_EQ(OvDevOutOfBand(&e), 10u) << (int)sub;
    }
    // Filter state: the state bits follow it.
    e.u.outOfBand.subCommand = 1;
    e.u.outOfBand.args[0] = 0x05;
    EXPECT_EQ(OvDevOutOfBand(&e), 0u);
    OvDeviceInfo info = UsbInfo();
    ASSERT_EQ(OvDevGetCurrentDeviceInfo(&info), 0u);
    // Open had set the translation and rotation bits. Argument 0x05 keeps translations, drops
    // rotations and adds the dominant filter.
    EXPECT_EQ(info.stateBits, (uint32_t)(OV_STATE_TRANSLATIONS | OV_STATE_DOMINANT));
    // Beeps off, then a beep does nothing and logs nothing.
    e.u.outOfBand.subCommand = 2;
    e.u.outOfBand.args[0] = 1;
    EXPECT_EQ(OvDevOutOfBand(&e), 0u);
    ASSERT_EQ(OvDevGetCurrentDeviceInfo(&info), 0u);
    EXPECT_EQ(info.canBeep, 0);
    ClearLog();
    // The call reports success although beeps are off, so a caller learns of it only through
    // canBeep.
    EXPECT_EQ(OvDevBeep("CcCcC"), 0u);
    EXPECT_EQ(Logged(), L"");
    e.u.outOfBand.subCommand = 3;
    EXPECT_EQ(OvDevOutOfBand(&e), 0u);
    for (uint8_t sub : {6, 7, 8, 9, 10}) {
        e.u.outOfBand.subCommand = sub;
        EXPECT_EQ(OvDevOutOfBand(&e), 0u) << (int)sub;
    }
    // An open layer answers a reset with 10, the same result as for a refused sub-command. On a
    // closed layer it is 17.
    EXPECT_EQ(OvDevReset(), 10u);
    EXPECT_EQ(OvDevRezero(), 0u);
}

TEST_F(LayerTest, ButtonNames) {
    Plug(0x046D, 0xC625, 0x0310);
    ASSERT_EQ(Open(&info_), 0u);
    // Eight bytes are just enough for the longest name checked here: "3D Lock" has seven
    // characters and a terminator.
    char name[8] = {};
    // Buttons are numbered from 1 to the model's count of 21, so 0 and 22 are the nearest numbers
    // outside the range.
    EXPECT_EQ(OvDevGetButtonName(0, name), 4u);
    EXPECT_EQ(OvDevGetButtonName(22, name), 4u);
    EXPECT_EQ(OvDevGetButtonName(1, nullptr), 4u);
    ASSERT_EQ(OvDevGetButtonName(21, name), 0u);
    EXPECT_STREQ(name, "Config");
    ASSERT_EQ(OvDevGetButtonName(20, name), 0u);
    EXPECT_STREQ(name, "3D Lock");
}

TEST_F(LayerTest, DeviceImageFileName) {
    Plug(0x046D, 0xC623, 0x0326);
    ASSERT_EQ(Open(&info_), 0u);
    char path[64];
    uint32_t length = 64;
    // No home folder stored: the settings library's answer, and a log line.
    EXPECT_EQ(OvDevGetDeviceImageFileName(path, &length), 1u);
    EXPECT_NE(Logged().find(L"ObHidPort: OvDevGetDeviceImageFileName: error getting HomeDir\n"), std::wstring::npos);
    ASSERT_EQ(OvInitSetHomeDir(L"C:\\Tarnv\\"), 0u);
    ASSERT_EQ(OvInitSetVersion(L"5.9.2"), 0u);
    // A length of 0 is treated as a bad argument with 4, and not as a buffer that is too small,
    // which gives 20.
    length = 0;
    EXPECT_EQ(OvDevGetDeviceImageFileName(path, &length), 4u);
    EXPECT_EQ(OvDevGetDeviceImageFileName(nullptr, &length), 4u);
    EXPECT_EQ(OvDevGetDeviceImageFileName(path, nullptr), 4u);
    // When the buffer is too small, the needed size is written back. The path has 27 characters,
    // which with the terminator makes 28.
    length = 24;
    EXPECT_EQ(OvDevGetDeviceImageFileName(path, &length), 20u);
    EXPECT_EQ(length, 28u);
    // Set again because the failed call replaced it with 28. A size of 27 would hold the
    // characters but not the terminator.
    length = 27;
    EXPECT_EQ(OvDevGetDeviceImageFileName(path, &length), 20u);
    EXPECT_EQ(length, 28u);
    length = 28;
    ASSERT_EQ(OvDevGetDeviceImageFileName(path, &length), 0u);
    EXPECT_EQ(length, 28u);
    EXPECT_STREQ(path, "C:\\Tarnv\\Images\\ROImage.BMP");
}

// Atomic, so the count is right whichever thread the layer calls the action from.
std::atomic<int> g_forbidden{0};
void CountForbidden() { ++g_forbidden; }

TEST_F(LayerTest, ForbiddenVendorEndsTheProcess) {
    // The action is replaced here; the shipped layer ends the process with exit code -1.
    hidport::SetForbiddenDeviceAction(CountForbidden);
    Plug(0x046D, 0xC621, 0x0150);
    Plug(0x15DE, 0x0001, 0x0100);
    // The replacement returns, so the open carries on and succeeds with the accepted device. The
    // counter shows that the action ran once for the forbidden one.
    ASSERT_EQ(Open(&info_), 0u);
    EXPECT_EQ(g_forbidden.load(), 1);
}

TEST_F(LayerTest, RepeatedInitClosesAnOpenDevice) {
    int id = Plug(0x046D, 0xC621, 0x0150);
    ASSERT_EQ(Open(&info_), 0u);
    OvDriverVersion v = Version();
    const wchar_t* cmd = L"KvoSrv.exe -norezero";
    // Called without a close or OvDevTerm in between. The second initialisation has to give up the
    // device itself, or its handle would stay open.
    EXPECT_EQ(OvDevInit(Table(), &v, &cmd), 0u);
    ZiHvtEvent e;
    EXPECT_EQ(OvDevParse(&e), 17u);
    EXPECT_EQ(SimDevOpenHandles(id), 0);
    OvDeviceInfo info = UsbInfo();
    // The layer is usable again at once: the same device opens after the repeated initialisation.
    EXPECT_EQ(Open(&info), 0u);
}

}  // namespace
