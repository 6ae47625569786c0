// The plug-in module in the fake Maya on this thread, against the fake driver: its entry
// points and commands, the script procedures the device's events run, and what its
// commands send to the driver.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include "driverlog.h"
#include "fakedriver.h"
#include "fakemaya.h"
#include "kvoframework/kvodeviceinfo.h"
#include "uirecorder.h"

namespace {

using fwtest::Command;
using fwtest::Num;
using fwtest::Pack;
using fwtest::Packets;
using fwtest::Posted;
using fwtest::Set;
using fwtest::TextPacket;

// Kept in alphabetical order, because the tests compare it directly with the host's list and with
// sorted parts of its log.
const std::vector<std::string> kCommands = {"_KvoAssignButton", "_KvoButtonLabels",    "_KvoDeviceType",
                                            "_KvoHelp",         "_KvoMappingLabel",    "_KvoNumberOfButtons",
                                            "_KvoRunTimeCommand", "_KvoUnassignButton", "_KvoViewSet"};

std::wstring PluginPath() { return tvt::TestDir() + L"\\KvoMaya.mll"; }

size_t CountOf(const std::vector<std::string>& lines, const std::string& line)
{
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const std::string& l : lines)
        n += l == line;
    return n;
}

// The names a loaded module exports.
std::vector<std::string> ExportNames(HMODULE module)
{
    // A module handle is the address of the mapped image, so the relative addresses in its headers
    // need just this base added, with no translation through the section table.
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_NT_HEADERS* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::vector<std::string> names;
    // A module without exports has an empty directory, and its address must not be followed.
    if (dir.Size == 0)
        return names;
    const IMAGE_EXPORT_DIRECTORY* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    // The table holds 32-bit relative addresses in 64-bit modules too. Its names are in ascending
    // order, as the loader's binary search needs, so the result can be compared with a sorted
    // list.
    const DWORD* name = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.push_back(reinterpret_cast<const char*>(base + name[i]));
    return names;
}

// Gives the tests a fake driver of their own and the one shared fake host. A test first adds any
// driver settings it needs, then calls Start, runs script lines through the host and compares what
// the host executed or the driver received. Everything happens on the test's thread, so waiting
// has to pump messages.
class MayaPlugin : public ::testing::Test {
protected:
    MayaPlugin() : driver(L"maya_plugin"), host(fakemaya::Host::Get()) {}

    void SetUp() override
    {
        // Another driver window of this class could be found in place of the fake one, and the
        // tests would then watch the wrong driver.
        ASSERT_EQ(NULL, ::FindWindowW(L"VELARION_3D_CONTROLLER", NULL)) << "a driver window exists already";
        // The number in the key is the one that assignments carry: "Render" is function.3, so
        // giving it to button 5 is expected as Pack(3, 5).
        driver.Set(L"functions", 3);
        driver.Set(L"function.1", L"-5,Fit");
        driver.Set(L"function.2", L"-9,Panel");
        driver.Set(L"function.3", L"-12,Render");
    }
    void TearDown() override { host.Close(); }

    // The host with its windows, the driver and the plug-in, once the plug-in was told the
    // device.
    void Start()
    {
        // The windows must exist before the plug-in loads, since its Start looks for them once. A
        // failed ASSERT here leaves just this helper, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(host.Open());
        ASSERT_TRUE(driver.Start());
        ASSERT_TRUE(host.Load(PluginPath()));
        // Loading returns before the device is known; this procedure is the sign that queries and
        // assignments can be tested.
        ASSERT_TRUE(WaitExecuted("_KvoOnDeviceChanged", 10000)) << Dump();
        client = host.DummyWindow();
    }

    bool WaitExecuted(const std::string& text, DWORD timeoutMs = 5000)
    {
        // Pumping lets the device's messages reach the plug-in on this thread; a plain sleep would
        // hold back the very event waited for.
        return host.Pump(timeoutMs, [&] { return CountOf(host.Executed(), text) > 0; });
    }
    bool WaitInbound(const std::string& line, DWORD timeoutMs = 5000)
    {
        return host.Pump(timeoutMs, [&] { return tvt::HasLine(driver.Inbound(), line); });
    }
    // What the driver received after `from`, once `count` more came and a little longer.
    std::vector<std::string> Received(size_t from, size_t count)
    {
        // The first wait ends as soon as enough lines came, the second gives surplus ones time to
        // show up, so a message sent twice fails the comparison. With a count of 0 the first wait
        // is over at once.
        host.Pump(5000, [&] { return driver.Inbound().size() >= from + count; });
        host.Pump(200);
        std::vector<std::string> in = driver.Inbound();
        // The clamp keeps the start within the list should it be shorter than `from`.
        return std::vector<std::string>(in.begin() + std::min(from, in.size()), in.end());
    }
    std::string Dump()
    {
        std::string s = "host:";
        for (const std::string& l : host.Log())
            s += "\n  " + l;
        s += "\ndriver:";
        for (const std::string& l : driver.Log())
            s += "\n  " + l;
        return s;
    }

