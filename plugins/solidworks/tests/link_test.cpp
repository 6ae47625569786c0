// The add-in's driver link against the fake driver in a process of its own: this thread
// is the host's user-interface thread; a recording owner stands in for the add-in object.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "fakedriver.h"
#include "stahost.h"
#include "vlnobj.h"
#include "vwmprotocol.h"

namespace {

using vlnsw::CVlnObj;
using vlnsw::MotionSample;

// Goes into the high word of the query command, so it stays below 0x8000 to keep kHash << 16 a
// positive int: 0x2A51 << 16 is 709951488.
const int kHash = 0x2A51;

std::string Num(long long v) { return std::to_string(v); }
std::string Num(HWND h) { return Num((long long)(LONG_PTR)h); }
// Builds the text of a command as the fake driver logs it, so a test can compare whole lines.
// Window handles go in as decimal numbers, as Num(HWND) also writes them.
std::string Command(int code, long long l) { return "CommandEvent " + Num(code) + " " + Num(l); }
// Get and Set differ only in the event's name. For items 6 and 11 the number l packs two values:
// the item's index in the low word and its value in the high word.
std::string Get(int item, long long l) { return "SyncGetEvent hash=" + Num(kHash) + " item=" + Num(item) + " l=" + Num(l); }
std::string Set(int item, long long l) { return "SyncSetEvent hash=" + Num(kHash) + " item=" + Num(item) + " l=" + Num(l); }

// A function-name packet in hex: size field, hash 0, set, the item, number 2, code 55,
// the name (ASCII as UTF-16) and, when terminated, its terminator.
std::string FunctionHex(uint32_t size, uint32_t item, const std::string& name, bool terminated) {
    // The header is six 32-bit words, 24 bytes. The size is passed in and not computed, so a test
    // can make it disagree with the bytes. "Fit" with its terminator takes 24 + 6 + 2 = 32.
    const uint32_t words[6] = {size, 0, 3, item, 2, 55};
    std::string hex;
    char two[3];
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) {
            // Low byte first: code 55 is 0x37 and comes out as 37000000.
            snprintf(two, sizeof two, "%02x", (w >> (8 * i)) & 0xFF);
            hex += two;
        }
    for (char c : name) {
        snprintf(two, sizeof two, "%02x", (unsigned char)c);
        // The zero high byte makes a UTF-16 unit of an ASCII character: F becomes 4600. A
        // character outside ASCII would come out wrong.
        hex += std::string(two) + "00";
    }
    return terminated ? hex + "0000" : hex;
}

// The six values with single spaces and none at the end, so that the recorded calls can be
// compared as exact text.
std::string Sample(const MotionSample& s) {
    std::string text;
    for (int i = 0; i < 6; ++i) text += (i ? " " : "") + Num(s.v[i]);
    return text;
}

// The add-in object's side of the link, recorded.
class RecordingOwner : public vlnsw::LinkOwner {
public:
    // In order of arrival. Once Connect has returned it holds at least the device notification,
    // which a test that wants only later calls has to step over.
    std::vector<std::string> calls;
    // Both can be switched while the link is connected. With the defaults, motion and buttons
    // reach the handlers below.
    bool motionCallback = false, buttonCallback = false;
    // 1 means the button was handled. The link turns it round for the sender of the message: 1 is
    // answered with 0, and 0 with 1.
    int dispatchResult = 1;
    std::function<void(CVlnObj*)> duringMotion;   // runs inside the first HandleMotion

    bool HasMotionCallback() const override { return motionCallback; }
    void CallMotionCallback(const MotionSample& s) override { calls.push_back("callback " + Sample(s)); }
    int HandleMotion(CVlnObj* link, MotionSample* s) override {
        calls.push_back("motion " + Sample(*s));
        if (duringMotion) {
            // The member is cleared before the call, so a motion delivered from inside the
            // function would not run it again. The copy keeps the function alive after the member
            // lets go of it.
            auto once = duringMotion;
            duringMotion = nullptr;
            once(link);
        }
        return 1;
    }
    bool HasButtonCallback() const override { return buttonCallback; }
    void CallButtonCallback(int button, int pressed) override {
        calls.push_back("callback button " + Num(button) + " " + Num(pressed));
    }
    int OnButtonPress(int button) override {
        calls.push_back("press " + Num(button));
        return dispatchResult;
    }
    int OnButtonRelease(int button) override {
        calls.push_back("release " + Num(button));
        return dispatchResult;
    }
    void OnDeviceNotification(int type, int data) override { calls.push_back("device " + Num(type) + " " + Num(data)); }
    void SetFunctionCount(int n) override { calls.push_back("count " + Num(n)); }
    void AddDriverFunction(const std::wstring& name, int number, int code) override {
        calls.push_back("function " + std::string(name.begin(), name.end()) + " " + Num(number) + " " + Num(code));
    }
    void OnButtonFunction(int button, int function) override {
        calls.push_back("assign " + Num(button) + " " + Num(function));
    }

