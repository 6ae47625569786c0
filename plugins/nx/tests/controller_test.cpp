// The plug-in's object in this process (the test program is the plug-in module), with
// the device open at the fake driver: the button callback's answers, the next mapping,
// the device settings both ways, and connecting with the help language it brings.
// NX's calls are not bound here: each fails like a refused one.
#include <math.h>
#include <limits>
#include <string>
#include <vector>
#include "driverfixture.h"
#include "kvoframework/kvodevice.h"
#include "kvoframework/kvodeviceinterface.h"
#include "kvoframework/kvoframeworkres.h"
#include "kvonx.h"
#include "menutree.h"
#include "uirecorder.h"

namespace {

using fwtest::Pack;
using fwtest::Set;
using Lines = std::vector<std::string>;

std::string Filter(int filter, int on) { return Set(11, Pack(on, filter)); }
std::string Sensitivity(float value)
{
    uint32_t bits = 0;
    memcpy(&bits, &value, sizeof(bits));
    return Set(14, (long long)bits);
}

class NXController : public DriverFixture {
protected:
    NXController() : DriverFixture(L"nx_controller"), nx(::GetModuleHandleW(NULL)) { ::ShowWindow(host.hwnd, SW_SHOW); }
    void TearDown() override
    {
        CKvoDeviceInterface::ClearController();
        CKvoDeviceInterface::Close();
    }

    // The device at the driver, its functions known, this object its receiver.
    void Open()
    {
        ASSERT_NO_FATAL_FAILURE(StartDriver());
        ASSERT_TRUE(CKvoDeviceInterface::Open<CKvoDevice>(::GetModuleHandleW(NULL), host.hwnd, NULL));
        ASSERT_TRUE(CKvoDeviceInterface::SetController(&nx));
        ASSERT_TRUE(fwtest::PumpUntil(
            [&] {
                CKvoFunction last;
                return CKvoDeviceInterface::GetDeviceType() == 29 && CKvoDeviceInterface::GetFunction(1, last);
            },
            5000));
        fwtest::PumpFor(300);
    }
    // Modeling, with the sketcher in its menu.
    int SelectModeling()
    {
        static MenuTree tree;
        static NXMenuNode* root = MenuTree::Level(
            {tree.Cascade("UG_INSERT", "&Insert", {tree.Button("UG_TOOLBOX_SKETCH", "S&ketch...")})});
        const NXApplicationRecord record = Application("UG_APP_MODELING", "Modeling", root);
        return nx.OnApplicationChanged(&record);
    }
    // The filter and sensitivity settings the driver received after the first `from` messages.
    Lines SettingsFrom(size_t from)
    {
        fwtest::PumpFor(300);
        Lines out;
        for (const std::string& line : fwtest::Posted(InboundFrom(from)))
            if (line.find(" item=11 ") != std::string::npos || line.find(" item=14 ") != std::string::npos)
                out.push_back(line);
        return out;
    }

    tvt::RegistrySandbox sandbox;
    CKvoNX nx;
};

TEST_F(NXController, TheButtonCallbackAnswersTheNXCommandOfButtons1To15)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(1, SelectModeling());
    const struct {
        int button, pressed, size, result;
        const char* text;
    } cases[] = {
        {1, 1, 1024, 1, "UG_TOOLBOX_SKETCH"},
        {6, 1, 1024, 1, ""},    // no identifier
        {1, 1, 17, 0, nullptr}, // does not fit with its terminator
        {1, 0, 1024, 0, nullptr},
        {16, 1, 1024, 0, nullptr},
        {0, 1, 1024, 0, nullptr},
    };
    for (const auto& c : cases) {
        char buffer[1024];
        memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(c.result, nx.GetButtonCommand(c.button, c.pressed, buffer, c.size)) << c.button << " " << c.size;
        if (c.text != nullptr) {
            EXPECT_EQ(c.text, std::string(buffer)) << c.button;
        } else if (c.size == 1024) {
            EXPECT_EQ('x', buffer[0]) << c.button;   // untouched
        }
    }
}