    FakeDriver driver;
    fakemaya::Host& host;
    // The window to which the expected text packets are addressed. Start fills it in, so
    // expectations that use it must be built after that call.
    HWND client = NULL;
};

// Follows one module through load, a second initialize without an unload, and unload. The host's
// log shows the order of registrations, the driver's log the end of the device connection.
TEST_F(MayaPlugin, EntryPointsRegisterTheCommandsAndASecondInitializeReplacesTheObject)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(kCommands, host.Commands());
    // Undecorated, nothing of the libraries inside; the 64-bit test build also exports the
    // installer of its seams.
#ifdef _WIN64
    EXPECT_EQ((std::vector<std::string>{"UiSeamsInstall", "initializePlugin", "uninitializePlugin"}),
              ExportNames(host.Module()));
#else
    // The order is that of the module's export table, not of the source.
    EXPECT_EQ((std::vector<std::string>{"initializePlugin", "uninitializePlugin"}), ExportNames(host.Module()));
#endif
    std::vector<std::string> log = host.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("plugin Marovin 1.0 Any", log[0]);
    // the dummy window is the client: subclassed, registered with the driver
    EXPECT_TRUE(tvt::HasLine(driver.Inbound(), Command(27695, (LONG_PTR)client)));
    EXPECT_TRUE(tvt::HasLine(driver.Inbound(), Command(27706, (LONG_PTR)client)));

    // again: the old object's commands go, the device is closed and opened anew
    const std::string ended = Command(27695, (LONG_PTR)driver.Window());
    // The driver's log keeps growing through the test and may hold this line already, so a later,
    // higher count is the proof, not its mere presence.
    const size_t ends = CountOf(driver.Inbound(), ended);
    const size_t before = host.Log().size();
    host.ClearExecuted();
    // Calls the entry point again while the first object still exists, which sends DropObject
    // through its full path before the new Start.
    ASSERT_TRUE(host.Initialize());
    log = host.Log();
    // The expected block is 20 lines: the plug-in line, nine deregistrations, nine registrations
    // and the result. Deregistering must come first, as the names are the same.
    std::vector<std::string> expected = {"plugin Marovin 1.0 Any"};
    for (const std::string& c : kCommands)
        expected.push_back("deregister " + c);
    for (const std::string& c : kCommands)
        expected.push_back("register " + c);
    expected.push_back("initializePlugin 0");
    std::vector<std::string> got(log.begin() + before, log.end());
    // The size has to be right before sorting: the sorted ranges start at 1 and 10 and are nine
    // long, and a shorter log would be overrun.
    ASSERT_EQ(expected.size(), got.size()) << Dump();
    // (each block in any order)
    for (size_t from : {(size_t)1, 1 + kCommands.size()})
        std::sort(got.begin() + from, got.begin() + from + kCommands.size());
    EXPECT_EQ(expected, got);
    EXPECT_GT(CountOf(driver.Inbound(), ended), ends);
    ASSERT_TRUE(WaitExecuted("_KvoOnDeviceChanged", 10000)) << Dump();
    // An answer with the device's type shows that the new object, not just the new commands, is
    // connected.
    EXPECT_EQ("ok 29", host.Run("_KvoDeviceType"));

    // unloaded: no commands, the registration ends
    const size_t ends2 = CountOf(driver.Inbound(), ended);
    host.Unload();
    EXPECT_TRUE(host.Commands().empty());
    EXPECT_TRUE(tvt::HasLine(host.Log(), "plugin Unknown Unknown Any"));
    // The driver may get the message after Unload has returned, so the count is waited for.
    EXPECT_TRUE(host.Pump(3000, [&] { return CountOf(driver.Inbound(), ended) > ends2; }));
}

