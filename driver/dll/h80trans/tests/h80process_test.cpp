// h80trans.dll in this test program, clients in processes of their own: one reads its
// ring while another floods the request map with malformed requests.
#include <gtest/gtest.h>
#include <sstream>
#include "h80client.h"
#include "transhost.h"
#include "tvtest.h"

using transhost::H;

namespace {

// Both clients need this process to answer their requests, so the test runs its own service loop
// in place of a server. The reader's file must then show every event sent, in order and unaltered,
// although malformed requests arrive at the same time.
TEST(H80Process, ClientInAnotherProcessReceivesEventsDuringAFlood) {
    H().Reset();
    transhost::Transport trans;
    ASSERT_TRUE(trans.Load(L"h80trans.dll"));
    uint32_t init = 0, ret = 1;
    HANDLE wait = trans.record.OvTransInit(&H().table, &H().version, nullptr, &init, &ret);
    ASSERT_EQ(ret, 0u);
    std::wstring dir = tvt::ScratchDir(L"h80process");
    std::wstring readOut = dir + L"\\read.txt", floodOut = dir + L"\\flood.txt";
    std::wstring exe = tvt::Quote(tvt::TestDir() + L"\\h80client.exe");
    tvt::Process reader, flooder;
    ASSERT_TRUE(reader.Start(exe + L" read " + tvt::Quote(readOut) + L" 20"));
    // Answers requests and dispatches window messages for about ms milliseconds. Each wait step
    // here has to go through it, since a plain sleep would leave the clients without answers.
    auto serve = [&](DWORD ms) {
        DWORD end = GetTickCount() + ms;
        // The signed difference keeps the loop right when the tick count wraps: with end at 5 and
        // the count at 0xFFFFFFF0, it gives 21 ms left, where a plain comparison would stop at
        // once.
        while ((int32_t)(end - GetTickCount()) > 0) {
            // Only the request handle gives WAIT_OBJECT_0; a window message gives the next value
            // and a timeout another, and neither calls the service.
            if (MsgWaitForMultipleObjects(1, &wait, FALSE, 20, QS_ALLINPUT) == WAIT_OBJECT_0)
                trans.record.OvTransServiceRequest();
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        }
    };
    // Waits up to 10 seconds (200 times 50 ms) for the reader's open request to come through the
    // callback table.
    for (int i = 0; i < 200 && H().apps.empty(); ++i) serve(50);
    ASSERT_EQ(H().apps.size(), 1u);
    OvAppHdl* app = &H().apps[0]->hdl;
    EXPECT_EQ(app->openData.rawMotion, 1u);
    ASSERT_TRUE(flooder.Start(exe + L" flood " + tvt::Quote(floodOut) + L" 200"));
    for (int i = 0; i < 20; ++i) {
        ZiHvtEvent e{};
        // Every fifth event is a button event, so both kinds have to keep their order in the ring.
        e.type = i % 5 == 4 ? ZI_EVENT_BUTTON : ZI_EVENT_MOTION;
        e.u.motion.tx = i, e.u.motion.ty = -i, e.u.motion.tz = 2 * i;
        e.u.motion.rx = 3, e.u.motion.ry = 4, e.u.motion.rz = -5;
        e.u.motion.period = 16;
        EXPECT_EQ(trans.record.OvTransSendEvent(app, &e), 0);
        // Serving between two sends lets the flood's requests be handled among the events, not
        // after them.
        serve(30);
    }
    DWORD code = 99;
    // The reader still needs its requests answered until it exits, so serving goes on for up to 15
    // seconds before the blocking Wait.
    for (int i = 0; i < 300 && reader.Running(); ++i) serve(50);
    EXPECT_TRUE(reader.Wait(5000, &code));
    EXPECT_EQ(code, 0u);
    for (int i = 0; i < 300 && flooder.Running(); ++i) serve(50);
    EXPECT_TRUE(flooder.Wait(5000, &code));
    EXPECT_EQ(code, 0u);
    reader.Kill();
    flooder.Kill();

    auto lines = tvt::ReadFileLines(readOut);
    // 23 lines are the version, the open, 20 entries and the closing line, so entry i stands at
    // index 2 + i.
    ASSERT_GE(lines.size(), 23u);
    EXPECT_EQ(lines[0], "version 1 0");
    EXPECT_EQ(lines[1].substr(0, 7), "open 1 ");
    for (int i = 0; i < 20; ++i) {
        char want[96];
        // For i = 4 the line is "entry 1 4 -4 8 3 4 -5 buttons 0"; for i = 3 it is "entry 2 3 -3 6
        // 3 4 -5".
        snprintf(want, sizeof(want), "entry %d %d %d %d 3 4 -5%s", i % 5 == 4 ? 1 : 2, i, -i, 2 * i,
                 i % 5 == 4 ? " buttons 0" : "");
        EXPECT_EQ(lines[2 + i], want);
    }
    EXPECT_EQ(lines[22], "closed 20");
    EXPECT_EQ(H().Count("close h80client.exe protocol=30"), 1);
    auto results = tvt::ReadFileLines(floodOut);
    ASSERT_EQ(results.size(), 200u);
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(i);
        // Every malformed request gets an error result (-13 short, -14 unknown) or, for
        // the invalid handle, an answer with status 2.
        EXPECT_TRUE(results[i] == "result -13" || results[i] == "result -14" || results[i] == "result 1")
            << results[i];
    }
    // The reader's open is the only one: no malformed request reached the server's open callback.
    EXPECT_EQ(H().Count("open"), 1);
    trans.record.OvTransTerm();
    trans.Unload();
}