    // Prefixes end in a space where a kind of call is meant: "motion " counts handler deliveries
    // and leaves out the "callback ..." lines of the motion callback.
    size_t Count(const std::string& prefix) const {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; });
    }
    bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

class Link : public ::testing::Test {
protected:
    void SetUp() override {
        // The test without a driver expects Connect to find none, and the others expect to talk to
        // the one they start, so a window of that class left by another process stops the test
        // here.
        ASSERT_EQ(nullptr, FindWindowW(VWM_WINDOW_CLASS, nullptr)) << "a driver window exists already";
        // Only settings are made here. The driver starts in Connect, so a test can still override
        // them in between.
        driver.Set(L"hash", kHash);
        driver.Set(L"device_type", 29);
        driver.Set(L"device_value", 7);
        driver.Set(L"functions", 3);
        driver.Set(L"function.1", L"101,Fit");
        driver.Set(L"function.2", L"102,Top");
        driver.Set(L"function.3", L"103,Front");
        driver.Set(L"scale", L"40");
        // Unlike the numbers the tests pass to the motion command, so a recorded sample shows
        // whether it came from the RPC call or from the posted message.
        driver.Set(L"rpc_motion", L"1 2 3 4 5 6");
    }

    // Starts the fake driver, makes the link and connects it; waits for the device type.
    void Connect() {
        ASSERT_TRUE(driver.Start());
        link = std::make_unique<CVlnObj>(&owner);
        ASSERT_EQ(0, link->Connect(L"SolidWorks/Marovin Interface"));
        // The answer comes as a message to the link's window and is seen only while this thread
        // pumps. Waiting for it also leaves the calls list with the device entry before a test
        // adds its own.
        ASSERT_TRUE(Until([&] { return owner.Has("device 29 7"); })) << Dump();
    }

    // The driver's query command, then the exchange up to the last button request.
    void Exchange() {
        // The hash is in the high word and 2 in the low one: (0x2A51 << 16) | 2 is 709951490. The
        // link takes its hash from this, and until it has come the setters queue nothing.
        ASSERT_EQ("ok", driver.Command("post SyncCommandEvent " + Num((kHash << 16) | 2) + " 0"));
        // The request for button 21 ends the exchange. It is made only when the driver has
        // functions and the last name has arrived, so tests with no functions or withheld names
        // post the query themselves.
        ASSERT_TRUE(Until([&] { return Has(Get(6, 21)); })) << Dump();
    }

    // Keeps dispatching messages while it waits. The link's windows belong to this thread, so a
    // plain Sleep would leave the driver's posted messages unhandled.
    bool Until(const std::function<bool()>& done, DWORD ms = 5000) { return comhost::PumpMessages(ms, done); }
    bool Has(const std::string& line) {
        std::vector<std::string> in = driver.Inbound();
        return std::find(in.begin(), in.end(), line) != in.end();
    }
    // Counts by prefix, so a number also matches longer ones: Get(6, 2) would count the requests
    // for buttons 20 and 21 too. End the prefix with a space, or use a number with no longer
    // relative in the test.
    size_t CountIn(const std::string& prefix) {
        size_t n = 0;
        for (const std::string& l : driver.Inbound()) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    // The inbound lines of these kinds, in order.
    std::vector<std::string> InboundOf(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : driver.Inbound())
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }
    std::string Dump() {
        std::string text = "driver:\n";
        for (const std::string& l : driver.Log()) text += "  " + l + "\n";
        text += "owner:\n";
        for (const std::string& c : owner.calls) text += "  " + c + "\n";
        return text;
    }
    std::string LinkWindow() { return Num(link->GetSafeHwnd()); }

    // Members are destroyed in reverse order, so the link goes first, while the owner it points to
    // and the driver it signs off from still exist.
    FakeDriver driver{L"vlnsw_link"};
    RecordingOwner owner;
    std::unique_ptr<CVlnObj> link;
};

