// The installed plug-in module (bin\KvoNX.dll) inside the fake NX program (fakenx.exe),
// against the fake driver: its entry points, the action tables it registers, the
// callbacks NX's 3D-device support receives, and the device functions of the buttons
// above 15. The fake NX runs a script and logs every host call; where the driver must
// act while the plug-in runs, the script waits for a file the test makes.
#include <algorithm>
#include <string>
#include <vector>
#include "driverfixture.h"
#include "zisynchash.h"

namespace {

using Lines = std::vector<std::string>;

const char kWithEditor[] =
    "UF_MB_add_actions OnKvoAbout,OnKvoButtonMappingEditor,OnKvoDeviceSettings,OnKvoHelp,OnKvoHomepage -> 0";
const char kWithoutEditor[] = "UF_MB_add_actions OnKvoAbout,OnKvoDeviceSettings,OnKvoHelp,OnKvoHomepage -> 0";

uint16_t HostHash() { return ZiSyncHash("fakenx.exe", 260); }
std::string Filter(int filter, int on) { return fwtest::Set(11, fwtest::Pack(on, filter), HostHash()); }
std::string Sensitivity(uint32_t bits) { return fwtest::Set(14, bits, HostHash()); }

size_t Count(const Lines& lines, const std::string& line) { return std::count(lines.begin(), lines.end(), line); }
size_t CountPrefix(const Lines& lines, const std::string& prefix)
{
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

class NXHost : public DriverFixture {
protected:
    NXHost() : DriverFixture(L"nx_host") {}
    void TearDown() override { process.Kill(); }

    std::wstring Path(const wchar_t* name) const { return driver.Dir() + L"\\" + name; }
    Lines Log() const { return tvt::ReadFileLines(Path(L"fakenx.log")); }

    // Starts the fake NX with the plug-in and these steps.
    void Start(const Lines& steps)
    {
        std::string script;
        for (const std::string& s : steps)
            script += s + "\r\n";
        ASSERT_TRUE(tvt::WriteFileBytes(Path(L"script.txt"), script.data(), script.size()));
        ASSERT_TRUE(process.Start(L"\"" + tvt::TestDir() + L"\\fakenx.exe\" \"" + tvt::BinDir() + L"\\KvoNX.dll\" \"" +
                                  Path(L"fakenx.log") + L"\" \"" + Path(L"script.txt") + L"\""));
    }
    // Runs the steps to the end; the log.
    Lines Run(const Lines& steps)
    {
        Start(steps);
        DWORD code = 1;
        EXPECT_TRUE(process.Wait(60000, &code));
        EXPECT_EQ(0u, code);
        return Log();
    }
    // Waits until the log holds the line.
    bool WaitLog(const std::string& line, DWORD timeoutMs = 20000)
    {
        return fwtest::PumpUntil([&] { return tvt::HasLine(Log(), line); }, timeoutMs);
    }
    // Lets a script waiting for `await go` go on.
    void Go() { tvt::WriteFileBytes(Path(L"go"), "", 0); }
    std::string AwaitGo() const
    {
        const std::wstring p = Path(L"go");
        return "await " + std::string(p.begin(), p.end());
    }
    // Presses and releases a button at the driver.
    void Press(int button)
    {
        driver.CommandPumping("press " + std::to_string(button));
        driver.CommandPumping("release " + std::to_string(button));
    }

    tvt::Process process;
};

TEST_F(NXHost, ConnectedPluginRegistersTheEditorAndHandsOutItsCallbacks)
{
    StartDriver();
    const Lines log = Run({"buttonid UG_PREFERENCES_3D_INPUT_DEVICES 7", "buttonid _KVO_BUTTONEDITOR 8", "load",
                           "interface", "action OnKvoAbout", "ufsta", "ufsta", "interface null", "interface", "unload",
                           "app UG_APP_MODELING Modeling", "button 1 1", "button 1 0", "button 16 1", "button 0 1",
                           "app -"});
    // before ufsta nothing answers
    EXPECT_EQ("interface -> 0 untouched", log[1]) << log[1];
    EXPECT_TRUE(tvt::HasLine(log, "action OnKvoAbout missing"));
    EXPECT_EQ(1u, Count(log, kWithEditor));   // the second ufsta registers nothing
    EXPECT_EQ(0u, CountPrefix(log, "session initialize"));
    EXPECT_TRUE(tvt::HasLine(log, "interface -> 1 version=1 reserved=0 callbacks=3"));
    EXPECT_EQ(2u, CountPrefix(log, "interface -> 0 untouched"));   // before ufsta and with no record
    EXPECT_TRUE(tvt::HasLine(log, "ufusr_ask_unload -> 3"));
    EXPECT_TRUE(tvt::HasLine(log, "button 1 1 -> 1 UG_TOOLBOX_SKETCH"));
    EXPECT_TRUE(tvt::HasLine(log, "button 1 0 -> 0 "));
    EXPECT_TRUE(tvt::HasLine(log, "button 16 1 -> 0 "));
    EXPECT_TRUE(tvt::HasLine(log, "button 0 1 -> 0 "));
    // each application change, also with a null record: the 3D-device button sensitive,
    // the plug-in's two insensitive (the unknown one skipped)
    EXPECT_EQ(2u, Count(log, "UF_MB_set_button_sensitivity 7 1"));
    EXPECT_EQ(2u, Count(log, "UF_MB_set_button_sensitivity 8 0"));
    EXPECT_EQ(4u, CountPrefix(log, "UF_MB_set_button_sensitivity"));
    EXPECT_EQ(2u, Count(log, "UF_MB_ask_button_id _KVO_DEVICESETTINGS -> 0"));
    EXPECT_EQ(1u, Count(log, "UF_ask_application_module -> 0"));   // not for the null record
}

TEST_F(NXHost, AnotherDeviceTypeOrNoDriverLeavesItUnconnected)
{
    driver.Set(L"device_type", 25);
    StartDriver();
    Lines log = Run({"load", "ufsta", "interface", "action OnKvoHomepage"});
    EXPECT_TRUE(tvt::HasLine(log, kWithoutEditor));
    EXPECT_TRUE(tvt::HasLine(log, "interface -> 0 untouched"));
    EXPECT_TRUE(tvt::HasLine(log, "UF_UI_display_url https://www.marovin.example/nx"));
    EXPECT_TRUE(tvt::HasLine(log, "action OnKvoHomepage -> 0"));
    // unconnected by the driver's answer: asked for its device type, the driver said 25
    EXPECT_TRUE(fwtest::PumpUntil([&] { return CountPrefix(driver.Log(), "out CommandEvent 27705 25 ") > 0; }, 5000));
    EXPECT_LT(0u, CountPrefix(driver.Inbound(), "CommandEvent 27706 "));
    driver.Stop();

    // a silent driver: no driver window at all
    log = Run({"regresult 1", "buttonid _KVO_BUTTONEDITOR 8", "load", "ufsta", "interface"});
    EXPECT_TRUE(tvt::HasLine(log, "UF_MB_add_actions OnKvoAbout,OnKvoDeviceSettings,OnKvoHelp,OnKvoHomepage -> 1"));
    EXPECT_TRUE(tvt::HasLine(log, "interface -> 0 untouched"));
}

TEST_F(NXHost, AHostErrorDuringStartReachesTheInformationWindowAndStandardError)
{
    StartDriver();
    Lines log = Run({"session 0", "error initialize no licence", "load", "ufsta"});
    EXPECT_TRUE(tvt::HasLine(log, "info \\nError:\\nno licence\\n\\n"));
    EXPECT_EQ(0u, CountPrefix(log, "UF_MB_add_actions"));
    EXPECT_EQ("\r\nError:\r\nno licence\r\n\r\n", tvt::ReadFileBytes(Path(L"fakenx.log.err")));

    // a session the plug-in initialised itself is terminated again after the start
    log = Run({"session 0", "load", "ufsta"});
    const Lines want = {"session isInitialized", "session initialize"};
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(want, Lines(log.begin() + 1, log.begin() + 3));
    EXPECT_TRUE(tvt::HasLine(log, kWithEditor));
    EXPECT_TRUE(tvt::HasLine(log, "session terminate"));
}

TEST_F(NXHost, DeviceFunctionsOfTheButtonsAbove15)
{
    StartDriver();
    Start({"load", "ufsta", "interface", "module 79", "app UG_APP_MODELING", "module 0", "app UG_APP_DRAFTING",
           "note ready", AwaitGo(), "pump 300", "windows", "disable", "note disabled", AwaitGo() + "2", "pump 300",
           "windows", "enable", "pump 200", "note enabled", AwaitGo() + "4", "pump 300", "windows", "fit none", "note nofit", AwaitGo() + "3", "pump 300", "module 79",
           "app UG_APP_MODELING", "module 0", "app UG_APP_DRAFTING", "pump 500"});
    ASSERT_TRUE(WaitLog("note ready"));
    fwtest::PumpFor(500);
    for (int button : {17, 17, 17, 18, 19, 20, 31, 16})
        Press(button);
    fwtest::PumpFor(500);
    Go();
    ASSERT_TRUE(WaitLog("note disabled"));
    Press(16);   // the host window is disabled: no editor
    fwtest::PumpFor(300);
    tvt::WriteFileBytes(Path(L"go2"), "", 0);
    ASSERT_TRUE(WaitLog("note enabled"));
    Press(16);   // closes the editor
    fwtest::PumpFor(300);
    Press(30);   // opens it again
    fwtest::PumpFor(300);
    tvt::WriteFileBytes(Path(L"go4"), "", 0);
    ASSERT_TRUE(WaitLog("note nofit"));
    Press(31);
    fwtest::PumpFor(300);
    tvt::WriteFileBytes(Path(L"go3"), "", 0);
    DWORD code = 1;
    ASSERT_TRUE(process.Wait(30000, &code));
    const Lines log = Log();

    // what the plug-in set at the driver: module 79 turned rotations off and leaving it
    // on again; then sensitivity 2, 4, 8 and 4; dominant (off at the driver) on;
    // rotations off; with rotations off, module 79 and leaving it send nothing
    Lines sets;
    for (const std::string& line : fwtest::Posted(driver.Inbound()))
        if (line.rfind("SyncSetEvent", 0) == 0 &&
            (line.find(" item=11 ") != std::string::npos || line.find(" item=14 ") != std::string::npos))
            sets.push_back(line);
    EXPECT_EQ((Lines{Filter(2, 0), Filter(2, 1), Sensitivity(0x40000000), Sensitivity(0x40800000),
                     Sensitivity(0x41000000), Sensitivity(0x40800000), Filter(3, 1), Filter(2, 0)}),
              sets);
    EXPECT_EQ(2u, Count(log, "fit"));
    // the first button 16 opened the editor; the press while disabled changed nothing
    // opened by 16, kept while the host is disabled, closed by 16 and opened by 30
    EXPECT_EQ(3u, Count(log, "window #32770|Kvo Button Mapping Editor|1"));
}

}  // namespace