// The first driver has to be a separate process, because it must end abruptly while this one lives
// on to take its place.
TEST(H80Process, ASecondDriverTakesOverOnlyFromAnEndedOne) {
    H().Reset();
    std::wstring dir = tvt::ScratchDir(L"h80takeover");
    std::wstring ready = dir + L"\\ready.txt";
    tvt::Process first;
    ASSERT_TRUE(first.Start(tvt::Quote(tvt::TestDir() + L"\\h80host.exe") + L" " + tvt::Quote(ready)));
    // h80host writes the file only after its OvTransInit has returned, so content here means the
    // start is decided; "ready 0" is success.
    for (int i = 0; i < 200 && tvt::ReadFileBytes(ready).empty(); ++i) Sleep(50);
    ASSERT_EQ(tvt::ReadFileBytes(ready).substr(0, 7), "ready 0");
    // A client holds the objects, so they outlive the first driver.
    h80test::Client client;
    ASSERT_TRUE(client.Connect());
    int64_t stamp = client.Map()->stamp;
    EXPECT_NE(stamp, 0);

    transhost::Transport trans;
    ASSERT_TRUE(trans.Load(L"h80trans.dll"));
    // Starts at 0 so that the 1 expected below can only come from the refused call.
    uint32_t ret = 0;
    EXPECT_EQ(trans.record.OvTransInit(&H().table, &H().version, nullptr, nullptr, &ret), nullptr);
    EXPECT_EQ(ret, 1u);
    EXPECT_TRUE(H().Logged(L"Could not get a Hovanta 8.0 wait handle"));
    EXPECT_EQ(client.Map()->stamp, stamp);   // the running driver's map is left alone

    // The first driver ends without removing anything: the next one takes over.
    first.Kill();
    // Drops the messages of the refused start, so the check below sees only what the second
    // attempt logs.
    H().log.clear();
    HANDLE wait = trans.record.OvTransInit(&H().table, &H().version, nullptr, nullptr, &ret);
    EXPECT_EQ(ret, 0u);
    EXPECT_NE(wait, nullptr);
    EXPECT_TRUE(H().Logged(L"taking them over"));
    // The taken-over request map serves requests again.
    h80test::Request version;
    version.U32(1).U32(0);
    // A lambda without captures can still use a static local, which is how the service call gets
    // into Send.
    static OvTransServiceRequestFn serve;
    serve = trans.record.OvTransServiceRequest;
    h80test::Reply reply = client.Send(MMapCheckVersion, version, true, []() { serve(); });
    EXPECT_EQ(reply.code, 1);
    EXPECT_EQ(reply.U32(0), 0u);
    client.Disconnect();
    trans.record.OvTransTerm();
    trans.Unload();
}

// The library leaves the process without OvTransTerm (the server unloads it, or ends):
// every connection is told the driver ends, the request map no longer names a driver,
// and once the clients let go of them the protocol's objects are gone.
TEST(H80Process, UnloadingTheLibraryRemovesItsObjects) {
    // The wait handle is only checked, never waited on: the callback given to Send serves the one
    // request.
    H().Reset();
    static transhost::Transport trans;
    ASSERT_TRUE(trans.Load(L"h80trans.dll"));
    uint32_t ret = 9;
    ASSERT_NE(trans.record.OvTransInit(&H().table, &H().version, nullptr, nullptr, &ret), nullptr);
    ASSERT_EQ(ret, 0u);
    h80test::Client client;
    ASSERT_TRUE(client.Connect());
    transhost::Sink sink;
    ASSERT_TRUE(sink.Create());
    h80test::Reply open = client.Send(MMapZiOpen, h80test::OpenRequest("leaving.exe", sink.hwnd), true,
                                      [] { trans.record.OvTransServiceRequest(); });
    ASSERT_EQ(open.code, 1);
    {
        // The inner scope ends the ring before the checks below, as an open handle or view would
        // keep HovantaMemMap00 in existence.
        h80test::Ring ring;
        ASSERT_TRUE(ring.Open(0));
    }
    EXPECT_NE(client.Map()->stamp, 0);
    // Empties the sink, so that the single note counted later must come from the unload.
    sink.Pump();
    sink.received.clear();

    trans.Unload();
    // The client's own view keeps the map readable after the library is gone.
    EXPECT_EQ(client.Map()->stamp, 0);
    sink.Pump();
    auto notes = sink.Take(RegisterWindowMessageW(L"HovantaMessage00"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].w, (WPARAM)0);
    // The high word 0x00FF is the kind that tells of the driver's end, and the low word, the
    // sequence, is 0.
    EXPECT_EQ(notes[0].l, (LPARAM)0x00FF0000);
    // Must come before the checks by name: a named object exists until its last handle is closed,
    // and the client still holds some.
    client.Disconnect();
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, H80_REQUEST_MAP), nullptr);
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, L"HovantaMemMap00"), nullptr);
    for (const wchar_t* mutex : {H80_DVR_LOCK, H80_APP_LOCK, H80_DVR_OWNER})
        EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, mutex), nullptr) << mutex;
    for (const wchar_t* semaphore : {H80_APP_POKE, H80_DVR_POKE})
        EXPECT_EQ(OpenSemaphoreW(SYNCHRONIZE, FALSE, semaphore), nullptr) << semaphore;
    sink.Destroy();
}

}  // namespace
