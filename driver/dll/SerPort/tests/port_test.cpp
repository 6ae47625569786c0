// SerPort.dll against a simulated device on a real (Wine) COM port: the program is run
// by testing/serialsim/with_serialsim.py, which maps COM<n> of the prefix to the
// simulator's pseudo-terminal and passes the port and the simulator's control port.
// The program plays the server: it binds the entry points by name, hands the layer a
// callback table that records the log, and reads the device the way the server's loop
// does (wait for the event character, then parse until nothing is left).
#include <algorithm>
#include <winsock2.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "hvtini.h"
#include "ovdevlayer.h"
#include "tvtest.h"
#include "serialsim_client.h"

namespace {

// Filled by RecordLog whenever the layer logs and emptied by SetUp, so the checks see the lines
// logged since then.
std::vector<std::wstring> g_logs;
void OVAPI RecordLog(const wchar_t* text) { g_logs.push_back(text ? text : L"(null)"); }

// The whole text must match, line break included; a part of a line does not count.
bool Logged(const std::wstring& text) {
    for (const std::wstring& l : g_logs)
        if (l == text) return true;
    return false;
}

int CountLogged(const std::wstring& text) {
    int n = 0;
    for (const std::wstring& l : g_logs) n += l == text;
    return n;
}

// An unset variable leaves the zeroed buffer as it is and gives an empty string. A value may have
// up to 63 characters.
std::wstring Env(const wchar_t* name) {
    wchar_t buf[64] = {};
    GetEnvironmentVariableW(name, buf, 64);
    return buf;
}

// The simulator's control connection.
class Sim : public SerialSimControl {
public:
    // Two digits per byte keep a CR or a NUL out of the text command: m3 and a CR become 6d330d.
    // The loop variable is unsigned so that bytes from 0x80 up index the digit table correctly.
    static std::string Hex(const std::string& bytes) {
        static const char* digits = "0123456789abcdef";
        std::string h;
        for (unsigned char b : bytes) {
            h += digits[b >> 4];
            h += digits[b & 15];
        }
        return h;
    }
    // Makes the simulated device send these bytes to the host as they are; the caller has to
    // include the CR that ends a report.
    void Send(const std::string& bytes) { EXPECT_EQ("ok", Request("send " + Hex(bytes))); }
    // The commands the device received, without their CR.
    std::vector<std::string> Commands() {
        // The answer is read as "ok", a space and one hex word per command: "ok 7651 6d33" gives
        // vQ and m3. Starting at position 3 skips the "ok", and a bare "ok" is shorter than that,
        // so the list stays empty.
        std::string a = Request("log");
        std::vector<std::string> cmds;
        size_t pos = 3;
        while (pos < a.size()) {
            size_t end = a.find(' ', pos);
            if (end == std::string::npos) end = a.size();
            std::string cmd;
            for (size_t i = pos; i + 1 < end; i += 2) cmd += static_cast<char>(std::stoi(a.substr(i, 2), nullptr, 16));
            cmds.push_back(cmd);
            pos = end + 1;
        }
        return cmds;
    }
    // Waits until the device has received at least n commands.
    std::vector<std::string> WaitCommands(size_t n, DWORD ms = 3000) {
        // At the time limit the list is returned even if it is too short, so the caller has to
        // compare it. The unsigned difference of tick counts stays right when the counter wraps.
        const DWORD start = GetTickCount();
        std::vector<std::string> c = Commands();
        while (c.size() < n && GetTickCount() - start < ms) {
            Sleep(20);
            c = Commands();
        }
        return c;
    }
};

// The entry points may be called only once Load has returned true, which SetUp checks through the
// ready flag.
struct Layer {
    HMODULE dll = nullptr;
    OvDevGetInfoFn GetInfo;
    OvDevOpenFn Open;
    OvDevCloseFn Close;
    OvDevParseFn Parse;
    OvDevResetFn Reset;
    OvDevBeepFn Beep;
    OvDevRezeroFn Rezero;
    OvDevOutOfBandFn OutOfBand;
    OvDevInitFn Init;
    OvDevTermFn Term;
    OvDevGetCurrentDeviceInfoFn GetCurrentDeviceInfo;
    OvDevGetButtonNameFn GetButtonName;
    OvDevGetDeviceImageFileNameFn GetDeviceImageFileName;

