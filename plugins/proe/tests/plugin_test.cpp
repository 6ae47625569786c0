// The plug-in module KvoProE.dll in a host of its own: this program exports the host's
// toolkit calls (toolkithost.h), shows a visible main window, loads the plug-in from its
// folder with the scriptable client library beside it, and calls the toolkit's DLL-mode
// glue as the host does.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <atomic>
#include <sstream>
#include <thread>
#include "fakezi.h"
#include "gtest/gtest.h"
#include "proetest.h"
#include "toolkithost.h"
#include "tvtest.h"

namespace {

using proetest::InitializeFn;
using proetest::ProgramDir;
using proetest::TerminateFn;

// The plug-in stays loaded for the whole program: its timer may still fire after
// user_terminate, as in the host.
struct Plugin {
    HMODULE module = NULL;
    InitializeFn initialize = nullptr;
    TerminateFn terminate = nullptr;
    Plugin()
    {
        // The full path makes sure that the module beside this program is loaded and not one found
        // on the search path. If it fails, the pointers stay null and SetUp stops each test.
        module = ::LoadLibraryW((ProgramDir() + L"\\KvoProE.dll").c_str());
        if (module) {
            initialize = (InitializeFn)(void*)::GetProcAddress(module, "user_initialize_plus");
            terminate = (TerminateFn)(void*)::GetProcAddress(module, "user_terminate_plus");
        }
    }
};

Plugin& ThePlugin()
{
    // Made on the first call and then shared by all tests; nothing frees the module.
    static Plugin plugin;
    return plugin;
}

FakeZiControl& Fake()
{
    static FakeZiControl fake;
    // Bound once, but checked on each call, so a failed binding shows in every test that uses the
    // fake.
    static bool bound = fake.Bind();
    EXPECT_TRUE(bound);
    return fake;
}

void Pump()
{
    MSG msg;
    // Takes what is waiting for this thread's windows and returns at once when the queue is empty.
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void PumpFor(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32. The wait inside ends on input or after 10 ms, so the time is looked at again even
    // when no message comes.
    while (::GetTickCount() - start < ms) {
        Pump();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

// The last line of the client library's record that starts with prefix ("" when none).
std::string LastLine(const std::string& log, const std::string& prefix)
{
    std::istringstream in(log);
    std::string last;
    // Keeps overwriting the match, so the latest line wins. The prefix has to stand at the start
    // of a line.
    for (std::string l; std::getline(in, l);)
        if (l.compare(0, prefix.size(), prefix) == 0)
            last = l;
    return last;
}

// Standard output of the process while one call runs.
template <class Call>
std::string CaptureStdout(Call call)
{
    const std::wstring file = tvt::ScratchDir(L"proe_stdout") + L"\\out.txt";
    // Empties the buffer first; otherwise text printed before the call would end up in the file.
    fflush(stdout);
    const int saved = _dup(1);
    // Without _O_BINARY the C runtime's default text mode stores a newline as CR LF, which is why
    // the expected outputs end in "\r\n".
    const int target = _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC, 0600);
    _dup2(target, 1);
    call();
    // The call's output may still be buffered and has to be written while descriptor 1 leads to
    // the file.
    fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    // Closed before the file is read back.
    _close(target);
    return tvt::ReadFileBytes(file);
}

// The script line for a device that the plug-in accepts; the test with 18 in place of 29 shows one
// that it turns down.
const char kHelmora[] = "device 29 21\n";

// Each test starts with an emptied host record and a fresh main window, without a LANG variable.
// Initialize and Terminate call the module's two entries as the host would, Press sends a device
// button through the fake client library, and the checks read what the host and the fake recorded.
// The module and the fake live on between tests, so each start has to be matched by an end, which
// TearDown makes up for where a test leaves it out.
class PluginModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, ThePlugin().initialize);
        ASSERT_NE(nullptr, ThePlugin().terminate);
        Host().Reset();
        window = proetest::CreateHostWindow();
        ASSERT_NE(nullptr, window);
        ::SetEnvironmentVariableW(L"LANG", NULL);
    }
    void TearDown() override
    {
        // The plug-in ends before its main window is destroyed, and the messages left over are
        // handled after that.
        if (initialized)
            Terminate();
        ::DestroyWindow(window);
        Pump();
    }