TEST_F(Link, WithoutADriverConnectAnswers2AndTheLinkStays) {
    // Uses its own owner and link. The fixture's driver is never started and its link stays null.
    RecordingOwner alone;
    CVlnObj idle(&alone);
    ASSERT_NE(nullptr, idle.GetSafeHwnd());
    EXPECT_NE(nullptr, idle.BroadcastWindow());
    EXPECT_EQ(2, idle.Connect(L"SolidWorks/Marovin Interface"));
    wchar_t title[64] = {};
    GetWindowTextW(idle.GetSafeHwnd(), title, 64);
    EXPECT_STREQ(L"SolidWorks/Marovin Interface", title);
    // The window has the child style but is not visible.
    EXPECT_EQ(WS_CHILD, GetWindowLongW(idle.GetSafeHwnd(), GWL_STYLE) & (WS_CHILD | WS_VISIBLE));
    EXPECT_FALSE(idle.Beep(250));
    idle.SetScale(2.0f);
    idle.SetButtonName(1, L"Fit");
    EXPECT_EQ(0u, idle.PendingPackets());   // nothing before the driver's query
    // What the getters answer before the driver has replied. The settings exchange test sees 40, 1
    // and 0 from these three.
    EXPECT_EQ(0.0f, idle.GetScale());
    EXPECT_EQ(0, idle.GetTranslations());
    EXPECT_EQ(1, idle.GetDominant());
}

TEST_F(Link, ConnectRegistersTheWindowAndAsksForTheDeviceType) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_TRUE(Has(Command(VWM_CMD_APP_WINDOW, (LONG_PTR)link->GetSafeHwnd()))) << Dump();
    EXPECT_TRUE(Has(Command(VWM_CMD_GET_DEVICE_TYPE, (LONG_PTR)link->GetSafeHwnd()))) << Dump();
    EXPECT_EQ(driver.Window(), link->DriverWindow());
    EXPECT_TRUE(link->Beep(250));
    // The command crosses to another process, so a true result from Beep does not mean that it is
    // in the log yet.
    ASSERT_TRUE(Until([&] { return Has(Command(VWM_CMD_BEEP, 250)); })) << Dump();
    // An activation of the host registers the window again.
    SendMessageW(link->GetSafeHwnd(), WM_ACTIVATEAPP, TRUE, 0);
    // Losing the activation registers nothing. The count of 2 below is one from Connect and one
    // from the TRUE message.
    SendMessageW(link->GetSafeHwnd(), WM_ACTIVATEAPP, FALSE, 0);
    ASSERT_TRUE(Until([&] { return CountIn(Command(VWM_CMD_APP_WINDOW, (LONG_PTR)link->GetSafeHwnd())) == 2; }))
        << Dump();
    // Time for an unwanted third registration to show up, which the wait above would not notice as
    // it ends at the second.
    comhost::PumpMessages(200);
    EXPECT_EQ(2u, CountIn(Command(VWM_CMD_APP_WINDOW, (LONG_PTR)link->GetSafeHwnd())));
}

TEST_F(Link, TheSettingsExchangeRunsInItsOrderOnTheDriversReplies) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Exchange());
    EXPECT_EQ(kHash, link->SyncHash());
    // The whole list is compared, so a missing, repeated or misplaced request fails. With three
    // functions there are eight requests before the 21 for the buttons, 29 in all.
    std::vector<std::string> expected = {Get(4, 0), Get(14, 0), Get(11, 1), Get(11, 2), Get(11, 3),
                                         Get(5, 1), Get(5, 2),  Get(5, 3)};
    for (int b = 1; b <= 21; ++b) expected.push_back(Get(6, b));
    EXPECT_EQ(expected, InboundOf("SyncGetEvent")) << Dump();
    EXPECT_TRUE(owner.Has("count 3"));
    EXPECT_TRUE(owner.Has("function Fit 1 101"));
    EXPECT_TRUE(owner.Has("function Front 3 103"));
    EXPECT_EQ(3, link->FunctionCount());
    EXPECT_EQ(40.0f, link->GetScale());
    EXPECT_EQ(1, link->GetTranslations());
    EXPECT_EQ(1, link->GetRotations());
    EXPECT_EQ(0, link->GetDominant());
}