    // Returns false when the DLL exports no such name; the pointer is null then.
    template <typename T>
    bool Bind(T* fn, const char* name) {
        *fn = reinterpret_cast<T>(GetProcAddress(dll, name));
        return *fn != nullptr;
    }
    // The chain stops at the first name not found, so a DLL that lacks one of the entry points
    // counts as not loaded.
    bool Load() {
        dll = LoadLibraryW((tvt::BinDir() + L"\\OvDev\\SerPort.dll").c_str());
        if (!dll) return false;
        return Bind(&GetInfo, "OvDevGetInfo") && Bind(&Open, "OvDevOpen") && Bind(&Close, "OvDevClose") &&
               Bind(&Parse, "OvDevParse") && Bind(&Reset, "OvDevReset") && Bind(&Beep, "OvDevBeep") &&
               Bind(&Rezero, "OvDevRezero") && Bind(&OutOfBand, "OvDevOutOfBand") && Bind(&Init, "OvDevInit") &&
               Bind(&Term, "OvDevTerm") && Bind(&GetCurrentDeviceInfo, "OvDevGetCurrentDeviceInfo") &&
               Bind(&GetButtonName, "OvDevGetButtonName") &&
               Bind(&GetDeviceImageFileName, "OvDevGetDeviceImageFileName");
    }
};

// Builds the 52-character version text. The name is padded to index 12 and the number starts at
// index 21. Since resize also cuts, a name may have at most nine characters.
std::string BannerOf(const char* name, const char* version) {
    std::string b = std::string("v  ") + name;
    b.resize(12, ' ');
    b += " Version ";
    b += version;
    b.resize(52, ' ');
    return b;
}

// The other arguments and fields stay zero.
ZiHvtEvent Oob(uint8_t sub, uint8_t value) {
    ZiHvtEvent e = {};
    e.type = ZI_EVENT_OUT_OF_BAND;
    e.u.outOfBand.subCommand = sub;
    e.u.outOfBand.args[0] = value;
    return e;
}

// The DLL is loaded and the simulator connected once for all tests, and the static members hold
// what they share. Each test then starts from a reset simulator, a new Init and an empty log.
class SerialPortTest : public ::testing::Test {
protected:
    static Layer layer;
    static Sim sim;
    static OvCtlFunctionTable table;
    static OvDriverVersion version;
    static bool ready;

    static void SetUpTestSuite() {
        // The simulator is not contacted if the DLL does not load. Either failure shows up in
        // SetUp as a failed assertion, before a test can call a null pointer.
        ready = layer.Load() && sim.Connect();
        memset(&table, 0, sizeof table);
        table.OvCtlLog = RecordLog;
        memset(&version, 0, sizeof version);
        version.major = OV_DRIVER_MAJOR;
    }

    // The port name goes in; Open fills in the rest, including the two handles Pump works with.
    OvDeviceInfo rec;
    OVERLAPPED waitOv;          // the host's own wait for the event character
    // True while the system may still write to waitOv; until then the structure must not be reused
    // for another wait.
    bool waitPending = false;

    void SetUp() override {
        ASSERT_TRUE(ready) << "SerPort.dll and the simulator (TV_SERIALSIM_CONTROL) are needed";
        g_logs.clear();
        ASSERT_EQ("ok", sim.Request("reset"));
        static const wchar_t* line = L"KvoSrv.exe -quiet";
        ASSERT_EQ(HVT_OK, layer.Init(&table, &version, &line));
        memset(&waitOv, 0, sizeof waitOv);
    }

    void TearDown() override {
        // Closing the port ends a wait still pending on it, so EndWait has to come second. The
        // result is ignored, since some tests have closed the layer already or never opened it.
        layer.Close();
        EndWait();
    }

    static std::wstring PortName() { return L"COM" + Env(L"TV_SERIALSIM_COM") + L":"; }

    HvtErrorCode OpenAs(const char* name, const char* ver) {
        // The model has to be set before Open, because Open reads its version text to choose the
        // type, the setup commands and the flow control.
        EXPECT_EQ("ok", sim.Request(std::string("model ") + name + " " + ver));
        memset(&rec, 0, sizeof rec);
        wcscpy(rec.port, PortName().c_str());
        return layer.Open(&rec);
    }

    // Gives the system up to two seconds to let go of waitOv. It looks at the status inside the
    // structure and not at the event, whose handle is already closed when TearDown gets here.
    void EndWait() {
        if (!waitPending) return;
        const DWORD start = GetTickCount();
        while (!HasOverlappedIoCompleted(&waitOv) && GetTickCount() - start < 2000) Sleep(5);
        waitPending = false;
    }

