// The driver link against the fake driver, with a recording owner.
#include <string.h>
#include "linkfixture.h"
#include "vwmprotocol.h"

namespace {

// 0x1234 is 4660 in decimal, the form in which the fake driver writes the hash to its log.
const int kHash = 0x1234;
const std::string kHashText = "hash=4660";

// Packs the hash and the item into one message parameter and returns it as decimal text, since the
// fake driver takes its commands as strings.
std::string SyncWParam(int item) { return std::to_string(VwmSyncWParam(kHash, static_cast<uint32_t>(item))); }

// Copies the bits and does not convert the value: 2.0f becomes 0x40000000, not 2. The link passes
// the scale to the driver inside an integer parameter.
DWORD FloatBits(float f) {
    DWORD bits;
    memcpy(&bits, &f, sizeof bits);
    return bits;
}

class Link : public ::testing::Test {
protected:
    explicit Link(const wchar_t* name = L"vlnse_link") : driver(name) {}
    // The settings are made before Start. The device type 7 with value 3 is what Connect later
    // waits for as "type 7 3".
    void SetUp() override {
        driver.Set(L"hash", kHash);
        driver.Set(L"device_type", 7);
        driver.Set(L"device_value", 3);
        ASSERT_TRUE(driver.Start());
    }
    // Connects and waits for the device type.
    void Connect() {
        ASSERT_EQ(0, link->Connect());
        // The answer arrives as a window message, so this thread has to pump until it is there.
        // The owner's calls are then emptied, while the driver's inbound log keeps the
        // registration.
        ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return owner.Has("type 7 3"); })) << ::testing::PrintToString(owner.calls);
        owner.Take();
    }
    // The driver's query with the application's hash, and the answers it brings.
    void Query(const std::string& until) {
        ASSERT_EQ("ok", driver.Command("post SyncCommandEvent " + SyncWParam(ZI_SYNC_ITEM_QUERY) + " 0"));
        ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return owner.Has(until); })) << ::testing::PrintToString(owner.calls);
    }
    std::string Client() const { return Win(link->Window()); }

    FakeDriver driver;
    RecordingOwner owner;
    // Declared last and therefore destroyed first, while the owner it points to and the driver
    // still exist.
    std::unique_ptr<CVlnObj> link{new CVlnObj(&owner)};
};

TEST_F(Link, ConnectRegistersTheWindowAsksForTheDeviceAndBeepsOnlyWhenAsked) {
    ASSERT_NE(nullptr, link->Window());
    wchar_t title[64] = {};
    GetWindowTextW(link->Window(), title, 64);
    EXPECT_STREQ(L"Marovin Interface", title);
    EXPECT_FALSE(IsWindowVisible(link->Window()));
    Connect();
    // Both messages carry the link's window handle, so the driver knows where to answer. No beep
    // is among them, because the option starts off.
    EXPECT_EQ((std::vector<std::string>{"CommandEvent 27695 " + Client(), "CommandEvent 27706 " + Client()}), driver.Inbound());
    EXPECT_EQ("ok " + Client(), driver.Command("client"));
    EXPECT_EQ(driver.Window(), link->DriverWindow());

    owner.beep = true;
    // Connecting again with the option on sends two beeps of 70. The later Beep(40) makes the
    // third message, and the one with the option off adds none.
    EXPECT_EQ(0, link->Connect());
    ASSERT_TRUE(WaitInbound(driver, "CommandEvent 27697", 2));
    EXPECT_EQ((std::vector<std::string>{"CommandEvent 27697 70", "CommandEvent 27697 70"}),
              InboundStarting(driver, "CommandEvent 27697"));
    EXPECT_EQ(1, link->Beep(40));
    owner.beep = false;
    EXPECT_EQ(1, link->Beep(40)) << "nothing is sent with the option off";
    ASSERT_TRUE(WaitInbound(driver, "CommandEvent 27697", 3));
    // Gives a beep sent by mistake time to arrive before the messages are counted.
    comhost::PumpMessages(100);
    EXPECT_EQ(3u, InboundStarting(driver, "CommandEvent 27697").size());
}

