// The device simulator: devices from the environment, the device side seen by a layer,
// and control over its pipe from this and from another process.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <thread>
#include "simdevice.h"
#include "simreports.h"
#include "tvtest.h"

namespace {

// Remote and the command lines in the last test both name this pipe, so both ways in reach the
// simulator loaded in this process.
const wchar_t kPipe[] = L"\\\\.\\pipe\\tvsim-selftest";

// Sends one command over the pipe and hands back the answer text. A failed call gives a string
// that starts with "<unreachable", which matches neither the "ok" nor the "error" prefix, so a
// dead pipe can't pass for a refused command.
std::string Remote(const std::string& command) {
    char answer[4096];
    if (!SimDevRemoteCommand(kPipe, command.c_str(), answer, sizeof(answer), 5000))
        return "<unreachable " + std::to_string(GetLastError()) + ">";
    return answer;
}

// Reads the number after "ok ", so "ok 3" gives 3. An answer with another prefix gives 0, which is
// why callers assert an id above 0 before using it.
int IdOf(const std::string& answer) { return answer.rfind("ok ", 0) == 0 ? atoi(answer.c_str() + 3) : 0; }

std::wstring PathOf(int id) {
    wchar_t path[260];
    return SimDevPath(id, path, 260) ? path : L"";
}

// Runs first: the devices named in the environment are plugged at load time.
TEST(SimDevice, DevicesFromTheEnvironment) {
    // An entry is id:vendor:product:version in hex. The other tests begin with SimDevClear, so
    // this list has to be checked before they run.
    EXPECT_EQ(Remote("list"), "ok 1:046D:C621:0150 2:0672:5000:0100");
    int handle = SimDevOpen(PathOf(2).c_str());
    ASSERT_NE(handle, 0);
    SimDeviceSpec spec;
    ASSERT_TRUE(SimDevGetSpec(handle, &spec));
    EXPECT_EQ(spec.vendorId, 0x0672);
    EXPECT_EQ(spec.productId, 0x5000);
    EXPECT_EQ(spec.usagePage, 1);
    EXPECT_EQ(spec.usage, 8);
    // 0x5000 is not among the products that send combined reports, so its length is 7 whatever the
    // version.
    EXPECT_EQ(spec.inputReportLength, 7);
    SimDevClose(handle);
}

TEST(SimDevice, ReadsQueuedReportsAndEndsOnStopOrUnplug) {
    SimDevClear();
    // The numbers are hex in either letter case: 150 is version 0x0150, which is below 0x0200 and
    // so selects the combined layout for C603.
    int id = IdOf(Remote("plug 46d c603 150"));
    ASSERT_GT(id, 0);
    int ids[4];
    ASSERT_EQ(SimDevList(ids, 4), 1);
    EXPECT_EQ(ids[0], id);
    int handle = SimDevOpen(PathOf(id).c_str());
    ASSERT_NE(handle, 0);
    SimDeviceSpec spec;
    ASSERT_TRUE(SimDevGetSpec(handle, &spec));
    EXPECT_EQ(spec.inputReportLength, 15);   // the combined layout of firmware 1.50

    // Word 0x101 puts 0x01 in byte 1 and 0x01 in byte 2. The six axes follow from byte 3, low byte
    // first, which fills 15 bytes.
    auto report = simdev::Combined(0xC603, 0x101, 1, 2, 3, 4, 5, 6);
    ASSERT_EQ(SimDevQueueInput(id, report.data(), (uint32_t)report.size()), 0);
    uint8_t buffer[32];
    uint32_t got = 0;
    // A manual-reset event stays set after it has ended a read, so it must be reset below before
    // the failing and unplugged reads are tried.
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_EQ(SimDevRead(handle, buffer, sizeof(buffer), &got, stop), SIMDEV_READ_OK);
    ASSERT_EQ(got, 15u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + got), report);