    // Reads the device as the server does until `want` events arrived or the time is up:
    // parse until nothing is left, then wait for the event character on the port.
    std::vector<ZiHvtEvent> Pump(size_t want, DWORD ms = 1500) {
        std::vector<ZiHvtEvent> events;
        const DWORD start = GetTickCount();
        for (;;) {
            ZiHvtEvent e;
            HvtErrorCode r;
            // HVT_EVENT_SKIP means that a report was consumed without an event, so parsing goes
            // on; HVT_OK means that no whole report is left. Another code is recorded as a failure
            // and ends the pump, which would otherwise spin on it.
            while ((r = layer.Parse(&e)) != HVT_OK) {
                EXPECT_TRUE(r == HVT_EVENT || r == HVT_EVENT_SKIP) << r;
                if (r == HVT_EVENT) events.push_back(e);
                if (r != HVT_EVENT && r != HVT_EVENT_SKIP) return events;
            }
            // Checked after the buffer has been emptied, so more events than wanted can come back,
            // and tests that need an exact number compare the size. Where a test expects none, a
            // want of 1 makes Pump listen for the full time.
            if (events.size() >= want || GetTickCount() - start >= ms) return events;
            // A port takes one WaitCommEvent at a time, so a pending one is kept. The 20 ms limit
            // brings the loop back to Parse regularly, even when bytes arrive without the event
            // character.
            if (waitPending && !HasOverlappedIoCompleted(&waitOv)) {
                WaitForSingleObject(rec.waitHandle, 20);
                continue;
            }
            waitPending = false;
            DWORD mask = 0;
            waitOv.hEvent = rec.waitHandle;
            // Success at once means that the event character has already come, and the loop goes
            // straight back to Parse. An error other than ERROR_IO_PENDING sleeps briefly, so that
            // a failing port does not keep the processor busy until the time is up.
            if (!WaitCommEvent(rec.serialHandle, &mask, &waitOv)) {
                if (GetLastError() == ERROR_IO_PENDING) {
                    waitPending = true;
                    WaitForSingleObject(rec.waitHandle, 20);
                } else {
                    Sleep(5);
                }
            }
        }
    }

    // True while the layer's port handle is still an open serial port.
    static bool PortHandleOpen(HANDLE h) {
        // GetCommState fails for a closed handle and for one that is not a serial port. It needs
        // DCBlength set beforehand.
        DCB dcb = {};
        dcb.DCBlength = sizeof dcb;
        return GetCommState(h, &dcb) != FALSE;
    }

    static std::wstring Logs() {
        std::wstring all;
        for (const std::wstring& l : g_logs) all += l;
        return all;
    }
};

Layer SerialPortTest::layer;
Sim SerialPortTest::sim;
OvCtlFunctionTable SerialPortTest::table;
OvDriverVersion SerialPortTest::version;
bool SerialPortTest::ready = false;

// The commands sent on opening, in order. The tests use this list for its length alone, to know
// when the setup has arrived; the compressed list is also compared entry by entry.
const std::vector<std::string> kPlainSetup = {"vQ", "m3", "q00", "pAA", "n?"};
// c33 asks the device for compression. The layer switches over when it parses the acknowledgement,
// not when it sends the command.
const std::vector<std::string> kCompressedSetup = {"vQ", "m3", "c33", "l000", "q00", "pAA", "n?"};

TEST_F(SerialPortTest, LayerDescription) {
    OvDevLayerInfo info;
    // The fill shows that the zero expected in reserved1 was written by the layer.
    memset(&info, 0xCC, sizeof info);
    layer.GetInfo(&info);
    // Bits 14 to 17, 20 and 21 are set; the types 14, 15, 20 and 21 met in the tests below are
    // among them.
    EXPECT_EQ(0x0033C000u, info.typeMask);
    EXPECT_STREQ(L"Tactimo series", info.description);
    EXPECT_EQ(2, info.interfaceVersion);
    EXPECT_EQ(0, info.reserved1);
}

TEST_F(SerialPortTest, ClosedLayerAnswers17) {
    ZiHvtEvent e = {};
    OvDeviceInfo d = {};
    char name[16];
    char path[260];
    uint32_t len = sizeof path;
    // Init has run but no Open. The arguments are usable throughout, so the refusals come from the
    // closed state and not from a bad argument.
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.Parse(&e));
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.Close());
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.Reset());
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.Beep("c"));
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.Rezero());
    ZiHvtEvent oob = Oob(OV_OOB_BEEPS_OFF, 0);
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.OutOfBand(&oob));
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.GetCurrentDeviceInfo(&d));
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.GetButtonName(1, name));
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.GetDeviceImageFileName(path, &len));
}