TEST_F(Link, TheQueryBringsFiltersScaleFunctionsAndAssignments) {
    driver.Set(L"functions", 3);
    driver.Set(L"function.1", L"57,Fit");
    driver.Set(L"function.2", L"60,Shift");
    driver.Set(L"function.3", L"94,Help");
    driver.Set(L"filter.1", 1);
    driver.Set(L"filter.2", 0);
    driver.Set(L"filter.3", 1);
    driver.Set(L"scale", L"2.5");
    Connect();
    Query("function 3 94 Help");
    EXPECT_EQ((std::vector<std::string>{"count 3", "function 1 57 Fit", "function 2 60 Shift", "function 3 94 Help"}), owner.calls);
    EXPECT_EQ(kHash, link->SyncHash());
    // The assignment requests go out last, so 21 of them mean that the earlier requests are in the
    // log as well.
    ASSERT_TRUE(WaitInbound(driver, "SyncGetEvent " + kHashText + " item=6", 21));
    // The full order is checked: the count, the scale and the three filters first, then one
    // request per function, then one per button. With three functions that makes 1 + 1 + 3 + 3 +
    // 21 = 29 requests.
    std::vector<std::string> expected = {"SyncGetEvent hash=4660 item=4 l=0", "SyncGetEvent hash=4660 item=14 l=0",
                                         "SyncGetEvent hash=4660 item=11 l=1", "SyncGetEvent hash=4660 item=11 l=2",
                                         "SyncGetEvent hash=4660 item=11 l=3"};
    for (int i = 1; i <= 3; ++i) expected.push_back("SyncGetEvent hash=4660 item=5 l=" + std::to_string(i));
    for (int b = 1; b <= 21; ++b) expected.push_back("SyncGetEvent hash=4660 item=6 l=" + std::to_string(b));
    EXPECT_EQ(expected, InboundStarting(driver, "SyncGetEvent"));
    EXPECT_TRUE(link->TranslationFilter());
    EXPECT_FALSE(link->RotationFilter());
    EXPECT_TRUE(link->DominantFilter());
    // 2.5 has an exact float form, so the value can be compared without a tolerance after its trip
    // as bits.
    EXPECT_EQ(2.5f, link->GetScaleOverall());
    EXPECT_EQ(3, link->FunctionCount());
}

TEST_F(Link, NoFunctionsMeansNoFunctionOrAssignmentRequests) {
    driver.Set(L"functions", 0);
    Connect();
    Query("count 0");
    // An absence can be checked only after waiting, so stray requests get 300 ms to show up.
    comhost::PumpMessages(300);
    EXPECT_TRUE(InboundStarting(driver, "SyncGetEvent " + kHashText + " item=5").empty());
    EXPECT_TRUE(InboundStarting(driver, "SyncGetEvent " + kHashText + " item=6").empty());
}

TEST_F(Link, OnlyButtonsOneTo21TakeTheDriversAssignment) {
    Connect();
    // The two buttons out of range are sent first. By the time both valid assignments have
    // arrived, the bad ones have had their chance to be taken.
    for (int button : {0, 22, 21, 1}) {
        // The function goes into the first argument of the pack and the button into the second, as
        // in the messages the link posts itself.
        const uint32_t l = VwmPack16(5, button);
        ASSERT_EQ("ok", driver.Command("sync 6 " + std::to_string(l)));
    }
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return owner.calls.size() >= 2; }));
    comhost::PumpMessages(100);
    EXPECT_EQ((std::vector<std::string>{"assign 21 5", "assign 1 5"}), owner.calls);
    EXPECT_EQ(5, link->ButtonFunction(21));
}