TEST_F(Link, NoFunctionsMeansNoFunctionAndNoButtonRequests) {
    driver.Set(L"functions", 0);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ("ok", driver.Command("post SyncCommandEvent " + Num((kHash << 16) | 2) + " 0"));
    ASSERT_TRUE(Until([&] { return owner.Has("count 0"); })) << Dump();
    // A request that must not come cannot be waited for, so the test pumps for a fixed time and
    // then looks.
    comhost::PumpMessages(300);
    EXPECT_EQ(0u, CountIn("SyncGetEvent hash=" + Num(kHash) + " item=5 ")) << Dump();
    EXPECT_EQ(0u, CountIn("SyncGetEvent hash=" + Num(kHash) + " item=6 ")) << Dump();
}

TEST_F(Link, ANameThatIsNotTheLastAsksForNoButtonsYet) {
    driver.Set(L"drop.function.3", 1);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ("ok", driver.Command("post SyncCommandEvent " + Num((kHash << 16) | 2) + " 0"));
    // With the third name held back, the second is the last to arrive. Its number, 2, is not the
    // count, 3, so the link must still hold its button requests.
    ASSERT_TRUE(Until([&] { return owner.Has("function Top 2 102"); })) << Dump();
    comhost::PumpMessages(300);
    EXPECT_EQ(0u, CountIn("SyncGetEvent hash=" + Num(kHash) + " item=6 ")) << Dump();
}

TEST_F(Link, QueuedMotionIsOneRpcCallAndOneDelivery) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ("ok", driver.Command("motion 10 20 30 40 50 60 3"));
    // The messages are handled only in this pump. The further 200 ms give a second delivery or a
    // second RPC call time to appear.
    ASSERT_TRUE(Until([&] { return owner.Count("motion ") > 0; })) << Dump();
    comhost::PumpMessages(200);
    EXPECT_EQ(1u, owner.Count("motion ")) << Dump();
    EXPECT_TRUE(owner.Has("motion 1 2 3 4 5 6")) << Dump();   // the driver's values, not the packed ones
    EXPECT_EQ(1u, CountIn("rpc GetMotion"));
}

TEST_F(Link, ARestQueuedLastDeliversAZeroSample) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ("ok", driver.Command("motion 10 20 30 40 50 60 2"));
    ASSERT_EQ("ok", driver.Command("motionraw 0 0"));
    ASSERT_TRUE(Until([&] { return owner.Count("motion ") > 0; })) << Dump();
    comhost::PumpMessages(200);
    // Skips the device notification that Connect waited for and compares all the rest, so a motion
    // delivered before the zero sample would fail too.
    EXPECT_EQ(std::vector<std::string>{"motion 0 0 0 0 0 0"},
              std::vector<std::string>(owner.calls.begin() + 1, owner.calls.end()))
        << Dump();
    // The call is still made, but its answer of 1 2 3 4 5 6 gives way to zeros because the rest
    // came last.
    EXPECT_EQ(1u, CountIn("rpc GetMotion"));
}

TEST_F(Link, ARestArrivingWhileTheHandlerRunsIsDeliveredOnceAfterIt) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    const UINT motion = vlnsw::Messages().motion;
    // Posted messages stay queued until the handler returns. The link must then take the 5, 5
    // motion and both rests together: one zero sample and no second RPC call.
    owner.duringMotion = [motion](CVlnObj* l) {
        PostMessageW(l->GetSafeHwnd(), motion, 5, 5);
        PostMessageW(l->GetSafeHwnd(), motion, 0, 0);
        PostMessageW(l->GetSafeHwnd(), motion, 0, 0);
    };
    ASSERT_EQ("ok", driver.Command("motion 10 20 30 40 50 60"));
    ASSERT_TRUE(Until([&] { return owner.Count("motion ") >= 2; })) << Dump();
    comhost::PumpMessages(200);
    std::vector<std::string> motions;
    for (const std::string& c : owner.calls)
        if (c.compare(0, 7, "motion ") == 0) motions.push_back(c);
    // The extra parentheses keep the commas in the braces from being read as separate macro
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"motion 1 2 3 4 5 6", "motion 0 0 0 0 0 0"}), motions) << Dump();
    EXPECT_EQ(1u, CountIn("rpc GetMotion"));
}

TEST_F(Link, AMotionCallbackTakesTheSampleInsteadOfTheHandler) {
    owner.motionCallback = true;
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ("ok", driver.Command("motion 10 20 30 40 50 60"));
    ASSERT_TRUE(Until([&] { return owner.Has("callback 1 2 3 4 5 6"); })) << Dump();
    EXPECT_EQ(0u, owner.Count("motion "));
}