TEST_F(SerialPortTest, OpensClassicWithLineSettingsAndSetup) {
    ASSERT_EQ(HVT_OK, OpenAs("VELARION", "5.49"));
    const std::string banner = BannerOf("VELARION", "5.49");   // minor 40 and up: compressed
    EXPECT_EQ(14, rec.type);
    EXPECT_EQ(9, rec.buttons);
    EXPECT_EQ(6, rec.degreesOfFreedom);
    EXPECT_EQ(1, rec.canBeep);
    EXPECT_EQ(1, rec.ledEnable);
    EXPECT_EQ(5, rec.major);
    EXPECT_EQ(49, rec.minor);
    EXPECT_EQ(0, rec.orientation);
    // There are no compress bits yet, because the record was filled before the device's answer to
    // c33 was parsed.
    EXPECT_EQ(uint32_t(OV_STATE_ROTATIONS | OV_STATE_TRANSLATIONS), rec.stateBits);
    EXPECT_STREQ(L"Tactimo Classic", rec.name);
    // The firmware text is the whole answer, with its leading v and the padding spaces, widened
    // character by character.
    EXPECT_EQ(std::wstring(banner.begin(), banner.end()), rec.firmware);
    ASSERT_NE(INVALID_HANDLE_VALUE, rec.waitHandle);
    ASSERT_NE(nullptr, rec.serialHandle);
    EXPECT_EQ(rec.waitHandle, rec.overlapped.hEvent);
    EXPECT_EQ(kCompressedSetup, sim.WaitCommands(kCompressedSetup.size()));

    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(rec.serialHandle, &dcb));
    EXPECT_EQ(9600u, dcb.BaudRate);
    EXPECT_EQ(8, dcb.ByteSize);
    EXPECT_EQ(TWOSTOPBITS, dcb.StopBits);
    EXPECT_EQ(NOPARITY, dcb.Parity);
    EXPECT_TRUE(dcb.fOutxCtsFlow);   // firmware below 6
    DWORD mask = 0;
    ASSERT_TRUE(GetCommMask(rec.serialHandle, &mask));
    // The event character is the one thing that completes a WaitCommEvent on this port, and Pump
    // relies on that.
    EXPECT_EQ(DWORD(EV_RXFLAG), mask);

    EXPECT_TRUE(Logged(L"OvDev: Attempting to open Tactimo-type device on port " + PortName() + L"\n"));
    EXPECT_TRUE(Logged(L"OvDev: Tactimo Classic opened\n"));

    // The device's acknowledgements change nothing and are no events.
    EXPECT_TRUE(Pump(1, 500).empty());
    EXPECT_FALSE(Logged(L"OvDev: Unknown packet\n"));

    // Open on an open layer succeeds and leaves the record alone; the 0x5A fill would show any
    // byte written to it.
    OvDeviceInfo again;
    memset(&again, 0x5A, sizeof again);
    const OvDeviceInfo copy = again;
    EXPECT_EQ(HVT_OK, layer.Open(&again));
    EXPECT_EQ(0, memcmp(&copy, &again, sizeof again));

    OvDeviceInfo cur;
    memset(&cur, 0, sizeof cur);
    // A marker: GetCurrentDeviceInfo fills in the fields checked below but must leave ledEnable as
    // the caller had it.
    cur.ledEnable = 77;
    ASSERT_EQ(HVT_OK, layer.GetCurrentDeviceInfo(&cur));
    EXPECT_EQ(14, cur.type);
    EXPECT_EQ(rec.waitHandle, cur.waitHandle);
    EXPECT_EQ(rec.serialHandle, cur.serialHandle);
    EXPECT_STREQ(PortName().c_str(), cur.port);
    EXPECT_STREQ(rec.firmware, cur.firmware);
    EXPECT_EQ(77, cur.ledEnable);

    EndWait();
    EXPECT_TRUE(PortHandleOpen(rec.serialHandle));
    EXPECT_EQ(HVT_OK, layer.Close());
    EXPECT_TRUE(Logged(L"OvDev: Closing Tactimo Classic on serial port " + PortName() + L"\n"));
    EXPECT_FALSE(PortHandleOpen(rec.serialHandle));
    // The wait event is closed together with the port, so a host must not wait on it after Close.
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(rec.waitHandle, 0));
    ZiHvtEvent e;
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.Parse(&e));
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.Close());
}

