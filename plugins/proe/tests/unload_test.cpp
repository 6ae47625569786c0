// The plug-in module let go by its host, each way in a host process of its own
// (proeunloadhost): after user_terminate_plus the module unloads and its poll timer is
// gone with it; freed without user_terminate_plus, FreeLibrary returns and the process
// ends.
#include "gtest/gtest.h"
#include "tvtest.h"

namespace {

const char* Meaning(DWORD code)
{
    switch (code) {
    case 0: return "as it should be";
    case 3: return "no plug-in";
    case 4: return "the plug-in did not start";
    case 5: return "the module is still loaded after user_terminate_plus and FreeLibrary";
    case 6: return "a timer message into the freed module";
    case 7: return "the module was unloaded while its link was open";
    case 0xFFFFFFFE: return "the host hangs (ended after the time-out)";
    default: return "unexpected";
    }
}

DWORD RunHost(const wchar_t* mode)
{
    return tvt::Run(tvt::Quote(tvt::TestDir() + L"\\proe_unload\\proeunloadhost.exe") + L" " + mode, 60000);
}

TEST(PluginUnload, AfterTerminateTheModuleUnloadsAndNoTickCallsIntoIt)
{
    const DWORD code = RunHost(L"terminate");
    EXPECT_EQ(0u, code) << Meaning(code);
}

TEST(PluginUnload, FreedWithoutTerminateTheHostDoesNotHang)
{
    const DWORD code = RunHost(L"free");
    EXPECT_EQ(0u, code) << Meaning(code);
}

}  // namespace