TEST_F(Link, AFailingRpcCallDropsTheMotion) {
    driver.Set(L"rpc_fail", 1);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ("ok", driver.Command("motion 10 20 30 40 50 60"));
    // Waits for the call itself, so that the missing motion below is due to the failure and not to
    // a message still under way.
    ASSERT_TRUE(Until([&] { return CountIn("rpc GetMotion") == 1; })) << Dump();
    comhost::PumpMessages(200);
    EXPECT_EQ(0u, owner.Count("motion ")) << Dump();
}

TEST_F(Link, ButtonsGoToTheDispatchOrToTheCallback) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ("ok", driver.Command("press 3"));
    ASSERT_EQ("ok", driver.Command("release 3"));
    ASSERT_TRUE(Until([&] { return owner.Has("release 3"); })) << Dump();
    EXPECT_TRUE(owner.Has("press 3"));
    const UINT press = vlnsw::Messages().press;
    owner.dispatchResult = 0;
    // Sent from the thread that owns the window, so the window procedure runs directly and the
    // result is there without pumping.
    EXPECT_EQ(1, SendMessageW(link->GetSafeHwnd(), press, 4, 8));   // not handled: 1
    owner.dispatchResult = 1;
    EXPECT_EQ(0, SendMessageW(link->GetSafeHwnd(), press, 4, 8));
    // Takes effect on the live link. Press and release then go to the callback with 1 and 0, and
    // the dispatch hears nothing of button 5.
    owner.buttonCallback = true;
    ASSERT_EQ("ok", driver.Command("press 5"));
    ASSERT_EQ("ok", driver.Command("release 5"));
    // The release was issued last, so once it is recorded the press has had its turn and can be
    // checked without a further wait.
    ASSERT_TRUE(Until([&] { return owner.Has("callback button 5 0"); })) << Dump();
    EXPECT_TRUE(owner.Has("callback button 5 1"));
    EXPECT_FALSE(owner.Has("press 5"));
}

TEST_F(Link, TheStartBroadcastConnectsAgainButNotWhenSentToTheLinkWindow) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    const std::string registration = Command(VWM_CMD_APP_WINDOW, (LONG_PTR)link->GetSafeHwnd());
    ASSERT_EQ("ok", driver.Command("post CommandEvent " + Num(VWM_CMD_REREGISTER) + " 0"));
    comhost::PumpMessages(300);
    // Still the one registration made by Connect: the command in the link window's own messages is
    // ignored, and only the broadcast below makes it connect again.
    EXPECT_EQ(1u, CountIn(registration)) << Dump();
    ASSERT_EQ("ok", driver.Command("broadcast"));
    // At least two, with no upper limit on how often one broadcast may make the link register.
    ASSERT_TRUE(Until([&] { return CountIn(registration) >= 2; })) << Dump();
    EXPECT_GE(CountIn(Command(VWM_CMD_GET_DEVICE_TYPE, (LONG_PTR)link->GetSafeHwnd())), 2u);
    wchar_t title[64] = {};
    GetWindowTextW(link->GetSafeHwnd(), title, 64);
    EXPECT_STREQ(L"SolidWorks/Marovin Interface", title);
}

TEST_F(Link, AssignmentsFromTheDriverAreKeptAndNotSentBack) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Exchange());
    // Function 9 in the high word, button 5 in the low one: 589829. Buttons run from 1 to 21, so
    // the next two commands try the numbers just outside.
    ASSERT_EQ("ok", driver.Command("sync 6 " + Num((9 << 16) | 5)));
    ASSERT_EQ("ok", driver.Command("sync 6 " + Num((9 << 16) | 0)));
    ASSERT_EQ("ok", driver.Command("sync 6 " + Num((9 << 16) | 22)));
    ASSERT_TRUE(Until([&] { return owner.Has("assign 5 9"); })) << Dump();
    comhost::PumpMessages(200);
    EXPECT_EQ(1u, owner.Count("assign ")) << Dump();   // buttons 0 and 22 ignored
    EXPECT_EQ(9u, link->ButtonFunction(5));
    // The link compares with the value it keeps for the button, so repeating the driver's own
    // assignment does not echo it back.
    link->SetButtonAssignment(5, 9);   // what the driver reported: nothing queued
    comhost::PumpMessages(300);
    EXPECT_EQ(0u, CountIn("SyncSetEvent hash=" + Num(kHash) + " item=6 ")) << Dump();
    // 12 differs from the kept 9 and goes out as (12 << 16) | 5, which is 786437. The count of 1
    // at the end shows that button 22 sent nothing.
    link->SetButtonAssignment(5, 12);
    link->SetButtonAssignment(22, 12);   // no such button
    ASSERT_TRUE(Until([&] { return Has(Set(6, (12 << 16) | 5)); })) << Dump();
    comhost::PumpMessages(200);
    EXPECT_EQ(1u, CountIn("SyncSetEvent hash=" + Num(kHash) + " item=6 ")) << Dump();
}