// Covers the window search in Start: first with nothing to find, then with a main window of its
// own and a dummy window that belongs to another process.
TEST_F(MayaPlugin, WithNeitherAHostWindowNorTheDummyTheDeviceDoesNotOpen)
{
    // The driver runs in both halves, so a device that stays closed is due to the missing windows
    // and not to a missing driver.
    ASSERT_TRUE(driver.Start());
    // A thread of its own, without windows.
    std::vector<std::string> commands = {"none"};
    std::string client;
    std::thread bare([&] {
        fakemaya::Host& h = fakemaya::Host::Get();
        // Neither window is made. HostWindow asks about the calling thread's windows, so a fresh
        // thread has none to offer whatever the test's main thread owns.
        h.Open(false, false);
        if (h.Load(PluginPath()))
            commands = h.Commands();
        // Gives a late registration time to reach the driver before its log is checked.
        h.Pump(2500);
        h.Close();
    });
    // The thread writes `commands`, so it has to end before the list is read. The starting entry
    // "none" survives a failed load and makes the next check fail.
    bare.join();
    EXPECT_TRUE(commands.empty());
    for (const std::string& l : driver.Inbound())
        EXPECT_EQ(std::string::npos, l.find("CommandEvent 27707")) << l;

    // With the host's window alone: a window of the plug-in under it is the client, also
    // while another Maya has its dummy window.
    tvt::Process other;
    // The second process must show its dummy window before the plug-in loads, otherwise the search
    // would have nothing foreign to pass over. The loop below looks up to 100 times, 50 ms apart,
    // about five seconds.
    ASSERT_TRUE(other.Start(tvt::Quote(tvt::TestDir() + L"\\fakemaya.exe") + L" -windows"));
    HWND foreign = NULL;
    for (int i = 0; i < 100 && foreign == NULL; ++i, Sleep(50))
        foreign = ::FindWindowW(NULL, L"TVelarionDeviceDummy");
    ASSERT_NE((HWND)NULL, foreign);
    ASSERT_TRUE(host.Open(true, false));
    ASSERT_TRUE(host.Load(PluginPath()));
    EXPECT_EQ(kCommands, host.Commands());
    ASSERT_TRUE(WaitExecuted("_KvoOnDeviceChanged", 10000)) << Dump();
    const std::string answer = driver.Command("client");
    // The answer starts with "ok " and goes on with the window handle as a decimal number, hence
    // the three characters skipped.
    const HWND registered = (HWND)(LONG_PTR)atoll(answer.substr(3).c_str());
    // The registered window is a new one below the main window; neither the main window itself nor
    // the foreign dummy would pass.
    EXPECT_EQ(host.MainWindow(), ::GetParent(registered)) << answer;
    other.Kill();
}