    // user_initialize_plus under this client-library script; the driver's answer to the
    // query comes as soon as the device is open. The error buffer's text is the result.
    std::wstring Initialize(const std::string& script, std::vector<std::string> args = {})
    {
        // The script has to be in place before the plug-in opens the device. The cleared log then
        // holds only what this start causes.
        Fake().Script(script.c_str());
        Fake().ClearLog();
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which is this function's own copy and isn't
        // changed until the call is over.
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        // Zeroed, so a start that reports no error gives an empty string.
        wchar_t error[80] = {};
        char version[] = "29", build[] = "M010";
        {
            // Answers the driver query only while the entry runs; the inner block ends it before
            // anything else happens.
            proetest::DriverAnswer answer(Fake());
            ThePlugin().initialize((int)args.size(), argv.data(), version, build, error);
        }
        // Set whatever the outcome was: a start that was refused is ended through
        // user_terminate_plus too.
        initialized = true;
        return error;
    }
    std::string Terminate()
    {
        // Cleared first, so TearDown doesn't end the plug-in a second time.
        initialized = false;
        return CaptureStdout([] { ThePlugin().terminate(); });
    }
    // The device's button pressed, through the client library's window message.
    void Press(int button)
    {
        // One bit for each button. The constant is unsigned because button 31 needs the top bit.
        const ZiHvtEvent press = FakeZiButtons(1u << button);
        Fake().Deliver(&press, FAKEZI_MESSAGE);
        // The event arrives as a window message, so it has no effect until this thread pumps.
        PumpFor(50);
    }
    int Access(const std::string& action)
    {
        // Gives -1 when the action was never registered with the host or has no access function,
        // else that function's answer: 3 while the plug-in runs, 1 when it doesn't.
        auto it = Host().access.find(action);
        return it == Host().access.end() || !it->second ? -1 : it->second(0);
    }

    HWND window = NULL;
    bool initialized = false;
};

TEST_F(PluginModule, AHostOfAnotherWideCharacterSizeGetsTheMessageAndNoPlugin)
{
    // The module is built with a wchar_t of 2 bytes, so a host that wants 4 has to be turned down.
    Host().wcharSize = 4;
    std::wstring error;
    const std::string out = CaptureStdout([&] { error = Initialize(kHelmora); });
    const std::string text = "ERROR wchar_t Incorrect size (2). Should be: 4";
    EXPECT_EQ(std::wstring(text.begin(), text.end()), error);
    EXPECT_EQ(text + "\r\n", out);
    // The list is compared whole: after the check come the message and its trace, and no menu call
    // at all. The one text thus goes to the error buffer, to standard output and to the host's
    // message line.
    EXPECT_EQ((std::vector<std::string>{"ProTraceOpen KvoProE 29 M010", "ProWcharSizeVerify 2",
                                        "ProTraceReport ProWcharSizeVerify user_initialize 0 0",
                                        "ProMessageDisplay msg_user.txt USER %0s " + text,
                                        "ProTraceReport ProMessageDisplay user_initialize 0 0"}),
              Host().calls);
    // The refusal comes before the device is touched.
    EXPECT_EQ("", LastLine(Fake().Log(), "ZiOpen "));
    EXPECT_EQ("user_terminate\r\n", Terminate());
}