TEST_F(Link, ButtonsAndReRegistrationFollowTheDriver) {
    Connect();
    ASSERT_EQ("ok", driver.Command("press 3"));
    ASSERT_EQ("ok", driver.Command("release 3"));
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return owner.calls.size() >= 2; }));
    EXPECT_EQ((std::vector<std::string>{"press 3", "release 3"}), owner.Take());

    // A restarted driver (a new window) broadcasts its start: the link registers again.
    ASSERT_EQ(0u, driver.Command("recreate").find("ok"));
    ASSERT_EQ("ok", driver.Command("broadcast"));
    ASSERT_TRUE(WaitInbound(driver, "CommandEvent 27695", 2));
    // The old handle is dead after the restart. Keeping it would send later messages nowhere, so
    // the link has to look the window up again.
    EXPECT_EQ(driver.Window(), link->DriverWindow());
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return owner.Has("type 7 3"); }));
}

class LinkSettings : public Link {
protected:
    void SetUp() override {
        Link::SetUp();
        driver.Set(L"functions", 0);
        Connect();
        // Before the driver's query nothing goes out.
        link->SetButtonName(1, L"early");
        link->SetInfoLine(L"early");
        link->SetButtonAssignment(1, 3);
        Query("count 0");
    }
};

TEST_F(LinkSettings, TheNewestLabelOfAButtonWinsAndPacketsCarryTheirStatedSize) {
    // Makes the fake driver hold each packet for a while, so that labels set in the meantime pile
    // up in the link's queue.
    driver.Set(L"hang_copydata", 500);
    link->SetInfoLine(L"Config A");
    // The listener now waits for the driver; these queue meanwhile.
    link->SetButtonName(3, L"one");
    link->SetButtonName(3, L"two");
    link->SetButtonName(4, L"four");
    ASSERT_TRUE(WaitInbound(driver, "copydata ", 3, 10000));
    // Longer than the driver's hold of 500, so a fourth packet would have come through before the
    // count is taken.
    comhost::PumpMessages(700);
    std::vector<Packet> packets = CopyDataPackets(driver);
    ASSERT_EQ(3u, packets.size());
    struct Expected {
        uint32_t item;
        int32_t first;
        std::wstring text;
    } expected[] = {{ZI_SYNC_ITEM_INFO_LINE, -1, L"Config A"}, {ZI_SYNC_ITEM_BUTTON_NAME, 3, L"two"}, {ZI_SYNC_ITEM_BUTTON_NAME, 4, L"four"}};
    // A packet is five 4-byte words, the text and 4 zero bytes. For "Config A" that is 20 + 16 + 4
    // = 40 bytes, and the first word has to state the same 40.
    for (size_t i = 0; i < 3; ++i) {
        const Packet& p = packets[i];
        const Expected& e = expected[i];
        EXPECT_EQ(24 + 2 * e.text.size(), p.bytes.size());
        EXPECT_EQ(p.bytes.size(), p.Word(0)) << "the size field";
        EXPECT_EQ(static_cast<uint32_t>(kHash), p.Word(1));
        EXPECT_EQ(static_cast<uint32_t>(ZI_SYNC_OP_SET), p.Word(2));
        EXPECT_EQ(e.item, p.Word(3));
        // The words are read as unsigned, so the info line's -1 appears as 0xFFFFFFFF and the
        // expected value is cast to match.
        EXPECT_EQ(static_cast<uint32_t>(e.first), p.Word(4));
        EXPECT_EQ(e.text, p.Text());
        // The terminator and two more bytes, all zero.
        for (size_t o = p.bytes.size() - 4; o < p.bytes.size(); ++o) EXPECT_EQ(0, p.bytes[o]) << o;
    }
    for (const std::string& l : InboundStarting(driver, "copydata ")) EXPECT_EQ(0u, l.find("copydata from=" + Client() + " tag=27711 "));

    // The same texts again send nothing; after a query they go out once more.
    driver.Set(L"hang_copydata", 0);
    link->SetButtonName(4, L"four");
    link->SetInfoLine(L"Config A");
    comhost::PumpMessages(300);
    EXPECT_EQ(3u, CopyDataPackets(driver).size());
    // A new query makes the link forget what it last sent, so the same label counts as new again.
    link->QueryDriverState();
    link->SetButtonName(4, L"four");
    ASSERT_TRUE(WaitInbound(driver, "copydata ", 4));
    // Out of range buttons are dropped.
    link->SetButtonName(0, L"zero");
    link->SetButtonName(22, L"too far");
    comhost::PumpMessages(300);
    EXPECT_EQ(4u, CopyDataPackets(driver).size());
}