TEST_F(SerialPortTest, CompressedDeviceDeliversMotionZeroAndButtons) {
    ASSERT_EQ(HVT_OK, OpenAs("TACTIMO", "6.50"));
    EXPECT_EQ(15, rec.type);
    EXPECT_EQ(11, rec.buttons);
    EXPECT_EQ(kCompressedSetup, sim.WaitCommands(kCompressedSetup.size()));
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(rec.serialHandle, &dcb));
    EXPECT_FALSE(dcb.fOutxCtsFlow);
    EXPECT_TRUE(Pump(1, 500).empty());   // the compress acknowledgement switches compression on
    ASSERT_EQ("ok compressed=1 mode=3", sim.Request("state"));
    OvDeviceInfo cur = {};
    ASSERT_EQ(HVT_OK, layer.GetCurrentDeviceInfo(&cur));
    EXPECT_EQ(uint32_t(OV_STATE_ROTATIONS | OV_STATE_TRANSLATIONS | OV_STATE_COMPRESS_MODE | OV_STATE_COMPRESSED),
              cur.stateBits);

    // Five reports go out and four events are expected, as the repeated zero gives none. The third
    // and sixth axis change sign on the way: 300 arrives as -300 and -600 as 600.
    ASSERT_EQ("ok", sim.Request("motion 100 -200 300 -400 500 -600"));
    ASSERT_EQ("ok", sim.Request("motion 0 0 0 0 0 0"));
    ASSERT_EQ("ok", sim.Request("motion 0 0 0 0 0 0"));
    ASSERT_EQ("ok", sim.Request("keys 1 0 2"));
    ASSERT_EQ("ok", sim.Request("motion 2047 -2048 1 0 0 0"));
    std::vector<ZiHvtEvent> ev = Pump(4);
    ASSERT_EQ(4u, ev.size());
    EXPECT_EQ(uint32_t(ZI_EVENT_MOTION), ev[0].type);
    const ZiMotionData& m = ev[0].u.motion;
    EXPECT_EQ(100, m.tx);
    EXPECT_EQ(-200, m.ty);
    EXPECT_EQ(-300, m.tz);
    EXPECT_EQ(-400, m.rx);
    EXPECT_EQ(500, m.ry);
    EXPECT_EQ(600, m.rz);
    EXPECT_EQ(16, m.period);
    EXPECT_EQ(uint32_t(ZI_EVENT_ZERO), ev[1].type);   // the second zero report is no event
    EXPECT_EQ(uint32_t(ZI_EVENT_BUTTON), ev[2].type);
    // The 1 sets the lowest bit of the first key group, which starts at bit 1. The 2 sets the
    // second bit of the third group, which starts at bit 11, hence bit 12.
    EXPECT_EQ(0x2u | (1u << 12), ev[2].u.motion.buttonsCurrent);
    EXPECT_EQ(uint32_t(ZI_EVENT_MOTION), ev[3].type);
    EXPECT_EQ(2047, ev[3].u.motion.tx);
    EXPECT_EQ(-2048, ev[3].u.motion.ty);
    EXPECT_EQ(-1, ev[3].u.motion.tz);
    EXPECT_FALSE(Logged(L"OvDev: Unknown packet\n"));
}

TEST_F(SerialPortTest, PlainDeviceMotionAndKeysOfClassic) {
    ASSERT_EQ(HVT_OK, OpenAs("VELARION", "5.39"));
    sim.WaitCommands(kPlainSetup.size());
    // Lets the layer parse the answers to the setup commands, so that none of them stands in front
    // of the reports sent below.
    Pump(1, 300);
    // Both ends of the 16-bit range, which needs the plain form; the compressed one ends at -2048
    // and 2047.
    ASSERT_EQ("ok", sim.Request("motion -32768 32767 5 0 0 -5"));
    ASSERT_EQ("ok", sim.Request("keys 0 0 2"));
    std::vector<ZiHvtEvent> ev = Pump(2);
    ASSERT_EQ(2u, ev.size());
    EXPECT_EQ(-32768, ev[0].u.motion.tx);
    EXPECT_EQ(32767, ev[0].u.motion.ty);
    EXPECT_EQ(-5, ev[0].u.motion.tz);
    EXPECT_EQ(5, ev[0].u.motion.rz);
    EXPECT_EQ(1u << 12, ev[1].u.motion.buttonsCurrent);
    // Keys of the larger model make it one; its button count stays.
    OvDeviceInfo cur = {};
    ASSERT_EQ(HVT_OK, layer.GetCurrentDeviceInfo(&cur));
    EXPECT_EQ(15, cur.type);
    EXPECT_EQ(9, cur.buttons);
    char name[16];
    // The number is checked against the unchanged count of 9, not against the 11 buttons of a
    // device opened as type 15.
    EXPECT_EQ(HVT_INVALID_ARGUMENT, layer.GetButtonName(10, name));
    ASSERT_EQ(HVT_OK, layer.GetButtonName(9, name));
    EXPECT_STREQ("*", name);
}