// Runs a script line and checks both ways in which an assignment reaches the driver: a posted
// message with function and button, and a text packet with the label.
TEST_F(MayaPlugin, AssignmentsGoAsLabelsOrDriverFunctions)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case {
        std::string line;
        // The two kinds are compared separately, so their order relative to each other is not
        // tested.
        std::vector<std::string> posted, packets;
    };
    // Pack takes the function first and the button second. Function 0 goes with a label of the
    // plug-in's own, a driver function goes with an empty text: "VelarionRender" is sent as 0 and
    // "Render" because its lookup is skipped, plain "Render" as 3 and "".
    const Case cases[] = {
        // a prefix dropped, split: the label with the lookup skipped
        {"_KvoAssignButton 3 VelarionFitView", {Set(6, Pack(0, 3))}, {TextPacket(client, 8, 3, "Fit View")}},
        {"_KvoAssignButton 4 xMyCommand", {Set(6, Pack(0, 4))}, {TextPacket(client, 8, 4, "My Command")}},
        {"_KvoAssignButton 6 VelarionRender", {Set(6, Pack(0, 6))}, {TextPacket(client, 8, 6, "Render")}},
        // one word as it is: the driver's function of that name
        {"_KvoAssignButton 5 Render", {Set(6, Pack(3, 5))}, {TextPacket(client, 8, 5, "")}},
        {"_KvoAssignButton 7 Orbit", {Set(6, Pack(0, 7))}, {TextPacket(client, 8, 7, "Orbit")}},
        // a text with a blank: unchanged (trimmed), with the lookup
        {"_KvoAssignButton 8 \"  Fit ViewAll \"", {Set(6, Pack(0, 8))}, {TextPacket(client, 8, 8, "Fit ViewAll")}},
        // no function: -1, which also takes the name away
        {"_KvoUnassignButton 3", {Set(6, Pack(-1, 3))}, {TextPacket(client, 8, 3, "")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Taken before the command runs, so that lines from earlier cases are left out.
        const size_t before = driver.Inbound().size();
        EXPECT_EQ("ok 1", host.Run(c.line));
        const std::vector<std::string> in = Received(before, c.posted.size() + c.packets.size());
        EXPECT_EQ(c.posted, Posted(in));
        EXPECT_EQ(c.packets, Packets(in));
    }
    // a button the device does not have; words that do not fit the syntax
    EXPECT_EQ("ok 0", host.Run("_KvoAssignButton 22 Render"));
    EXPECT_EQ("ok 0", host.Run("_KvoUnassignButton 22"));
    // Bad syntax makes the command itself fail, while a button the device lacks is a successful
    // command with the result 0; scripts can tell the two apart.
    EXPECT_EQ(0, host.Run("_KvoAssignButton x Render").compare(0, 6, "error "));
    EXPECT_EQ(0, host.Run("_KvoAssignButton 3").compare(0, 6, "error "));
    EXPECT_EQ(0, host.Run("_KvoUnassignButton").compare(0, 6, "error "));
}

// Checks the split of a mapping's name on its way to the driver and that an unchanged line causes
// no traffic.
TEST_F(MayaPlugin, AMappingLabelGoesAsTheInfoLine)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const struct {
        const char* line;
        const char* sent;
    } cases[] = {
        {"_KvoMappingLabel MyMapping2", "My Mapping 2"},
        {"_KvoMappingLabel Mapping2Top", "Mapping 2Top"},
        {"_KvoMappingLabel \" My mapping2 \"", "My mapping2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t before = driver.Inbound().size();
        EXPECT_EQ("ok 1", host.Run(c.line));
        // The packet carries -1 where a button's label carries the button number.
        EXPECT_EQ((std::vector<std::string>{TextPacket(client, 13, -1, c.sent)}), Packets(Received(before, 1)));
    }
    // the same text again is not sent again
    const size_t before = driver.Inbound().size();
    // The argument differs from the last one by its outer blanks, which trimming removes, so the
    // line is the same; the command still answers 1.
    EXPECT_EQ("ok 1", host.Run("_KvoMappingLabel \"My mapping2\""));
    EXPECT_TRUE(Received(before, 0).empty());
}

// Drives events from the driver's side and compares the exact script texts, from button presses
// through motion to changed assignments.
TEST_F(MayaPlugin, ButtonsMotionAndTheDriversAssignmentsRunTheirProcedures)
{
    // This name holds both characters that MelQuoted escapes.
    driver.Set(L"function.4", L"-14,Say \"Hi\" \\now");
    // With its 240 letters the sync call for button 2 comes to 271 characters, more than the 259
    // that RunMel can run.
    driver.Set(L"function.5", L"-15," + std::wstring(240, L'n'));
    // Replaces the count of 3 from SetUp; it has to be set before Start brings driver and plug-in
    // together.
    driver.Set(L"functions", 5);
    ASSERT_NO_FATAL_FAILURE(Start());
    const struct {
        const char* command;
        const char* runs;
    } buttons[] = {
        {"press 16", "_KvoOnTogglePanel 1"},         {"release 16", "_KvoOnTogglePanel 0"},
        {"press 30", "_KvoOnTogglePanel 1"},         {"press 17", "_KvoOnIncreaseSensitivity 1"},
        {"press 18", "_KvoOnDecreaseSensitivity 1"}, {"press 19", "_KvoOnDominant 1"},
        {"release 19", "_KvoOnDominant 0"},          {"press 20", "_KvoOn3DLock 1"},
        {"press 21", "_KvoOnCycleMapping 1"},        {"release 31", "_KvoOnFitView 0"},
        {"press 5", "_KvoOnButtonEvent 5 1"},        {"release 5", "_KvoOnButtonEvent 5 0"},
        {"press 15", "_KvoOnButtonEvent 15 1"},      {"post ButtonPressEvent 0 0", nullptr},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.command);
        host.ClearExecuted();
        ASSERT_EQ("ok", driver.Command(b.command));
        // A case that expects a call stops waiting at the first one. Where nothing may run, the
        // whole 300 ms pass, since silence can be shown only by waiting.
        host.Pump(b.runs ? 3000 : 300, [&] { return !host.Executed().empty(); });
        EXPECT_EQ(b.runs ? std::vector<std::string>{b.runs} : std::vector<std::string>(), host.Executed());
    }

    // motion with the base scale 1/384 and the factors 0.5; the return to rest gives zeros
    host.ClearExecuted();
    // Per axis the result is value / 384 * 0.5: 384 gives 0.5, -192 gives -0.25 and 768 gives 1.0.
    ASSERT_EQ("ok", driver.Command("motion 384 -192 96 0 768 -384"));
    ASSERT_TRUE(host.Pump(3000, [&] { return !host.Executed().empty(); }));
    // Sent after the first call has been seen, so the two motions cannot be merged into one.
    ASSERT_EQ("ok", driver.Command("motion 0 0 0 0 0 0"));
    ASSERT_TRUE(host.Pump(3000, [&] { return host.Executed().size() >= 2; }));
    EXPECT_EQ((std::vector<std::string>{
                  "_KvoOnMotionEvent 0.500000 -0.250000 0.125000 0.000000 1.000000 -0.500000",
                  "_KvoOnMotionEvent 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000"}),
              host.Executed());

    // the driver's reports of button functions, once the device keeps assignments
    ASSERT_EQ("ok 1", host.Run("_KvoAssignButton 6 Orbit"));
    // The packed value names the function by its driver number and then the button: Pack(2, 4) is
    // "Panel" on button 4.
    const struct {
        long long lParam;
        const char* runs;   // nullptr: nothing
    } reports[] = {
        {Pack(2, 4), "_KvoOnSyncButtonAssignment 4 \"Panel\""},
        {Pack(4, 3), "_KvoOnSyncButtonAssignment 3 \"Say \\\"Hi\\\" \\\\now\""},   // escaped
        {Pack(0, 2), "_KvoOnSyncButtonAssignment 2 \"\""},                         // a filler loses its function
        {Pack(5, 2), nullptr},                                                    // too long for the buffer
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.lParam);
        host.ClearExecuted();
        // Uses the same 6 under which the plug-in's own assignments go out, here in the other
        // direction.
        ASSERT_EQ("ok", driver.Command("sync 6 " + Num(r.lParam)));
        host.Pump(r.runs ? 3000 : 400, [&] { return !host.Executed().empty(); });
        EXPECT_EQ(r.runs ? std::vector<std::string>{r.runs} : std::vector<std::string>(), host.Executed());
    }
}