TEST_F(PluginModule, AHelmoraGetsTheMenuWithItsFourCommands)
{
    EXPECT_EQ(L"", Initialize(kHelmora, {"host", "-a", "-b", "-c", "kvolog"}));
    // The fifth argument replaces the trace's default name KvoProE, which the test above sees
    // without arguments.
    EXPECT_EQ("ProTraceOpen kvolog 29 M010", Host().calls.at(0));
    // Keeps the menu and command calls and drops the rest, such as the trace reports.
    std::vector<std::string> menu;
    for (const std::string& c : Host().calls)
        if (c.compare(0, 7, "ProMenu") == 0 || c.compare(0, 6, "ProCmd") == 0)
            menu.push_back(c);
    const std::string file = " kvoproengineer.txt";
    // Each command is made in the same order: action, designated texts, icon, then its button. A
    // button names the one before it, so the order of the menu hangs on this chain: the first
    // gives "null 0", each later one its neighbour and 1. The About command gets neither texts nor
    // an icon.
    EXPECT_EQ((std::vector<std::string>{
                  "ProMenubarMenuAdd KvoProE -KVO MENU Help 0" + file,
                  "ProCmdActionAdd ProKvoButtonMappingEditor 5 1 1",
                  "ProCmdDesignate -KVO BUTTONMAPPING EDITOR -KVO BUTTONMAPPING EDITOR -KVO BUTTONMAPPING EDITOR" + file,
                  "ProCmdIconSet kvobuttonmapping.gif",
                  "ProMenubarmenuPushbuttonAdd KvoProE KvoButtonMappingEditor -KVO BUTTONMAPPING EDITOR -KVO "
                  "BUTTONMAPPING EDITOR null 0" + file,
                  "ProCmdActionAdd ProKvoDeviceSettings 5 1 1",
                  "ProCmdDesignate -KVO DEVICE SETTINGS -KVO DEVICE SETTINGS -KVO DEVICE SETTINGS" + file,
                  "ProCmdIconSet kvodevicesettings.gif",
                  "ProMenubarmenuPushbuttonAdd KvoProE KvoDeviceSettings -KVO DEVICE SETTINGS -KVO DEVICE SETTINGS "
                  "KvoButtonMappingEditor 1" + file,
                  "ProCmdActionAdd ProKvoHelp 5 1 1", "ProCmdDesignate -KVO HELP -KVO HELP -KVO HELP" + file,
                  "ProCmdIconSet kvohelp.gif",
                  "ProMenubarmenuPushbuttonAdd KvoProE KvoHelp -KVO HELP -KVO HELP KvoDeviceSettings 1" + file,
                  "ProCmdActionAdd ProKvoAbout 5 1 1",
                  "ProMenubarmenuPushbuttonAdd KvoProE KvoAbout -KVO ABOUT -KVO ABOUT KvoHelp 1" + file}),
              menu);
    for (const char* action : {"ProKvoButtonMappingEditor", "ProKvoDeviceSettings", "ProKvoHelp", "ProKvoAbout"})
        EXPECT_EQ(3, Access(action)) << action;

    // A second start while the plug-in runs creates nothing.
    Initialize(kHelmora);
    // The count still includes the first start, so 1 means that the second one added no menu.
    EXPECT_EQ(1, Host().Count("ProMenubarMenuAdd"));
    // Initialize cleared the log, so an empty result shows that the second start opened no device
    // either.
    EXPECT_EQ("", LastLine(Fake().Log(), "ZiOpen "));

    EXPECT_EQ("user_terminate\r\n", Terminate());
    // The trace is closed last, so everything before it can still be reported.
    EXPECT_EQ("ProTraceClose", Host().calls.back());
    // Without the plug-in the commands are unavailable and do nothing.
    EXPECT_EQ(1, Access("ProKvoHelp"));
    // The host keeps the pointers to the module's functions after the end. They must still be
    // callable, which is one more reason to leave the module loaded.
    EXPECT_EQ(0, Host().commands["ProKvoHelp"](nullptr, nullptr));
    EXPECT_EQ(0, Host().Count("ProWindowURLShow"));
    // The device was closed with the plug-in: a late button reaches nothing.
    EXPECT_EQ("UnregisterCallback", LastLine(Fake().Log(), "UnregisterCallback"));
    // Button 31 refits the view while the plug-in runs, as the test of the fixed buttons shows, so
    // the count of 0 means that the press was not handled.
    Press(31);
    EXPECT_EQ(0, Host().Count("ProViewRefit"));
}

TEST_F(PluginModule, ADeviceOfAnotherClassUnloadsThePlugin)
{
    Initialize("device 18 21\n");
    EXPECT_EQ(0, Host().Count("ProMenubarMenuAdd"));
    // The device had been opened to learn its class and is let go again when it doesn't fit.
    EXPECT_EQ("UnregisterCallback", LastLine(Fake().Log(), "UnregisterCallback"));
    EXPECT_EQ(-1, Access("ProKvoHelp"));
    // The object is gone: the next start makes a new one.
    Host().Reset();
    // There is no Terminate in between. A second start while the plug-in runs adds no menu, so the
    // one counted here proves that the first object was gone.
    Initialize(kHelmora);
    EXPECT_EQ(1, Host().Count("ProMenubarMenuAdd"));
}

