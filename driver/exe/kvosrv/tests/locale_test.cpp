// Which locale resource library the server loads.
#include "install.h"

namespace {

// Checks which resource DLL the server picks for a stored locale id. Each case writes the id to
// the registry, runs a fresh installation once with logging, then takes the DLL path from the log
// and looks for a device name in the language of that DLL.
void SetLocaleId(int id) {
    ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"software\\Marovin\\Tarnvik", L"CurrentLocale",
                                    std::to_wstring(id)));
}

// Returns the text between the 29-character marker and the line end, or an empty string when the
// marker is absent, which then matches no expected folder.
std::string FoundIn(Install& in) {
    std::string log = in.Log();
    size_t at = log.find("OvCtl: Found resource DLL in ");
    if (at == std::string::npos) return "";
    size_t end = log.find("\r\n", at);
    return log.substr(at + 29, end - at - 29);
}

std::string Lower(std::string s) {
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

TEST_F(ServerTest, LocaleFolderLookup) {
    // 0x0C07 and 0x0407 share the primary language 0x07 in their low ten bits, so Austria can
    // settle for de_de.
    struct Case { const char* name; int lcid; bool keepGerman; const char* folder; const char* anyName; } cases[] = {
        {"German (Germany)", 0x0407, true, "\\de_de\\kvosrv.dll", "Beliebiges Ger"},
        {"German (Austria) finds another German folder", 0x0C07, true, "\\de_de\\kvosrv.dll", "Beliebiges Ger"},
        {"French falls back to en_us", 0x040C, true, "\\en_us\\kvosrv.dll", "Any device"},
        {"no German folder", 0x0C07, false, "\\en_us\\kvosrv.dll", "Any device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wiping comes before SetLocaleId so that it cannot take the new id away.
        tvt::WipeSuiteKeys();
        SetLocaleId(c.lcid);
        Install in(L"locale");
        if (!c.keepGerman) in.Remove(L"de_de\\KvoSrv.dll");
        in.Set(L"faketrans", L"onInit", L"shutdown");
        // With -com the type is the one -dev gives: none, so the name of "any device".
        ASSERT_EQ(0u, in.Run(L"-log -quiet -com 3"));
        std::string found = Lower(FoundIn(in));
        EXPECT_NE(std::string::npos, found.find(c.folder)) << found;
        // The device type names come from the loaded library.
        EXPECT_NE(std::string::npos, in.Log().find(std::string("OvCtl: Attempting to open ") + c.anyName)) << in.Log();
    }
}

}  // namespace