TEST_F(LinkSettings, AssignmentsAndTheScaleArePosted) {
    link->SetButtonAssignment(5, 7);
    // The second, equal assignment matches the cached one and posts nothing, so a single message
    // for button 5 is expected.
    link->SetButtonAssignment(5, 7);
    link->SetButtonAssignment(6, 0);   // the cached value after the query: nothing to send
    ASSERT_TRUE(WaitInbound(driver, "SyncSetEvent", 1));
    // The scale travels as the bits of the float, and the log shows them as a signed number: 2.0f
    // is 1073741824.
    link->SetScaleOverall(FloatBits(2.0f));
    ASSERT_TRUE(WaitInbound(driver, "SyncSetEvent", 2));
    comhost::PumpMessages(200);
    EXPECT_EQ((std::vector<std::string>{"SyncSetEvent hash=4660 item=6 l=" + std::to_string(VwmPack16(7, 5)),
                                        "SyncSetEvent hash=4660 item=14 l=" + std::to_string(static_cast<int32_t>(FloatBits(2.0f)))}),
              InboundStarting(driver, "SyncSetEvent"));
    EXPECT_EQ(2u, InboundStarting(driver, "SyncGetEvent hash=4660 item=14").size()) << "the query's and the scale's";
    EXPECT_TRUE(InboundStarting(driver, "copydata").empty()) << "nothing sent before the query";
}

TEST_F(Link, ScaleRequestsGoOutWithoutAHashToo) {
    Connect();
    // The link has no hash yet, so the new value itself is not posted. The request for the
    // driver's scale still goes out, with hash 0; the "Sync" prefix in the check would show a set
    // message too.
    link->SetScaleOverall(FloatBits(2.0f));
    ASSERT_TRUE(WaitInbound(driver, "SyncGetEvent", 1));
    comhost::PumpMessages(100);
    EXPECT_EQ(std::vector<std::string>{"SyncGetEvent hash=0 item=14 l=0"}, InboundStarting(driver, "Sync"));
}

TEST_F(Link, OnlyFunctionEntriesFromTheDriverWithinTheirSizeAreTaken) {
    driver.Set(L"functions", 2);
    // Keeps the driver's own function entries out, so that the packets built below are the ones
    // that reach the owner.
    driver.Set(L"drop.function", 1);
    Connect();
    Query("count 2");
    const std::wstring name = L"Fit";
    // Six 4-byte words, then "Fit" with its terminator: 24 + 8 = 32 bytes.
    const uint32_t size = 24 + 2 * 4;
    // Each refused row spoils one part of a good packet. The smallest entry holds the six words
    // and a terminator, 26 bytes, so 25 is too small; with cb=30 the stated 32 bytes exceed what
    // arrived.
    struct Case {
        const char* what;
        std::string options;
        std::string hex;
        bool taken;
    } cases[] = {
        {"item 4 is no entry", "", PacketHex({20, kHash, 3, 4, 2}, L"", false), false},
        {"another tag", "tag=27712 ", PacketHex({size, kHash, 3, 5, 1, 57}, name), false},
        {"from another window", "foreign ", PacketHex({size, kHash, 3, 5, 1, 57}, name), false},
        {"a size below the smallest entry", "", PacketHex({25, kHash, 3, 5, 1, 57}, L""), false},
        {"a size beyond what was sent", "cb=30 ", PacketHex({size, kHash, 3, 5, 1, 57}, name), false},
        {"a name without its end", "", PacketHex({size - 2, kHash, 3, 5, 1, 57}, L"Fit", false), false},
        {"a header only", "cb=12 ", PacketHex({size, kHash, 3, 5, 1, 57}, name), false},
        {"a good entry", "", PacketHex({size, kHash, 3, 5, 1, 57}, name), true},
        {"the last entry", "", PacketHex({size, kHash, 3, 5, 2, 60}, L"Alt"), true},
    };
    owner.Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // WM_COPYDATA blocks its sender until the window has handled it, so messages are pumped
        // while the command runs. The reply is 1 for refused packets too, so just the owner's
        // calls tell them apart.
        EXPECT_EQ("ok 1", driver.CommandPumping("copydata " + c.options + c.hex));
        EXPECT_EQ(c.taken ? 1u : 0u, owner.calls.size()) << ::testing::PrintToString(owner.calls);
        owner.Take();
    }
    // The last entry asks for the 21 assignments.
    ASSERT_TRUE(WaitInbound(driver, "SyncGetEvent " + kHashText + " item=6", 21));
}