TEST_F(PluginModule, FixedButtonsRefitAndChangeTheDeviceSettings)
{
    Initialize(kHelmora);
    ASSERT_EQ(1, Host().Count("ProMenubarMenuAdd"));
    // Button 31 refits also while the host shows a modal dialog.
    for (BOOL enabled : {TRUE, FALSE}) {
        ::EnableWindow(window, enabled);
        // Cleared for each round, so the list below belongs to one press.
        Host().calls.clear();
        Press(31);
        EXPECT_EQ((std::vector<std::string>{"ProViewRefit",
                                            "ProTraceReport ProViewRefit() CKvoProE::OnButton 0 0"}),
                  Host().calls)
            << enabled;
    }
    ::EnableWindow(window, TRUE);

    // Sensitivity doubles without a bound and halves.
    for (int i = 0; i < 7; ++i)
        Press(17);
    // Seven doublings from 1 give 2 to the power of 7, which is 128; the press after that halves
    // it to 64.
    EXPECT_EQ("ZiSyncSetScaleOverall 1 128", LastLine(Fake().Log(), "ZiSyncSetScaleOverall"));
    Press(18);
    EXPECT_EQ("ZiSyncSetScaleOverall 1 64", LastLine(Fake().Log(), "ZiSyncSetScaleOverall"));
    // Dominant (filter 3) and rotations (filter 2) toggle from on.
    Fake().ClearLog();
    // Button 19 switches filter 3 and button 20 filter 2. Both start on, so the first press of
    // each writes 0 and the second press of 19 writes 1 again, untouched by what 20 did.
    Press(19);
    Press(20);
    Press(19);
    std::vector<std::string> filters;
    std::istringstream in(Fake().Log());
    for (std::string l; std::getline(in, l);)
        if (l.compare(0, 15, "ZiSyncSetFilter") == 0)
            filters.push_back(l);
    EXPECT_EQ((std::vector<std::string>{"ZiSyncSetFilter 1 3 0", "ZiSyncSetFilter 1 2 0", "ZiSyncSetFilter 1 3 1"}),
              filters);
    // Buttons without a function touch neither the host nor the device.
    Host().calls.clear();
    // Both records are emptied, so whatever the two buttons caused would show below.
    Fake().ClearLog();
    for (int button : {22, 29})
        Press(button);
    EXPECT_TRUE(Host().calls.empty());
    EXPECT_EQ("", LastLine(Fake().Log(), "ZiSync"));
}

TEST_F(PluginModule, HelpOpensThePageOfTheLanguageWhenThereIsOne)
{
    // In place before the home directory is written to HKEY_LOCAL_MACHINE, and kept through all
    // cases.
    tvt::RegistrySandbox sandbox;
    const std::wstring home = tvt::ScratchDir(L"proe_home");
    ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Marovin\\KvoProENGINEER", L"Home Directory", home));
    ASSERT_TRUE(::CreateDirectoryW((home + L"\\Help").c_str(), NULL));
    ASSERT_TRUE(::CreateDirectoryW((home + L"\\Help\\german").c_str(), NULL));
    // The German page is the only one that exists. French has no page and gets the one directly in
    // Help, which is named without being there.
    ASSERT_TRUE(tvt::WriteFileBytes(home + L"\\Help\\german\\netview_KvoProENGINEER.htm", "<html/>", 7));
    // Copies character by character, which holds for a scratch path of plain ASCII.
    const std::string narrowHome(home.begin(), home.end());
    const struct {
        const wchar_t* lang;
        std::string page;
    } cases[] = {
        {nullptr, "\\Help\\netview_KvoProENGINEER.htm"},
        {L"german", "\\Help\\german\\netview_KvoProENGINEER.htm"},
        {L"french", "\\Help\\netview_KvoProENGINEER.htm"},
    };
    for (const auto& c : cases) {
        ::SetEnvironmentVariableW(L"LANG", c.lang);
        // Each language gets a full start and end of the plug-in, with LANG set beforehand.
        Host().Reset();
        Initialize(kHelmora);
        ASSERT_EQ(1, Host().Count("ProMenubarMenuAdd"));
        Host().calls.clear();
        EXPECT_EQ(0, Host().commands["ProKvoHelp"](nullptr, nullptr));
        // The page goes to the window that the host names as current, as a file address with the
        // path's backslashes kept.
        EXPECT_EQ((std::vector<std::string>{"ProWindowCurrentGet", "ProWindowURLShow 7 file://" + narrowHome + c.page}),
                  Host().calls);
        Terminate();
    }
    ::SetEnvironmentVariableW(L"LANG", NULL);
}

}  // namespace