// A button the editor unassigned holds its "unassigned" command, whose identifier is that
// word in the editor's language: NX gets no command for it, also when the word is of
// another session's language. Another command named so still goes.
TEST_F(NXController, AnUnassignedButtonHandsNXNoCommand)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(1, SelectModeling());
    const struct {
        const char* language;   // of the session that unassigned the button
        bool named;             // a command that only carries the word as its name
        const char* sent;
    } cases[] = {{"english", false, ""}, {"german", false, ""}, {"english", true, "UG_TOOLBOX_SKETCH"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(SetResourceLanguage(_Kvo::CString(c.language)));
        _Kvo::CString word;
        word.LoadString(::GetModuleHandleW(NULL), IDS_KVO_UNASSIGNED);
        ASSERT_FALSE(word.IsEmpty());
        ASSERT_TRUE(SetResourceLanguage(KVO_T("english")));
        const CKvoCommand command = c.named ? CKvoCommand(KVO_T("UG_TOOLBOX_SKETCH"), word) : CKvoCommand(word, word);
        ASSERT_TRUE(nx.Mapping().Assign(1, command));
        char buffer[1024];
        memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(1, nx.GetButtonCommand(2, 1, buffer, sizeof(buffer)));
        EXPECT_EQ(c.sent, std::string(buffer));
    }
}

TEST_F(NXController, NextMappingWrapsToTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(0, nx.NextMapping());   // no application: no mappings
    ASSERT_EQ(1, SelectModeling());
    _Kvo::CString created;
    ASSERT_TRUE(nx.Mapping().NewMapping(created));
    ASSERT_EQ(3, nx.Mapping().GetMappingCount());
    ASSERT_TRUE(nx.Mapping().SelectMappingByIndex(2));
    EXPECT_EQ(1, nx.NextMapping());
    EXPECT_EQ(0, nx.Mapping().GetCurrentMappingIndex());
    EXPECT_EQ(1, nx.NextMapping());
    EXPECT_EQ(1, nx.Mapping().GetCurrentMappingIndex());
}

TEST_F(NXController, DeviceSettingsFlowBothWays)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // the driver's reports change the copy and the dialog, and send nothing
    size_t before = driver.Inbound().size();
    nx.OnTranslationsChanged(1);
    nx.OnRotationsChanged(1);
    nx.OnDominantChanged(0);
    nx.OnSensitivityChanged(1.0f);
    EXPECT_EQ(1, nx.ShowDeviceSettings());
    HWND dialog = ::GetActiveWindow();
    EXPECT_EQ(0, nx.ShowDeviceSettings());   // brought up, nothing made again
    EXPECT_EQ(dialog, ::GetActiveWindow());
    nx.OnDominantChanged(1);
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(dialog, 1003));
    EXPECT_TRUE(SettingsFrom(before).empty());

    // a change in the dialog sends what changed, in this order
    before = driver.Inbound().size();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    nx.ApplyDeviceSettings(CDeviceSettings(0, 0, 0, 1.0f));
    nx.ApplyDeviceSettings(CDeviceSettings(0, 0, 0, nan));
    nx.ApplyDeviceSettings(CDeviceSettings(0, 0, 0, nan));   // NaN is never the same
    nx.ApplyDeviceSettings(CDeviceSettings(1, 0, 0, 0.5f));
    EXPECT_EQ((Lines{Filter(3, 0), Filter(2, 0), Filter(1, 0), Sensitivity(nan), Sensitivity(nan), Filter(1, 1),
                     Sensitivity(0.5f)}),
              SettingsFrom(before));
    ::DestroyWindow(dialog);
}