TEST_F(SerialPortTest, FilterStateTravelsBothWays) {
    ASSERT_EQ(HVT_OK, OpenAs("VELARION", "5.39"));
    sim.WaitCommands(kPlainSetup.size());
    EXPECT_TRUE(Pump(1, 500).empty());   // "m3" acknowledged: the state it already had
    // Empties the simulator's command log, so that the lists compared below start without the
    // setup commands.
    ASSERT_EQ("ok", sim.Request("clear"));

    sim.Send("mG\r");                    // the device switched the dominant axis on
    std::vector<ZiHvtEvent> ev = Pump(1);
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(uint32_t(ZI_EVENT_OUT_OF_BAND), ev[0].type);
    EXPECT_EQ(OV_OOB_FILTER_STATE, ev[0].u.outOfBand.subCommand);
    EXPECT_EQ(7, ev[0].u.outOfBand.args[0]);
    EXPECT_TRUE(Logged(L"OvDev: Out of band packet\n"));

    ZiHvtEvent req = Oob(OV_OOB_FILTER_STATE, 3);   // dominant off, both groups on
    EXPECT_EQ(HVT_OK, layer.OutOfBand(&req));
    EXPECT_EQ(std::vector<std::string>{"m3"}, sim.WaitCommands(1));
    ev = Pump(1);                        // the device's answer is the new state
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(3, ev[0].u.outOfBand.args[0]);

    req = Oob(OV_OOB_LEDS_OFF, 0);       // LEDs on: they show the requested state
    EXPECT_EQ(HVT_OK, layer.OutOfBand(&req));
    req = Oob(OV_OOB_FILTER_STATE, 1);   // translations only: no mode command needed
    EXPECT_EQ(HVT_OK, layer.OutOfBand(&req));
    req = Oob(OV_OOB_LEDS_OFF, 1);
    EXPECT_EQ(HVT_OK, layer.OutOfBand(&req));
    // The log still begins with the earlier m3. LEDs on sends the current state 3 as l300, the
    // request for state 1 sends lA00, as A counts as 1, and LEDs off sends l000. No further "m"
    // command stands between them.
    EXPECT_EQ((std::vector<std::string>{"m3", "l300", "lA00", "l000"}), sim.WaitCommands(4));

    ZiHvtEvent motion = {};
    motion.type = ZI_EVENT_MOTION;
    // The call takes out-of-band events; a motion event is refused even though the device is open.
    EXPECT_EQ(HVT_FAILED, layer.OutOfBand(&motion));
    req = Oob(9, 0);                     // display sub-commands do nothing here
    EXPECT_EQ(HVT_OK, layer.OutOfBand(&req));
}

TEST_F(SerialPortTest, BeepRezeroAndReset) {
    ASSERT_EQ(HVT_OK, OpenAs("TACTIMO", "6.50"));
    sim.WaitCommands(kCompressedSetup.size());
    Pump(1, 300);
    ASSERT_EQ("ok", sim.Request("clear"));
    EXPECT_EQ(HVT_OK, layer.Beep("CcC"));   // this firmware pauses in place of long beeps
    EXPECT_EQ(HVT_OK, layer.Rezero());
    // Three letters but one beep command: the small c gives b: and both capitals are pauses here.
    // The 5.49 device at the end of this test gets bB for the capital.
    EXPECT_EQ((std::vector<std::string>{"b:", "z"}), sim.WaitCommands(2));
    EXPECT_TRUE(Logged(L"OvDev: Beeping the device\n"));
    EXPECT_TRUE(Logged(L"OvDev: Rezeroing the device\n"));
    EXPECT_TRUE(Pump(1, 300).empty());      // the beep acknowledgement
    EXPECT_FALSE(Logged(L"OvDev: Unknown packet\n"));

    ASSERT_EQ("ok", sim.Request("clear"));
    ZiHvtEvent off = Oob(OV_OOB_BEEPS_OFF, 1);
    EXPECT_EQ(HVT_OK, layer.OutOfBand(&off));
    // Beep answers HVT_OK even while beeps are off. That nothing was sent shows in the exact
    // comparison with the setup list below.
    EXPECT_EQ(HVT_OK, layer.Beep("ccc"));
    EXPECT_EQ(HVT_OK, layer.Reset());
    EXPECT_TRUE(Logged(L"OvDev: Reseting the device\n"));
    // Reset repeats the setup without the firmware request, which is the first entry of the list.
    const std::vector<std::string> setup(kCompressedSetup.begin() + 1, kCompressedSetup.end());
    EXPECT_EQ(setup, sim.WaitCommands(setup.size()));
    OvDeviceInfo cur = {};
    ASSERT_EQ(HVT_OK, layer.GetCurrentDeviceInfo(&cur));
    // The beep switch outlives Reset.
    EXPECT_EQ(0, cur.canBeep);
    EXPECT_EQ(HVT_OK, layer.Close());
    // A new open lets the device beep again.
    ASSERT_EQ(HVT_OK, OpenAs("VELARION", "5.49"));
    sim.WaitCommands(kPlainSetup.size());
    ASSERT_EQ("ok", sim.Request("clear"));
    EXPECT_EQ(HVT_OK, layer.Beep("Cc"));
    EXPECT_EQ((std::vector<std::string>{"bB", "b:"}), sim.WaitCommands(2));
}