namespace {

// True for a file as well as for a folder.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The source is the "text" folder in the home directory and the target the folder that the host
// names. The old content of the target goes, and the texts arrive in a "text" folder inside it,
// with the language folders below that.
TEST_F(PluginModule, TheTextFolderIsReplacedByThePluginsOwnTexts)
{
    tvt::RegistrySandbox sandbox;
    const std::wstring home = tvt::ScratchDir(L"proe_texthome");
    ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Marovin\\KvoProENGINEER", L"Home Directory", home));
    ASSERT_TRUE(::CreateDirectoryW((home + L"\\text").c_str(), NULL));
    ASSERT_TRUE(::CreateDirectoryW((home + L"\\text\\german").c_str(), NULL));
    ASSERT_TRUE(tvt::WriteFileBytes(home + L"\\text\\kvoproengineer.txt", "-KVO MENU\n", 10));
    ASSERT_TRUE(tvt::WriteFileBytes(home + L"\\text\\german\\kvoproengineer.txt", "-KVO MENU\n", 10));
    const std::wstring app = tvt::ScratchDir(L"proe_textapp");
    // Something that the plug-in didn't put there, to show that the folder is emptied and not just
    // written over.
    ASSERT_TRUE(tvt::WriteFileBytes(app + L"\\stale.txt", "old", 3));

    // Set after the reset in SetUp and before the start, since the plug-in replaces the folder
    // while it starts.
    Host().textDirectory = app;
    Initialize(kHelmora);
    ASSERT_EQ(1, Host().Count("ProMenubarMenuAdd"));
    EXPECT_FALSE(Exists(app + L"\\stale.txt"));
    EXPECT_EQ("-KVO MENU\n", tvt::ReadFileBytes(app + L"\\text\\kvoproengineer.txt"));
    EXPECT_EQ("-KVO MENU\n", tvt::ReadFileBytes(app + L"\\text\\german\\kvoproengineer.txt"));
    Terminate();

    // A folder that does not exist yet is made.
    const std::wstring fresh = app + L"\\fresh";
    // The reset comes before the new folder is set, as in SetUp, and clears the menu calls of the
    // first start.
    Host().Reset();
    Host().textDirectory = fresh;
    Initialize(kHelmora);
    EXPECT_EQ("-KVO MENU\n", tvt::ReadFileBytes(fresh + L"\\text\\kvoproengineer.txt"));
}

// The plug-in as installed: its text folder beside it gives every label key of the menu
// a text, in English and in German, and holds every icon the menu names.
TEST_F(PluginModule, TheInstalledTextFolderHasEveryLabelAndIconOfTheMenu)
{
    tvt::RegistrySandbox sandbox;
    // This program's folder is out\tests\proe_plugin; the deliverables are in out\bin.
    std::wstring bin = ProgramDir();
    // Cuts off the last two folder names and adds the other branch: out\tests\proe_plugin becomes
    // out and then out\bin.
    bin = bin.substr(0, bin.find_last_of(L'\\'));
    bin = bin.substr(0, bin.find_last_of(L'\\')) + L"\\bin";
    // With the deliverables as home directory, the start copies the real texts and icons to where
    // the checks read them.
    ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Marovin\\KvoProENGINEER", L"Home Directory", bin));
    const std::wstring app = tvt::ScratchDir(L"proe_installedtext");
    Host().textDirectory = app;
    Initialize(kHelmora);
    ASSERT_EQ(1, Host().Count("ProMenubarMenuAdd"));
    std::vector<std::string> keys, icons;
    for (const std::string& c : Host().calls) {
        std::istringstream words(c);
        std::string call, menu, button;
        words >> call;
        if (call == "ProMenubarMenuAdd" || call == "ProCmdDesignate" || call == "ProMenubarmenuPushbuttonAdd") {
            // The label key starts with "-" and runs up to the next word that does.
            const size_t at = c.find(" -");
            const size_t end = c.find(" -", at + 2);
            std::string key = c.substr(at + 1, (end == std::string::npos ? c.size() : end) - at - 1);
            for (const char* tail : {" Help", " null", " Kvo"})
                if (key.find(tail) != std::string::npos)
                    key = key.substr(0, key.find(tail));
            keys.push_back(key);
        } else if (call == "ProCmdIconSet") {
            std::string icon;
            words >> icon;
            icons.push_back(icon);
        }
    }
    // One key from the menu, three from the designated commands and four from the buttons. The
    // fixed counts keep the loops below from passing on empty lists.
    ASSERT_EQ(8u, keys.size());
    ASSERT_EQ(3u, icons.size());
    // The English texts lie directly in the text folder, the German ones in a folder below it.
    for (const wchar_t* language : {L"", L"\\german"}) {
        const std::vector<std::string> lines = tvt::ReadFileLines(app + L"\\text" + language + L"\\kvoproengineer.txt");
        for (const std::string& key : keys) {
            SCOPED_TRACE(key);
            size_t i = 0;
            while (i < lines.size() && lines[i] != key)
                ++i;
            // The text stands on the line after its key. A key that isn't found leaves i at the
            // end and fails here too, before the next line is read.
            ASSERT_LT(i + 1, lines.size());
            EXPECT_FALSE(lines[i + 1].empty());
        }
    }
    for (const std::string& icon : icons) {
        const std::string bytes = tvt::ReadFileBytes(app + L"\\text\\resource\\" + std::wstring(icon.begin(), icon.end()));
        // Every GIF of this version starts with these six characters, so a missing or empty file
        // fails as well.
        EXPECT_EQ("GIF89a", bytes.substr(0, 6)) << icon;
    }
}

// The test's scratch drive: a drive letter the test's fixture maps to a folder of its own
// in the prefix (KVOPROE_SCRATCH_DRIVE, "Q:").
std::wstring ScratchDrive()
{
    wchar_t drive[8] = {};
    // On success the count leaves out the terminator, so "Q:" gives 2. An unset variable gives 0
    // and one that doesn't fit gives the size it needs, and both lead to the empty string.
    const DWORD n = ::GetEnvironmentVariableW(L"KVOPROE_SCRATCH_DRIVE", drive, 8);
    return n == 2 && drive[1] == L':' ? std::wstring(drive) : std::wstring();
}

// A host whose text folder names the scratch drive or a folder right below it in another
// spelling: the plug-in runs, and nothing but the one text folder it may replace changes.
TEST_F(PluginModule, ATextFolderOnADriveIsReplacedOnlyWhereItIsNoRoot)
{
    const std::wstring drive = ScratchDrive();
    ASSERT_FALSE(drive.empty()) << "no scratch drive: KVOPROE_SCRATCH_DRIVE";
    // The backslash matters: a bare "Q:" means the current folder on that drive, not its root.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((drive + L"\\").c_str())) << "the drive is not mapped";
    tvt::RegistrySandbox sandbox;
    const std::wstring home = tvt::ScratchDir(L"proe_drivehome");
    ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Marovin\\KvoProENGINEER", L"Home Directory", home));
    ASSERT_TRUE(::CreateDirectoryW((home + L"\\text").c_str(), NULL));
    ASSERT_TRUE(tvt::WriteFileBytes(home + L"\\text\\kvoproengineer.txt", "-KVO MENU\n", 10));
    // What lies on the drive besides the text folder X:\apps\kvo.
    const std::vector<std::wstring> keep = {drive + L"\\user.txt", drive + L"\\apps\\other.txt",
                                            drive + L"\\victim\\keep.txt", drive + L"\\apps\\kvox\\keep.txt"};
    // Lays out the drive anew before each case. Parents come before children, and folders that are
    // there already just make the call fail, which doesn't matter.
    auto lay = [&] {
        for (const wchar_t* folder : {L"\\apps", L"\\victim", L"\\apps\\kvox", L"\\apps\\kvo"})
            ::CreateDirectoryW((drive + folder).c_str(), NULL);
        for (const std::wstring& file : keep)
            tvt::WriteFileBytes(file, "keep", 4);
        tvt::WriteFileBytes(drive + L"\\apps\\kvo\\stale.txt", "old", 3);
    };
    // Spellings are judged by the folder they lead to. Those that end at the drive or one folder
    // below it change nothing, even when they pass through X:\apps\kvo on the way. Those that end
    // at X:\apps\kvo itself, two levels down, get it replaced, whether by "..", by a "\\?\" prefix
    // with a closing backslash or by forward slashes.
    const struct {
        std::wstring folder;
        bool replaced;   // the text folder X:\apps\kvo
    } cases[] = {
        {drive + L"\\apps\\..", false},
        {drive + L"\\.", false},
        {drive + L"\\victim\\.", false},
        {L"\\\\?\\" + drive + L"\\", false},
        {drive + L"\\apps", false},
        {drive + L"\\apps\\kvo\\..", false},
        {drive + L"\\apps\\kvo\\..\\..\\victim", false},
        {drive + L"\\apps\\*", false},
        {drive + L"\\apps\\kvo\\text\\..", true},
        {L"\\\\?\\" + drive + L"\\apps\\kvo\\", true},
        {drive + L"/apps/kvo", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder.begin(), c.folder.end()));
        lay();
        Host().Reset();
        Host().textDirectory = c.folder;
        Initialize(kHelmora);
        EXPECT_EQ(1, Host().Count("ProMenubarMenuAdd"));   // the plug-in runs all the same
        for (const std::wstring& file : keep)
            EXPECT_EQ("keep", tvt::ReadFileBytes(file)) << std::string(file.begin(), file.end());
        // The two checks belong together: either the old file is gone and the new text is there,
        // or the old file is there and no text was added.
        EXPECT_EQ(!c.replaced, Exists(drive + L"\\apps\\kvo\\stale.txt"));
        EXPECT_EQ(c.replaced, Exists(drive + L"\\apps\\kvo\\text\\kvoproengineer.txt"));
        // Ended before the copied text is deleted. The file goes first because only an empty
        // folder can be removed, and without this a later case would find the text of an earlier
        // one.
        Terminate();
        ::DeleteFileW((drive + L"\\apps\\kvo\\text\\kvoproengineer.txt").c_str());
        ::RemoveDirectoryW((drive + L"\\apps\\kvo\\text").c_str());
    }
}