// Compares full result texts of the query commands, with and without their flags.
TEST_F(MayaPlugin, QueriesOfTheDevice)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The expected labels come from the framework's own table for type 29, the type the fake
    // driver's device reports, so they need no copy here.
    CKvoDeviceInfo info;
    info.SetType(29);
    _Kvo::CStringList names;
    ASSERT_TRUE(info.GetButtonNames(names));
    std::string labels = "ok {";
    for (int i = 0; i < names.GetCount(); ++i)
        labels += std::string(i ? ", " : "") + "\"" + (const char*)names[i] + "\"";
    labels += "}";
    // The type and the button count are answered with or without the query flag. The labels need
    // it, and the function list needs both the query and the array flag; otherwise the command
    // succeeds with an empty result.
    const struct {
        const char* line;
        std::string result;
    } cases[] = {
        {"_KvoButtonLabels -q", labels},
        {"_KvoButtonLabels -query", labels},
        {"_KvoButtonLabels", "ok"},
        {"_KvoDeviceType", "ok 29"},
        {"_KvoDeviceType -q", "ok 29"},
        {"_KvoNumberOfButtons", "ok 15"},
        {"_KvoNumberOfButtons -q", "ok 15"},
        {"_KvoRunTimeCommand -q -ca", "ok {\"Fit\", \"Panel\", \"Render\"}"},
        {"_KvoRunTimeCommand -q -commandArray", "ok {\"Fit\", \"Panel\", \"Render\"}"},
        {"_KvoRunTimeCommand -ca", "ok"},
        {"_KvoRunTimeCommand -q", "ok"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, host.Run(c.line)) << c.line;
    // Ties the label list to the number that _KvoNumberOfButtons gives, which also rules out an
    // empty list on both sides of the comparison.
    EXPECT_EQ(15, names.GetCount());
    EXPECT_EQ(0, host.Run("_KvoDeviceType 3").compare(0, 6, "error "));
}

