// The start-up's pure pieces: the build-date result of InitUserDLL3, the host revision as
// a number and the message for each result of the link's connect; the properties sheet's
// version text.
#include <gtest/gtest.h>
#include "propsheet.h"
#include "startup.h"

namespace {

TEST(BuildDateCode, TableOfDates) {
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"May 25 2006", 2006145},
        {"Jan  1 2000", 2000001},   // __DATE__ pads a one-digit day with a blank
        {"Feb 29 2000", 2000060},   // divisible by 400: a leap year
        {"Feb 29 2004", 2004060},
        {"Dec 31 2004", 2004366},
        {"Dec 31 2005", 2005365},
        {"mAY 25 2006", 2006145},   // the month without regard to case
        {"Feb 29 2100", -5},        // divisible by 100, not by 400
        {"Feb 29 2005", -5},
        {"Apr 31 2006", -5},
        {"May 25 20x6", -1},
        {"May 2x 2006", -3},
        {"May 25 1999", -2},
        {"Mxy 25 2006", -4},
        {"May 25", -1},             // no year at all
        {"May 25  206", -2},        // a blank counts as 0: the year 206
    };
    for (const auto& c : cases) EXPECT_EQ(c.code, vlnsw::GetBuildDateCode(c.text)) << c.text;
}

TEST(BuildDateCode, TheCompilersDateIsAValidDate) { EXPECT_GT(vlnsw::GetBuildDateCode(__DATE__), 2000000); }

TEST(HostRevision, TableOfRevisions) {
    const struct {
        const wchar_t* text;
        double value;
    } cases[] = {
        {L"14.2.0", 14.2}, {L"14.2", 14.2},      {L"15.0.0", 15.0}, {L"10.0", 10.0}, {L"15", 0.0},
        {L"", 0.0},        {L"14.25.3", 14.25}, {L"14.1.0", 14.1}, {L"x.2", 0.2},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.value, vlnsw::ParseHostRevision(c.text)) << c.text;
}

TEST(ConnectResult, EachResultHasItsMessage) {
    const int results[] = {0, 1, 2, 3, 4, 5, 6};
    const UINT messages[] = {0, 1, 2, 3, 4, 4, 4};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(messages[i], vlnsw::ConnectMessage(results[i])) << results[i];
}

TEST(AboutText, TheFileVersionWithPointsCutBeforeItsLastComma) {
    const struct {
        const wchar_t* version;
        const wchar_t* shown;
    } cases[] = {
        {L"4,2,1,17", L"4.2.1"},
        {L"4, 2, 1, 17", L"4. 2. 1"},   // blanks stay
        {L"4,2", L"4"},
        {L"4.2.1", L"4.2.1"},            // no comma: nothing is cut
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(L"Version:\t") + c.shown + L"\r\n\r\nDate:\tMay 25 2006\r\n\r\nCopyright:\t(C) M",
                  vlnsw::AboutText(c.version, L"May 25 2006", L"(C) M"));
    // A module without a version resource shows the fixed line.
    EXPECT_EQ(vlnsw::kFixedCopyright, vlnsw::ModuleAboutText(GetModuleHandleW(nullptr)));
}

}  // namespace