    // Nothing queued: the read waits until the stop event.
    std::thread stopper([&] { Sleep(50); SetEvent(stop); });
    EXPECT_EQ(SimDevRead(handle, buffer, sizeof(buffer), &got, stop), SIMDEV_READ_STOPPED);
    stopper.join();
    ResetEvent(stop);

    // A failing read, then the device goes: pending and later reads end "gone".
    SimDevFailReads(id, 1);
    EXPECT_EQ(SimDevRead(handle, buffer, sizeof(buffer), &got, stop), SIMDEV_READ_FAILED);
    // The short sleep lets the read below start waiting first, so the unplug has to wake a pending
    // read.
    std::thread unplug([&] { Sleep(50); SimDevUnplug(id); });
    EXPECT_EQ(SimDevRead(handle, buffer, sizeof(buffer), &got, stop), SIMDEV_READ_GONE);
    unplug.join();
    // The path no longer opens once the device is gone, but the earlier handle is still held and
    // has to be closed.
    EXPECT_EQ(SimDevOpen(PathOf(id).c_str()), 0);
    EXPECT_EQ(SimDevList(nullptr, 0), 0);
    SimDevClose(handle);
    CloseHandle(stop);
}

TEST(SimDevice, OpenFailuresAndRecordedReports) {
    SimDevClear();
    int id = IdOf(Remote("plug 46D C621 150"));
    ASSERT_GT(id, 0);
    std::wstring path = PathOf(id);
    // The count covers the next two opens; the third succeeds, and only that one shows up as an
    // open handle.
    EXPECT_EQ(Remote("failopen " + std::to_string(id) + " 2"), "ok");
    EXPECT_EQ(SimDevOpen(path.c_str()), 0);
    EXPECT_EQ(SimDevOpen(path.c_str()), 0);
    int handle = SimDevOpen(path.c_str());
    ASSERT_NE(handle, 0);
    EXPECT_EQ(SimDevOpenHandles(id), 1);

    // Feature and output reports are recorded in separate lists. The same feature report sent
    // twice is kept twice, not merged.
    const uint8_t beep[] = {5, 11};
    const uint8_t leds[] = {4, 7};
    EXPECT_TRUE(SimDevSetFeature(handle, beep, 2));
    EXPECT_TRUE(SimDevSetFeature(handle, beep, 2));
    EXPECT_TRUE(SimDevWriteOutput(handle, leds, 2));
    EXPECT_EQ(SimDevFeatureCount(id), 2);
    EXPECT_EQ(SimDevOutputCount(id), 1);
    uint8_t out[4] = {};
    EXPECT_EQ(SimDevOutputReport(id, 0, out, sizeof(out)), 2);
    EXPECT_EQ(out[1], 7);
    // Two feature reports hold indexes 0 and 1, so index 2 is past the end and gives -1 instead of
    // a length.
    EXPECT_EQ(SimDevFeatureReport(id, 2, out, sizeof(out)), -1);
    EXPECT_EQ(Remote("features " + std::to_string(id)), "ok 050B 050B");
    EXPECT_EQ(Remote("outputs " + std::to_string(id)), "ok 0407");
    SimDevClose(handle);
    EXPECT_EQ(SimDevOpenHandles(id), 0);
}