TEST_F(Link, ScaleAndFiltersAreSetThenAskedFor) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    link->SetScale(80.0f);   // before the query: nothing
    comhost::PumpMessages(200);
    EXPECT_EQ(0u, CountIn("SyncSetEvent")) << Dump();
    ASSERT_NO_FATAL_FAILURE(Exchange());
    link->SetScale(80.0f);
    link->SetRotations(false);
    // The first request for filter 2 belongs to the exchange, the second follows SetRotations. As
    // that was called last, waiting for it means the scale's lines are in the log before it is
    // copied below.
    ASSERT_TRUE(Until([&] { return CountIn(Get(11, 2)) == 2; })) << Dump();
    float eighty = 80.0f;
    DWORD bits = 0;
    // The scale travels as the bits of a float and not as a rounded number: 80.0f is 0x42A00000.
    memcpy(&bits, &eighty, 4);
    std::vector<std::string> in = driver.Inbound();
    auto at = std::find(in.begin(), in.end(), Set(14, bits));
    ASSERT_NE(in.end(), at) << Dump();
    // Directly after the set, with nothing between, so the link reads back what the driver made of
    // the value.
    EXPECT_EQ(Get(14, 0), *(at + 1));
    at = std::find(in.begin(), in.end(), Set(11, 2));   // off: 0 << 16 | 2
    ASSERT_NE(in.end(), at) << Dump();
    EXPECT_EQ(Get(11, 2), *(at + 1));
}

TEST_F(Link, NamesAndInfoLinesWaitingForTheSendThreadAreCoalesced) {
    // Holds the driver in each text packet, so that later ones pile up in the link's queue.
    driver.Set(L"hang_copydata", 1500);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Exchange());
    link->SetInfoLine(L"SolidWorks");   // the send thread is held by this one
    // Lets the send thread take the first packet out of the queue. Were it still waiting, "Part 1"
    // would replace it and only three packets would be sent. The pause must stay well under the
    // 1500 of the hang.
    Sleep(300);
    link->SetButtonName(3, L"Fit");
    link->SetButtonName(3, L"Top");
    link->SetButtonName(4, L"Front");
    link->SetInfoLine(L"Part 1");
    link->SetInfoLine(L"Part 2");
    link->SetButtonName(4, L"Front");   // unchanged: ignored
    // One packet for each button and one for the information line. "Top" took the place of "Fit"
    // and "Part 2" that of "Part 1".
    EXPECT_EQ(3u, link->PendingPackets());
    // The held packet and the three waiting ones. Four hangs of 1500 ms come to about 6 seconds,
    // more than the default wait of 5.
    ASSERT_TRUE(Until([&] { return CountIn("copydata") == 4; }, 10000)) << Dump();
    std::vector<std::string> sent = InboundOf("copydata");
    // Item 8 of button 3 "Top", button 4 "Front", then the last information line.
    EXPECT_NE(std::string::npos, sent[1].find("080000000300000054006f00700000000000")) << sent[1];
    // Item 8 and button 4 as 32-bit words, low byte first, then "Front" in UTF-16 and its
    // terminator.
    EXPECT_NE(std::string::npos, sent[2].find("0800000004000000460072006f006e0074000000")) << sent[2];
    // The information line is item 13 (0d) and has ffffffff where a name has its button.
    EXPECT_NE(std::string::npos, sent[3].find("0d000000ffffffff50006100720074002000320000000000")) << sent[3];
    for (const std::string& s : sent) EXPECT_NE(std::string::npos, s.find("from=" + LinkWindow())) << s;
}