// The executed texts show the whole calculation: two camera queries, then one edit with the new
// position and up vector.
TEST_F(MayaPlugin, ViewSetPutsTheCameraOnAnAxisOfItsCentreOfInterest)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Centre (1, 2, 3) and distance 10: the top view adds 10 to y for 12, the right side gives x =
    // 11, the left x = -9 and the front z = 13. Without a flag nothing is added and the up vector
    // is zero.
    host.Answer("camera -q -wci cam1", "1 2 3");
    host.Answer("camera -q -coi cam1", "10");
    host.Answer("camera -q -wci gone", "fail");
    host.Answer("camera -q -wci flat", "4 5 6");
    // Here the first query works and the second fails, so the edit must not follow.
    host.Answer("camera -q -coi flat", "fail");
    const struct {
        const char* line;
        std::vector<std::string> runs;
    } cases[] = {
        {"_KvoViewSet -t cam1",
         {"camera -q -wci cam1", "camera -q -coi cam1",
          "camera -e -p 1.000000 12.000000 3.000000 -wup 0.000000 0.000000 -1.000000 cam1"}},
        {"_KvoViewSet -rightSide cam1",
         {"camera -q -wci cam1", "camera -q -coi cam1",
          "camera -e -p 11.000000 2.000000 3.000000 -wup 0.000000 1.000000 0.000000 cam1"}},
        {"_KvoViewSet -ls cam1",
         {"camera -q -wci cam1", "camera -q -coi cam1",
          "camera -e -p -9.000000 2.000000 3.000000 -wup 0.000000 1.000000 0.000000 cam1"}},
        {"_KvoViewSet -front cam1",
         {"camera -q -wci cam1", "camera -q -coi cam1",
          "camera -e -p 1.000000 2.000000 13.000000 -wup 0.000000 1.000000 0.000000 cam1"}},
        {"_KvoViewSet cam1",
         {"camera -q -wci cam1", "camera -q -coi cam1",
          "camera -e -p 1.000000 2.000000 3.000000 -wup 0.000000 0.000000 0.000000 cam1"}},
        // the first flag in this order wins
        {"_KvoViewSet -f -t cam1",
         {"camera -q -wci cam1", "camera -q -coi cam1",
          "camera -e -p 1.000000 12.000000 3.000000 -wup 0.000000 0.000000 -1.000000 cam1"}},
        // a failing query ends it
        {"_KvoViewSet -t gone", {"camera -q -wci gone"}},
        {"_KvoViewSet -t flat", {"camera -q -wci flat", "camera -q -coi flat"}},
        // not exactly one camera
        {"_KvoViewSet -t", {}},
        {"_KvoViewSet -t cam1 cam2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        host.ClearExecuted();
        const std::string result = host.Run(c.line);
        // Three executed lines mean the edit was reached, so the count decides whether "ok" or
        // "error" is expected; 2 and 5 are the lengths of those words.
        EXPECT_EQ(c.runs.size() == 3 ? "ok" : "error", result.substr(0, c.runs.size() == 3 ? 2 : 5));
        EXPECT_EQ(c.runs, host.Executed());
    }
}

// Checks the arguments of the shell call and how its outcome becomes the command's result.
TEST_F(MayaPlugin, HelpOpensTheFileThroughTheShell)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    uirecord::UiRecorder ui;
    // The recorder has to be inside the plug-in module before the command runs, or the call would
    // reach the real shell.
    ASSERT_TRUE(ui.InstallInto(host.Module()));
    // Escaping happens twice: four backslashes in this source are two in the script line and one
    // in the path that arrives.
    EXPECT_EQ("ok 1", host.Run("_KvoHelp \"C:\\\\Maya Help\\\\kvo.chm\""));
    // ShellExecute reports success with a value above 32, so 2 must turn into the result 0.
    ui.shellAnswer = reinterpret_cast<HINSTANCE>(2);   // file not found
    EXPECT_EQ("ok 0", host.Run("_KvoHelp kvo.chm"));
    // Both calls must be recorded, the failed one too, before the first is looked at.
    ASSERT_EQ(2u, ui.ShellCalls().size());
    const uirecord::ShellCall& call = ui.ShellCalls()[0];
    EXPECT_EQ(::GetDesktopWindow(), call.owner);
    EXPECT_EQ(L"open", call.verb);
    EXPECT_EQ(L"C:\\Maya Help\\kvo.chm", call.file);
    EXPECT_EQ(SW_SHOWNORMAL, call.show);
}

}  // namespace