// The display reports draw the screen the device would show; others leave it alone.
TEST(SimDevice, DisplayReportsDrawTheScreen) {
    SimDevClear();
    int id = IdOf(Remote("plug 46D C625 310"));
    ASSERT_GT(id, 0);
    int handle = SimDevOpen(PathOf(id).c_str());
    ASSERT_NE(handle, 0);
    EXPECT_EQ(SimDevScreenMode(id), -1);
    EXPECT_EQ(Remote("display " + std::to_string(id)), "ok -1 0");
    // The position carries on from one report to the next: report 14 writes 2 + 3 columns from
    // column 10, so report 13 starts at column 15. A run with count 0 writes nothing.
    const std::vector<std::vector<uint8_t>> reports = {
        {16, 0}, {15, 255},
        {12, 2, 10, 0}, {14, 2, 0x01, 3, 0xFF, 0, 0},     // page 2: columns 10-11 row 16, 12-14 rows 16-23
        {13, 0x80, 0, 0, 0, 0, 0, 0x03},                  // columns 15-21: row 23 at 15, rows 16-17 at 21
        {12, 7, 238, 0}, {13, 0x80, 0x80, 1, 1, 1, 1, 1}, // beyond column 239 is lost, no wrap
        {6, 3}, {12, 0}, {13, 1, 2}, {14, 9, 1},          // not display reports, or too short
        {15, 255},
    };
    // SimDevSetFeature succeeds for the short and foreign reports too, so its result doesn't tell
    // whether the screen changed.
    for (const auto& r : reports) ASSERT_TRUE(SimDevSetFeature(handle, r.data(), (uint32_t)r.size()));
    const int white[][2] = {{10, 16}, {11, 16}, {12, 16}, {12, 23}, {14, 20}, {15, 23}, {21, 16}, {21, 17},
                            {238, 63}, {239, 63}};
    int count = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 240; ++x) count += SimDevScreenPixel(id, x, y);
    // The terms are columns 10-11, the three full columns 12-14, column 15, column 21, and columns
    // 238-239. The exact total catches stray pixels that the spot checks below would miss.
    EXPECT_EQ(count, 2 + 3 * 8 + 1 + 2 + 2);
    for (auto& p : white) EXPECT_EQ(SimDevScreenPixel(id, p[0], p[1]), 1) << p[0] << "," << p[1];
    EXPECT_EQ(SimDevScreenPixel(id, 0, 0), 0);
    EXPECT_EQ(SimDevScreenPixel(id, 240, 0), -1);
    EXPECT_EQ(SimDevScreenPixel(id, 0, 64), -1);
    EXPECT_EQ(SimDevScreenPixel(999, 0, 0), -1);
    EXPECT_EQ(SimDevScreenMode(id), 0);
    EXPECT_EQ(SimDevScreenCommits(id), 2);

    uint8_t pages[1920];
    ASSERT_EQ(SimDevScreenPages(id, pages, sizeof pages), 1920);
    EXPECT_EQ(pages[2 * 240 + 12], 0xFF);
    std::string screen = Remote("screen " + std::to_string(id));
    // The answer is "ok " and then two hex digits for each of the 8 * 240 = 1920 page bytes.
    ASSERT_EQ(screen.size(), 3u + 3840);
    // Page 2, column 10 is byte 490, so its digits start at 3 + 980. Ten digits cover columns 10
    // to 14.
    EXPECT_EQ(screen.substr(3 + 2 * (2 * 240 + 10), 10), "0101FFFFFF");
    EXPECT_EQ(Remote("display " + std::to_string(id)), "ok 0 2");
    EXPECT_EQ(Remote("screen 999").rfind("error", 0), 0u);

    // Plugged in again, the device starts blank.
    ASSERT_EQ(SimDevUnplug(id), 0);
    // The id and the old handle are kept across the replug; pixel (12, 16), white before, must now
    // read black.
    ASSERT_EQ(SimDevReplug(id), 0);
    EXPECT_EQ(SimDevScreenPixel(id, 12, 16), 0);
    SimDevClose(handle);
}