TEST_F(SerialPortTest, GarbageSplitReportsAndAFullBuffer) {
    ASSERT_EQ(HVT_OK, OpenAs("VELARION", "5.39"));
    sim.WaitCommands(kPlainSetup.size());
    Pump(1, 300);
    sim.Send("xyz\r");
    sim.Send("kA");
    EXPECT_TRUE(Pump(1, 300).empty());
    // The half report kA is still waiting for its end and is not counted as unknown.
    EXPECT_EQ(1, CountLogged(L"OvDev: Unknown packet\n"));
    // The garbage is logged as read: what follows it may have come in the same read,
    // whole or in part, or in a read of its own.
    EXPECT_TRUE(std::any_of(g_logs.begin(), g_logs.end(), [](const std::wstring& l) {
        // The line must begin with xyz and a CR, and must itself be a beginning of the whole text
        // sent. That admits xyz and the CR alone, or followed by k or kA.
        return l.rfind(L"xyz\r", 0) == 0 && std::wstring(L"xyz\rkA").rfind(l, 0) == 0;
    }));
    // Completes the waiting kA, which shows that the garbage before it did not take it along.
    sim.Send("00\r");
    std::vector<ZiHvtEvent> ev = Pump(1);
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(0x2u, ev[0].u.motion.buttonsCurrent);

    // A line noise burst longer than the receive buffer, without a report end: dropped
    // with a log line, and the device's next reports still arrive.
    sim.Send(std::string(1100, 'Z'));
    EXPECT_TRUE(Pump(1, 800).empty());
    EXPECT_TRUE(Logged(L"OvDevParse: 1024 bytes without a report end discarded\n"));
    // Of the 1100 bytes 1024 were dropped, so 76 are still buffered. This CR ends them as one
    // unknown report; without it they would swallow the key report that follows.
    sim.Send("\r");
    ASSERT_EQ("ok", sim.Request("keys 0 1 0"));
    ev = Pump(1);
    ASSERT_EQ(1u, ev.size());
    EXPECT_EQ(0x20u, ev[0].u.motion.buttonsCurrent);
}

TEST_F(SerialPortTest, ADeviceThatStopsAnsweringIsNotWaitedFor) {
    ASSERT_EQ(HVT_OK, OpenAs("VELARION", "5.39"));
    sim.WaitCommands(kPlainSetup.size());
    Pump(1, 300);
    sim.Send("dH00");                    // half a report, then silence
    const DWORD start = GetTickCount();
    ZiHvtEvent e;
    // Fifty calls within a second show that Parse takes what is there and returns, and does not
    // block until the other half comes.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(HVT_OK, layer.Parse(&e));
    EXPECT_LT(GetTickCount() - start, 1000u);
}

TEST_F(SerialPortTest, SilentDeviceFailsOpenAndFreesThePort) {
    // With no text given, the simulated device leaves the firmware requests below unanswered.
    ASSERT_EQ("ok", sim.Request("banner"));
    memset(&rec, 0, sizeof rec);
    wcscpy(rec.port, PortName().c_str());
    const DWORD start = GetTickCount();
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.Open(&rec));
    const DWORD took = GetTickCount() - start;
    // The lower limit shows that the eight requests are spread over time and not sent in one
    // burst; the upper one bounds how long a host is held up.
    EXPECT_GE(took, 7000u);
    EXPECT_LT(took, 20000u);
    EXPECT_TRUE(Logged(L"OvDev: Failed to get Tactimo firmware version - no device detected\n"));
    EXPECT_EQ(std::vector<std::string>(8, "vQ"), sim.Commands());   // eight firmware requests
    EXPECT_FALSE(PortHandleOpen(rec.serialHandle));
    ZiHvtEvent e;
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.Parse(&e));
}

TEST_F(SerialPortTest, PortThatDoesNotExistFailsAtOnce) {
    memset(&rec, 0, sizeof rec);
    wcscpy(rec.port, L"COM199:");
    const DWORD start = GetTickCount();
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.Open(&rec));
    // Far below the seven seconds a silent device takes, so the firmware requests are not gone
    // through when the port itself cannot be opened.
    EXPECT_LT(GetTickCount() - start, 2000u);
    EXPECT_TRUE(Logged(L"OvDev: Attempting to open Tactimo-type device on port COM199:\n"));
    ZiHvtEvent e;
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.Parse(&e));
}