TEST_F(Link, QueuedMotionGivesOneSampleFetchedOverRpc) {
    // The transport holds other numbers than the notifications carry, so the sample shows which
    // source was used.
    driver.Set(L"rpc_motion", L"1 2 3 4 5 6");
    Connect();
    // Ten notifications queue while the test thread is busy.
    ASSERT_EQ("ok", driver.Command("motion 100 0 0 0 0 0 10"));
    comhost::PumpMessages(300);
    // Ten notifications are reduced to one sample and one fetch, because a newer fetch would
    // return the current state anyway.
    EXPECT_EQ(std::vector<std::string>{"motion 1 2 3 4 5 6"}, owner.Take());
    EXPECT_EQ(1u, LogCount(driver, "rpc motion"));

    // A rest notification stands for zeros, whatever the transport still holds.
    ASSERT_EQ("ok", driver.Command("motionraw 0 0"));
    comhost::PumpMessages(300);
    EXPECT_EQ(std::vector<std::string>{"motion 0 0 0 0 0 0"}, owner.Take());

    // Rests that arrive while a sample is handled give exactly one zero sample.
    owner.onMotion = [&](const MotionSample&) {
        driver.Command("motion 100 0 0 0 0 0 2");
        driver.Command("motionraw 0 0 2");
        driver.Command("motion 50 0 0 0 0 0 2");
    };
    ASSERT_EQ("ok", driver.Command("motion 100 0 0 0 0 0"));
    comhost::PumpMessages(500);
    EXPECT_EQ((std::vector<std::string>{"motion 1 2 3 4 5 6", "motion 0 0 0 0 0 0"}), owner.Take());
}

class LinkWithoutRpc : public Link {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which starts the driver with the settings made so
        // far.
        driver.Set(L"rpc", 0);
        Link::SetUp();
    }
};

TEST_F(LinkWithoutRpc, MotionThatCannotBeFetchedIsDropped) {
    Connect();
    ASSERT_EQ("ok", driver.Command("motion 100 0 0 0 0 0 3"));
    // The rest notification follows motion that could not be fetched, and it brings no zero sample
    // either.
    ASSERT_EQ("ok", driver.Command("motionraw 0 0"));
    comhost::PumpMessages(500);
    EXPECT_TRUE(owner.calls.empty()) << ::testing::PrintToString(owner.calls);
    // The link stays: buttons still arrive.
    ASSERT_EQ("ok", driver.Command("press 2"));
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return owner.Has("press 2"); }));
}

TEST(LinkAlone, WithoutADriverWindowConnectAnswersMinus3) {
    RecordingOwner owner;
    CVlnObj link(&owner);
    // Makes sure that no driver window exists on the machine, since Connect would find it and the
    // answer would not be -3.
    ASSERT_EQ(nullptr, FindWindowW(L"VELARION_3D_CONTROLLER", nullptr));
    EXPECT_EQ(-3, link.Connect());
    EXPECT_EQ(nullptr, link.DriverWindow());
    link.SetScaleOverall(0);   // nowhere to post: nothing happens
}

}  // namespace
