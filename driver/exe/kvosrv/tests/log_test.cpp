// The log file: level masking, what turns it on, and how texts are written.
#include "install.h"

namespace {

bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

TEST_F(ServerTest, LogLevelMasksFormattedTexts) {
    Install in(L"log_level");
    in.Set(L"faketrans", L"onInit", L"logf:2;logf:4;logf:6;log:FakeTrans: plain;shutdown");
    ASSERT_EQ(0u, in.Run(L"-logLevel 2 -quiet"));
    std::string log = in.Log();
    EXPECT_TRUE(Has(log, "-logLevel 2\r\n")) << log;
    EXPECT_TRUE(Has(log, "FakeTrans: level 2 formatted wide text 42\r\n")) << log;
    EXPECT_FALSE(Has(log, "FakeTrans: level 4 ")) << log;
    EXPECT_TRUE(Has(log, "FakeTrans: level 6 formatted wide text 42\r\n")) << log;
    EXPECT_TRUE(Has(log, "FakeTrans: plain\r\n")) << log;          // plain texts need only a mask
    EXPECT_TRUE(Has(log, "OvCtl: Shutdown successful.\r\n")) << log;  // so do the server's own lines
}

TEST_F(ServerTest, NoLogWithoutAMask) {
    Install in(L"log_none");
    in.Set(L"faketrans", L"onInit", L"logf:ffffffff;shutdown");
    ASSERT_EQ(0u, in.Run(L"-quiet"));
    EXPECT_FALSE(in.HasLog());
}

TEST_F(ServerTest, OptionsAreTakenFromTheArgumentsOnly) {
    // An installation folder whose name contains option names turns nothing on.
    Install in(L"log_-log-shutdown-eps 5");
    in.Set(L"faketrans", L"onInit", L"shutdown");
    ASSERT_EQ(0u, in.Run(L"-quiet"));
    EXPECT_FALSE(in.HasLog());
    ASSERT_EQ(0u, in.Run(L"-quiet -log"));
    EXPECT_TRUE(Has(in.Log(), "-shutdown -- disabled\r\n")) << in.Log();
    EXPECT_TRUE(Has(in.Log(), "-eps disabled sending each event.\r\n")) << in.Log();
}

TEST_F(ServerTest, TextsAreWrittenUnchangedAndLongOnesCut) {
    Install in(L"log_texts");
    in.Set(L"faketrans", L"onInit", L"logpercent;loglong:1;log:after;shutdown");
    ASSERT_EQ(0u, in.Run(L"-log -quiet"));
    std::string log = in.Log();
    EXPECT_TRUE(Has(log, "FakeTrans: 100% sure %s %d %n\r\n")) << log;
    size_t at = log.find("FakeTrans: xxx");
    ASSERT_NE(std::string::npos, at);
    size_t end = log.find_first_not_of('x', at + 11);
    EXPECT_EQ(511u, end - at);  // "FakeTrans: " and 500 x, cut at 511 characters
}

// Layers log from threads of their own: lines written at the same moment all arrive
// whole (each append at the file's end overwrote another under Wine).
TEST_F(ServerTest, LinesLoggedByThreadsAtOnceAllArrive) {
    Install in(L"log_threads");
    in.Set(L"faketrans", L"onInit", L"logthreads:6,200;log:after;shutdown");
    ASSERT_EQ(0u, in.Run(L"-log -quiet"));
    ASSERT_TRUE(Has(in.Calls(), "logthreads 6")) << in.Calls();
    std::string log = in.Log();
    EXPECT_EQ(1200u, CountOf(log, "FakeTrans: thread "));
    for (int thread = 0; thread < 6; ++thread)
        EXPECT_TRUE(Has(log, ": FakeTrans: thread " + std::to_string(thread) + " line 199\r\n")) << thread;
    EXPECT_TRUE(Has(log, ": after\r\n"));
}

TEST_F(ServerTest, EachRunStartsANewLogAndLogFileMovesIt) {
    Install in(L"log_runs");
    in.Set(L"faketrans", L"onInit", L"shutdown");
    ASSERT_EQ(0u, in.Run(L"-log -quiet"));
    ASSERT_EQ(0u, in.Run(L"-log -quiet"));
    EXPECT_EQ(1u, CountOf(in.Log(), "Tarnvik driver startup"));

    std::wstring other = in.Dir() + L"\\other.log";
    ASSERT_EQ(0u, in.Run(L"-quiet -logLevel 1 -logFile " + other + L" trailing"));
    std::string moved = tvt::ReadFileBytes(other);
    EXPECT_TRUE(Has(moved, "Tarnvik driver startup")) << moved;
    EXPECT_TRUE(Has(moved, "-logLevel 1\r\n")) << moved;
}

TEST_F(ServerTest, FlagsExchangeChangesTheLogAndKeepsIt) {
    Install in(L"log_flags");
    std::wstring moved = in.Dir() + L"\\moved.log";
    in.Set(L"faketrans", L"onInit", L"flags;setflags:-1,0,0,3," + moved + L";log:after the move;flags;shutdown");
    ASSERT_EQ(0u, in.Run(L"-log -quiet"));
    EXPECT_TRUE(Has(tvt::ReadFileBytes(moved), "after the move\r\n"));
    EXPECT_TRUE(Has(in.Calls(), "flags eps=-1 beeps=0 leds=0 mask=0x3 file=" + std::string(moved.begin(), moved.end())))
        << in.Calls();
    // The log settings survive: the next start uses the stored level and file.
    in.Set(L"faketrans", L"onInit", L"logf:1;logf:4;shutdown");
    ASSERT_EQ(0u, in.Run(L"-quiet"));
    std::string next = tvt::ReadFileBytes(moved);
    EXPECT_TRUE(Has(next, "FakeTrans: level 1 formatted")) << next;
    EXPECT_FALSE(Has(next, "FakeTrans: level 4 formatted")) << next;
}

}  // namespace
