// The command line as the server reads it, seen in its option report and in what the
// device layer is asked to open.
#include "install.h"

namespace {

bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

TEST_F(ServerTest, OptionReports) {
    // The x is read as id 0 and still counts, giving 2 protocols, while eleven -protocol options
    // are reported as 10. -eps 1000 is reported as enabled although OvPacingActive is already
    // false at 1000.
    struct Case { const wchar_t* args; std::vector<const char*> log; std::vector<const char*> calls; } cases[] = {
        {L"-dev 25", {"-dev -- Enabled (25, Roamett)\r\n", "-com -- Disabled, using hovcfg.ini file settings.\r\n",
                      "OvCtl: Attempting to open Roamett (25) on USB.\r\n"}, {"HidPort: OvDevOpen port=USB type=25"}},
        {L"-com 3", {"-com -- Using com port 3.\r\n", "-dev -- Attempting to autodetect device type.\r\n"},
         {"HidPort: OvDevOpen port=COM3: type=-1"}},
        {L"-eps 1000", {"-eps enabled 1000 events per second\r\n"}, {}},
        {L"-eps 0", {"-eps disabled sending each event.\r\n"}, {}},
        {L"-protocol 10 -protocol x", {"-protocol -- 2 protocol(s) enabled: ", ": 10 ", ": 0 "}, {}},
        {L"-protocol 1 -protocol 2 -protocol 3 -protocol 4 -protocol 5 -protocol 6 -protocol 7 -protocol 8 "
         L"-protocol 9 -protocol 10 -protocol 11",
         {"-protocol -- 10 protocol(s) enabled: "}, {}},
        {L"-searchWarnDlg -hideGUI", {"-searchWarnDlg enabled\r\n", "-hideGUI enabled\r\n", "-showGUI not enabled\r\n"},
         {"fakeui: OvUiSetMode 0"}},
        {L"-logLevel 4", {"-logLevel 4\r\n"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args, c.args + wcslen(c.args)));
        Install in(L"opt");
        in.Set(L"faketrans", L"onInit", L"shutdown");
        in.Set(L"faketrans", L"protocol", L"10");
        // The transport's protocol 10 is among the ids of every case that filters.
        ASSERT_EQ(0u, in.Run(std::wstring(L"-quiet -log ") + c.args));
        std::string log = in.Log(), calls = in.Calls();
        for (const char* line : c.log) EXPECT_TRUE(Has(log, line)) << line << "\n" << log;
        for (const char* line : c.calls) EXPECT_TRUE(Has(calls, line)) << line << "\n" << calls;
    }
}

TEST_F(ServerTest, WindowMessagesEndTheServer) {
    // A wParam of 0 in WM_ENDSESSION says the session is not ending after all, yet the server is
    // expected to shut down; in WM_QUIT it is the exit code.
    struct Case { UINT message; WPARAM wParam; const char* line; } cases[] = {
        {WM_CLOSE, 0, "OvCtl: Received WM_CLOSE, shutting down.\r\n"},
        {WM_QUIT, 0, "OvCtl: Received WM_QUIT, shutting down.\r\n"},
        {WM_ENDSESSION, 0, "OvCtl: Received WM_ENDSESSION, shutting down.\r\n"},
        {WM_QUERYENDSESSION, 0, "OvCtl: Received WM_QUERYENDSESSION, shutting down.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Install in(L"opt_msg");
        tvt::Process server;
        ASSERT_TRUE(in.Start(server, L"-log -quiet"));
        // Posting returns at once, so the exit has to be waited for below. The window must exist
        // by now, which is why the server is started first.
        PostMessageW(DriverWindow(), c.message, c.wParam, 0);
        // Starting at 99 keeps an exit code that was never filled in from passing as 0.
        DWORD code = 99;
        ASSERT_TRUE(server.Wait(10000, &code));
        EXPECT_EQ(0u, code);
        EXPECT_TRUE(Has(in.Log(), c.line)) << in.Log();
        EXPECT_TRUE(Has(in.Log(), "OvCtl: Shutdown successful.\r\n"));
        EXPECT_TRUE(Has(in.Calls(), "HidPort: OvDevTerm"));
    }
}

}  // namespace