TEST(SimDevice, BadCommandsGetErrors) {
    SimDevClear();
    int id = IdOf(Remote("plug 46D C621 150"));
    ASSERT_GT(id, 0);
    // Covers missing and surplus arguments, an id wider than 16 bits, negative numbers, unknown
    // devices, odd digit counts and non-hex digits. "input" takes a single report, so two of them
    // are an error as well.
    const char* bad[] = {
        "", "   ", "frobnicate", "plug", "plug 46D", "plug zz C621 150", "plug 46D C621 150 1 8 7 9",
        "plug 12345 C621 150", "plug -1 C621 150", "unplug", "unplug x", "unplug 999",
        "input 1", "input 1 ABC", "input 1 GG", "input 999 00", "input 1 00 11", "failopen 1", "failopen 1 x",
        "features 999", "pending -3",
    };
    for (const char* command : bad) { std::string a = Remote(command); EXPECT_EQ(a.rfind("error", 0), 0u) << "'" << command << "' -> " << a; }
    // 6000 digits would be a 3000-byte report; the command must be answered with an error and
    // leave the pipe working.
    std::string huge = "input 1 " + std::string(6000, '0');
    EXPECT_EQ(Remote(huge).rfind("error", 0), 0u);
    // The pipe still serves, and nothing was queued by the bad commands.
    EXPECT_EQ(Remote("pending " + std::to_string(id)), "ok 0");
    char answer[8];
    SimDevCommand("list", answer, sizeof(answer));   // a short answer buffer cuts the text
    // Eight chars hold seven of text and the terminating zero.
    EXPECT_EQ(std::string(answer).size(), 7u);
}

// A burst of reports queued with one command reaches the reader in order; one bad
// report in the burst queues none of them.
TEST(SimDevice, SeveralReportsQueuedAtOnce) {
    SimDevClear();
    int id = IdOf(Remote("plug 46D C623 100"));
    ASSERT_GT(id, 0);
    std::string name = std::to_string(id);
    // The first report is valid, yet the pending count below stays 0: the whole command has to
    // parse before anything is queued.
    EXPECT_EQ(Remote("inputs " + name + " 01 zz 03").rfind("error", 0), 0u);
    EXPECT_EQ(Remote("inputs " + name).rfind("error", 0), 0u);
    EXPECT_EQ(Remote("pending " + name), "ok 0");
    EXPECT_EQ(Remote("inputs " + name + " 0101 0202 0303"), "ok");
    EXPECT_EQ(Remote("pending " + name), "ok 3");
    int handle = SimDevOpen(PathOf(id).c_str());
    ASSERT_NE(handle, 0);
    for (uint8_t expected = 1; expected <= 3; ++expected) {
        uint8_t buffer[8] = {};
        uint32_t got = 0;
        // One read returns one report, even though the buffer has room for more. No stop event is
        // needed because three reports are already queued.
        ASSERT_EQ(SimDevRead(handle, buffer, sizeof buffer, &got, nullptr), SIMDEV_READ_OK);
        EXPECT_EQ(got, 2u);
        EXPECT_EQ(buffer[0], expected);
        EXPECT_EQ(buffer[1], expected);
    }
    SimDevClose(handle);
}

// Another process drives this one's simulator over the pipe.
TEST(SimDevice, ControlledFromAnotherProcess) {
    SimDevClear();
    std::wstring ctl = tvt::Quote(tvt::TestDir() + L"\\simdevctl.exe") + L" " + kPipe + L" ";
    EXPECT_EQ(tvt::Run(ctl + L"plug 46D C625 310"), 0u);
    int ids[4];
    // The exit code only says that the plug worked, so the new id is taken from the device list.
    ASSERT_EQ(SimDevList(ids, 4), 1);
    std::wstring id = std::to_wstring(ids[0]);
    EXPECT_EQ(tvt::Run(ctl + L"input " + id + L" 03000200"), 0u);
    EXPECT_EQ(tvt::Run(ctl + L"input " + id + L" 01FF"), 0u);
    EXPECT_EQ(SimDevPendingInput(ids[0]), 2);
    // The control program exits with 0 for an accepted command, 1 for one the simulator refuses,
    // and 2 below, where nobody serves the pipe.
    EXPECT_EQ(tvt::Run(ctl + L"input " + id + L" nothex"), 1u);
    EXPECT_EQ(tvt::Run(ctl + L"unplug " + id), 0u);
    EXPECT_EQ(SimDevList(nullptr, 0), 0);
    EXPECT_EQ(tvt::Run(tvt::Quote(tvt::TestDir() + L"\\simdevctl.exe") + L" \\\\.\\pipe\\tvsim-nobody list", 30000), 2u);
}

}  // namespace