TEST_F(Link, FunctionNamesAreReadOnlyWholeAndFromTheDriverWindow) {
    driver.Set(L"functions", 2);
    driver.Set(L"drop.function", 1);   // the test sends the names itself
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ("ok", driver.Command("post SyncCommandEvent " + Num((kHash << 16) | 2) + " 0"));
    ASSERT_TRUE(Until([&] { return CountIn(Get(5, 2)) == 1; })) << Dump();
    // The number in it is 2, which is also the count of functions, so accepting it must set off
    // the button requests although no name 1 ever came.
    const std::string whole = FunctionHex(32, 5, "Fit", true);
    // Each case departs from the accepted packet in one respect. cb=31 declares one byte less than
    // the size field's 32; 25 is the header and a single byte, too short for even an empty name's
    // terminator; 30 is the header and "Fit" with no end.
    const struct {
        const char* what;
        std::string command;
    } refused[] = {
        {"from another window", "copydata foreign " + whole},
        {"another tag", "copydata tag=5 " + whole},
        {"a size beyond the bytes", "copydata cb=31 " + whole},
        {"fewer bytes than a name needs", "copydata " + FunctionHex(25, 5, "", false) + "00"},
        {"no terminator", "copydata " + FunctionHex(30, 5, "Fit", false)},
        {"another item", "copydata " + FunctionHex(32, 9, "Fit", true)},
    };
    // WM_COPYDATA is sent, not posted, so this thread has to dispatch while it waits for the
    // command's answer. That answer is the same for the accepted packet further down; only the
    // owner's calls tell refusal from acceptance.
    for (const auto& r : refused) EXPECT_EQ("ok 1", driver.CommandPumping(r.command)) << r.what;
    comhost::PumpMessages(200);
    EXPECT_EQ(0u, owner.Count("function ")) << Dump();
    EXPECT_EQ(0u, CountIn("SyncGetEvent hash=" + Num(kHash) + " item=6 "));
    EXPECT_EQ("ok 1", driver.CommandPumping("copydata " + whole));
    ASSERT_TRUE(Until([&] { return Has(Get(6, 21)); })) << Dump();
    EXPECT_TRUE(owner.Has("function Fit 2 55"));
}

TEST_F(Link, DestructionTellsTheDriverAndTheSendThreadStopsAfterThePacketInHand) {
    driver.Set(L"hang_copydata", 2500);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Exchange());
    link->SetInfoLine(L"SolidWorks");
    // Time for the send thread to take the information line in hand, so that just the two names
    // are left waiting when the link is destroyed.
    Sleep(300);
    link->SetButtonName(1, L"Fit");
    link->SetButtonName(2, L"Top");
    // Copied now, as the link can no longer be asked after the reset.
    const HWND window = link->GetSafeHwnd();
    const HWND broadcast = link->BroadcastWindow();
    const DWORD start = GetTickCount();
    link.reset();
    // Unsigned subtraction gives the right time even if the tick count wraps in between. The
    // destructor may wait for the packet in hand, but not without end.
    EXPECT_LT(GetTickCount() - start, 9000u);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(broadcast));
    // The link signs off with the registration command, naming the driver's own window in place of
    // its own.
    ASSERT_TRUE(Until([&] { return Has(Command(VWM_CMD_APP_WINDOW, (LONG_PTR)driver.Window())); })) << Dump();
    // Longer than one hang of 2500, so a send thread that was still running would have reached the
    // next name by the count below.
    Sleep(3000);
    EXPECT_EQ(1u, CountIn("copydata")) << Dump();
}

TEST_F(Link, TheLinkWindowOutlivesAViewWindowItLivedIn) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    HWND view = CreateWindowExW(0, L"STATIC", L"view", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                nullptr);
    // Makes the link's window a child of the view. Windows destroys child windows along with their
    // parent, so the link has to leave the view while it is being destroyed.
    SetParent(link->GetSafeHwnd(), view);
    EXPECT_EQ(view, GetAncestor(link->GetSafeHwnd(), GA_PARENT));
    DestroyWindow(view);
    ASSERT_TRUE(IsWindow(link->GetSafeHwnd()));
    EXPECT_EQ(GetDesktopWindow(), GetAncestor(link->GetSafeHwnd(), GA_PARENT));
    // It still hears the driver.
    ASSERT_EQ("ok", driver.Command("press 2"));
    // The window keeps its handle through both moves, so the driver reaches it without a new
    // registration.
    ASSERT_TRUE(Until([&] { return owner.Has("press 2"); })) << Dump();
}

}  // namespace