TEST_F(PluginModule, ARefusedTextFolderLosesNothing)
{
    tvt::RegistrySandbox sandbox;
    const std::wstring home = tvt::ScratchDir(L"proe_refusedhome");
    ASSERT_TRUE(::CreateDirectoryW((home + L"\\text").c_str(), NULL));
    // One file beside the text folder and one inside it, so a loss of either part of the install
    // directory shows.
    ASSERT_TRUE(tvt::WriteFileBytes(home + L"\\keep.txt", "keep", 4));
    ASSERT_TRUE(tvt::WriteFileBytes(home + L"\\text\\keep.txt", "keep", 4));
    const std::wstring parent = home.substr(0, home.find_last_of(L'\\'));
    const struct {
        const char* what;
        std::wstring folder;
        bool withHome;
    } cases[] = {
        {"no home directory", tvt::ScratchDir(L"proe_nohome"), false},   // first: the sandbox has no value yet
        {"the install directory", home, true},
        {"inside it", home + L"\\text", true},
        {"around it", parent, true},
        {"relative", L"proe_relative", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::CreateDirectoryW(c.folder.c_str(), NULL);
        // Placed in the folder that the host names, so replacing it would take this file away.
        ASSERT_TRUE(tvt::WriteFileBytes(c.folder + L"\\sentinel.txt", "s", 1));
        if (c.withHome) {
            ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Marovin\\KvoProENGINEER",
                                            L"Home Directory", home));
        }
        // The home directory written above stays in the sandbox for the cases that follow.
        Host().Reset();
        Host().textDirectory = c.folder;
        Initialize(kHelmora);
        EXPECT_EQ(1, Host().Count("ProMenubarMenuAdd"));   // the plug-in runs all the same
        EXPECT_EQ("s", tvt::ReadFileBytes(c.folder + L"\\sentinel.txt"));
        EXPECT_EQ("keep", tvt::ReadFileBytes(home + L"\\keep.txt"));
        EXPECT_EQ("keep", tvt::ReadFileBytes(home + L"\\text\\keep.txt"));
        Terminate();
        ::DeleteFileW((c.folder + L"\\sentinel.txt").c_str());
    }
}

}  // namespace