TEST_F(SerialPortTest, InitAgainWhileOpenLetsThePortGo) {
    ASSERT_EQ(HVT_OK, OpenAs("VELARION", "5.49"));
    sim.WaitCommands(kPlainSetup.size());
    EndWait();
    static const wchar_t* line = L"KvoSrv.exe -com 47";
    // Init on an open layer succeeds and closes the device, so the handles in rec are no longer
    // valid afterwards.
    EXPECT_EQ(HVT_OK, layer.Init(&table, &version, &line));
    ZiHvtEvent e;
    EXPECT_EQ(HVT_DEVICE_NOT_OPEN, layer.Parse(&e));
    EXPECT_FALSE(PortHandleOpen(rec.serialHandle));
    // A serial port is opened for one owner at a time, so this would fail if Init had kept the old
    // handle.
    ASSERT_EQ(HVT_OK, OpenAs("VELARION", "5.49"));
}

TEST_F(SerialPortTest, ModelsNamesAndPictures) {
    tvt::RegistrySandbox sandbox;
    ASSERT_EQ(HVT_OK, OpenAs("ORBALON", "7.10"));
    char path[260];
    uint32_t len = sizeof path;
    // Asked before the home directory and the version are set, so the order matters: after the two
    // calls below the same question succeeds.
    EXPECT_EQ(1u, layer.GetDeviceImageFileName(path, &len));   // the settings library's answer
    ASSERT_EQ(0u, OvInitSetHomeDir(L"C:\\Tarnvik\\"));
    ASSERT_EQ(0u, OvInitSetVersion(L"5.9.2"));

    EXPECT_EQ(21, rec.type);
    EXPECT_EQ(12, rec.buttons);
    EXPECT_STREQ(L"Orbalon ORB5", rec.name);
    const char* names[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C"};
    char name[16];
    // Buttons are numbered from 1, so the 0 and 13 tried below lie just outside the range.
    for (uint32_t b = 1; b <= 12; ++b) {
        ASSERT_EQ(HVT_OK, layer.GetButtonName(b, name)) << b;
        EXPECT_STREQ(names[b - 1], name);
    }
    EXPECT_EQ(HVT_INVALID_ARGUMENT, layer.GetButtonName(0, name));
    EXPECT_EQ(HVT_INVALID_ARGUMENT, layer.GetButtonName(13, name));
    EXPECT_EQ(HVT_INVALID_ARGUMENT, layer.GetButtonName(1, nullptr));
    len = sizeof path;
    ASSERT_EQ(HVT_OK, layer.GetDeviceImageFileName(path, &len));
    EXPECT_STREQ("C:\\Tarnvik\\Images\\ORB5Image.BMP", path);
    // The length comes back as the number of bytes used, with the terminating NUL.
    EXPECT_EQ(strlen(path) + 1, len);
    // One byte too few, as the NUL has no room. The call must give back the needed size and leave
    // path as it was, because the check below measures path again.
    uint32_t shortLen = static_cast<uint32_t>(strlen(path));
    EXPECT_EQ(HVT_BUFFER_TOO_SMALL, layer.GetDeviceImageFileName(path, &shortLen));
    EXPECT_EQ(strlen(path) + 1, shortLen);
    uint32_t zero = 0;
    // A length of zero counts as a bad argument and not as a buffer that is too small.
    EXPECT_EQ(HVT_INVALID_ARGUMENT, layer.GetDeviceImageFileName(path, &zero));
    ASSERT_EQ(HVT_OK, layer.Close());

    ASSERT_EQ(HVT_OK, OpenAs("Draftel", "7.00"));
    EXPECT_EQ(20, rec.type);
    EXPECT_EQ(4, rec.buttons);
    // Button 1 is within the count of 4, but this model has no button names, so callers must be
    // ready for a refusal here.
    EXPECT_EQ(HVT_INVALID_ARGUMENT, layer.GetButtonName(1, name));
    // The length is both input and output. The earlier call left the shorter ORB5 size in it, and
    // the path of the general picture needs more room.
    len = sizeof path;
    ASSERT_EQ(HVT_OK, layer.GetDeviceImageFileName(path, &len));
    EXPECT_STREQ("C:\\Tarnvik\\Images\\UnknownKvoImage.BMP", path);
    ASSERT_EQ(HVT_OK, layer.Close());
}

}  // namespace