TEST_F(NXController, ConnectReadsTheHelpLanguageAndHelpFallsBackToEnglish)
{
    ::SetEnvironmentVariableW(L"UGII_LANG", L"german");
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    EXPECT_EQ(1, nx.Connect());
    ::SetEnvironmentVariableW(L"UGII_LANG", NULL);
    SetResourceLanguage(KVO_T("english"));
    EXPECT_TRUE(nx.IsConnected());
    EXPECT_EQ("german", fwtest::Narrow(nx.HelpLanguage()));
    EXPECT_EQ(0, nx.Connect());   // once only

    uirecord::UiRecorder ui;
    const std::wstring folder = tvt::TestDir();
    EXPECT_EQ(1, nx.ShowHelp());
    const std::wstring german = folder + L"\\kvohelp\\german";
    ::CreateDirectoryW((folder + L"\\kvohelp").c_str(), NULL);
    ::CreateDirectoryW(german.c_str(), NULL);
    ASSERT_TRUE(tvt::WriteFileBytes(german + L"\\KvoNX.chm", "", 0));
    EXPECT_EQ(1, nx.ShowHelp());
    ::DeleteFileW((german + L"\\KvoNX.chm").c_str());
    ::RemoveDirectoryW(german.c_str());
    ::RemoveDirectoryW((folder + L"\\kvohelp").c_str());
    ui.shellAnswer = reinterpret_cast<HINSTANCE>(2);
    EXPECT_EQ(0, nx.ShowHelp());

    ASSERT_EQ(3u, ui.ShellCalls().size());
    for (const auto& call : ui.ShellCalls()) {
        EXPECT_EQ(L"open", call.verb);
        EXPECT_EQ(SW_SHOWNORMAL, call.show);
        EXPECT_EQ(::GetDesktopWindow(), call.owner);
    }
    EXPECT_EQ(folder + L"\\kvohelp\\english\\KvoNX.chm", ui.ShellCalls()[0].file);
    EXPECT_EQ(folder + L"\\kvohelp\\german\\KvoNX.chm", ui.ShellCalls()[1].file);
}

TEST_F(NXController, WithoutUGII_LANGTheHelpIsEnglish)
{
    ::SetEnvironmentVariableW(L"UGII_LANG", NULL);
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    EXPECT_EQ(1, nx.Connect());
    EXPECT_EQ("english", fwtest::Narrow(nx.HelpLanguage()));
}

TEST_F(NXController, AReportedButtonFunctionBecomesTheWorkingAssignment)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(1, SelectModeling());
    EXPECT_EQ(1, nx.OnButtonFunctionChanged(3, CKvoFunction(-5, KVO_T("Fit"))));
    EXPECT_EQ(1, nx.OnButtonFunctionChanged(0, CKvoFunction(-9, KVO_T("Panel"))));   // nothing
    CKvoCommand command;
    ASSERT_TRUE(nx.Mapping().GetAssignment(2, command));
    EXPECT_EQ(-5, command.m_nId);
    ASSERT_TRUE(nx.Mapping().GetAssignment(0, command));
    EXPECT_EQ("UG_TOOLBOX_SKETCH", fwtest::Narrow(command.m_strCommand));
}

TEST_F(NXController, ANewDeviceMakesTheOpenEditorAgain)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(1, SelectModeling());
    EXPECT_EQ(1, nx.OnConnected());   // no editor: only the reload
    EXPECT_FALSE(nx.EditorExists());
    ASSERT_TRUE(nx.ShowEditor());
    ASSERT_TRUE(nx.EditorExists());
    EXPECT_EQ(1, nx.OnConnected());
    EXPECT_TRUE(nx.EditorExists());
    EXPECT_TRUE(nx.ToggleEditor());   // visible: closes it
    EXPECT_FALSE(nx.EditorExists());
}

// The about box is modal: a timer toggles it while it runs, which ends it.
CKvoNX* g_toggled = nullptr;
void CALLBACK ToggleAboutAgain(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(NULL, id);
    g_toggled->ToggleAbout();
}

TEST_F(NXController, TheAboutActionTogglesTheAboutBox)
{
    g_toggled = &nx;
    ::SetTimer(NULL, 0, 300, &ToggleAboutAgain);
    EXPECT_EQ(IDCANCEL, nx.ToggleAbout());
}

}  // namespace