namespace {

TEST(PluginExports, TheModuleExportsOnlyTheHostsTwoEntries)
{
    // A module handle is the address where the image is mapped, so the relative addresses in its
    // headers need only this base added.
    const BYTE* base = reinterpret_cast<const BYTE*>(ThePlugin().module);
    ASSERT_NE(nullptr, base);
    const IMAGE_NT_HEADERS* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // Zero would mean that the module has no export table, and the next line would then read the
    // image's start as one.
    ASSERT_NE(0u, dir.VirtualAddress);
    const IMAGE_EXPORT_DIRECTORY* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    const DWORD* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::vector<std::string> found;
    // Covers the exports that have a name. The linker keeps this table sorted, so the list can be
    // compared in a fixed order.
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        found.push_back(reinterpret_cast<const char*>(base + names[i]));
    EXPECT_EQ((std::vector<std::string>{"user_initialize_plus", "user_terminate_plus"}), found);
}

}  // namespace

namespace {

BOOL CALLBACK CollectDialog(HWND window, LPARAM out)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    // Room for 15 characters: a longer class name is cut but can't turn into "#32770" by that.
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    // Leaves out other programs' dialogs and hidden ones, so a settings window that is hidden
    // drops out of the list until it is shown again.
    if (process == ::GetCurrentProcessId() && wcscmp(name, L"#32770") == 0 && ::IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(out)->push_back(window);
    // Returning FALSE would end the enumeration at this window.
    return TRUE;
}

// The visible dialog windows ("#32770") of this process.
std::vector<HWND> Dialogs()
{
    std::vector<HWND> found;
    ::EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(PluginModule, TheMenuOpensTheDeviceSettingsOnceAndTheAboutBox)
{
    Initialize(kHelmora);
    ASSERT_EQ(1, Host().Count("ProMenubarMenuAdd"));
    ASSERT_TRUE(Dialogs().empty());
    EXPECT_EQ(0, Host().commands["ProKvoDeviceSettings"](nullptr, nullptr));
    const std::vector<HWND> settings = Dialogs();
    ASSERT_EQ(1u, settings.size());
    // The settings window belongs to the host's main window, found by following its owners.
    EXPECT_EQ(window, ::GetAncestor(settings[0], GA_ROOTOWNER));
    // Asked again, the same window is shown.
    ::ShowWindow(settings[0], SW_HIDE);
    Host().commands["ProKvoDeviceSettings"](nullptr, nullptr);
    // Equal handles show that the hidden window came back and no second one was made.
    EXPECT_EQ(settings, Dialogs());

    // The About box is modal: the command returns when it is closed.
    std::atomic<HWND> about(nullptr);
    // The command below doesn't return while the box is open, so another thread has to close it.
    // It looks up to 500 times with 10 ms between, about 5 seconds, passes over the settings
    // window, which is a dialog as well, and posts OK, which the box handles in its own message
    // loop.
    std::thread closer([&] {
        for (int i = 0; i < 500 && !about; ++i) {
            for (HWND d : Dialogs())
                if (d != settings[0]) {
                    about = d;
                    ::PostMessageW(d, WM_COMMAND, IDOK, 0);
                }
            ::Sleep(10);
        }
    });
    EXPECT_EQ(0, Host().commands["ProKvoAbout"](nullptr, nullptr));
    // Joined before the result is read and before the variables that the thread refers to go out
    // of scope.
    closer.join();
    EXPECT_NE(nullptr, about.load());
    EXPECT_FALSE(::IsWindow(about));

    // The settings window goes with the plug-in.
    Terminate();
    EXPECT_FALSE(::IsWindow(settings[0]));
}

}  // namespace
