// The option commands and their prompts, the view commands, the small commands, the
// banner and the readme, in the fake AutoCAD without a driver.
#include "acadtest.h"
#include <string.h>
#include <thread>
#include "appstate.h"
#include "buttonactions.h"
#include "cmdstate.h"
#include "eventwindow.h"
#include "options.h"
#include "settings.h"
#include "smallcommands.h"
#include "uirecorder.h"

namespace {

using namespace acadkvo;
using namespace acadtest;

// The start value is neither 0 nor 1, so a setting that the read leaves unfilled cannot pass for a
// stored off or on in the tests below.
DWORD ReadDword(const wchar_t* name) {
    DWORD value = 0xFFFFFFFF;
    Settings().ReadDword(name, &value);
    return value;
}

class Options : public HostTest {
protected:
    // The base fixture has to be set up before the module is loaded into its host. Mode 1 is
    // DESKTOP, so a test that does not set the mode itself starts from there.
    void SetUp() override {
        HostTest::SetUp();
        Load();
        // The lines logged while loading are dropped here, because the tests count exact lines and
        // must see just what their own command causes.
        Host().Take();
        App().current->motionMode = 1;
    }
    // Queues the command with its answer and lets it run; what it logged.
    std::vector<std::string> Run(const wchar_t* command, int result, const std::wstring& answer) {
        // The answer has to be in place before the pump runs the queued command, since the
        // command's prompt takes it while PumpFor is still running.
        Host().AnswerString(result, answer);
        QueueCommand(command);
        PumpFor(200);
        return Host().Take();
    }
    uirecord::UiRecorder ui_;
};

// An answer beginning with s selects SCREEN (0) and one beginning with d selects DESKTOP (1), and
// both set the dimension to the same number. An empty or unknown answer keeps the mode, leaves the
// dimension alone and still prints the mode in force. For example, "x" in mode 1 ends with mode 1
// and prints DESKTOP. A cancel changes nothing and prints nothing.
TEST_F(Options, TheMotionModeAnswerChoosesByItsFirstLetter) {
    struct Case {
        int before;
        int result;
        const wchar_t* answer;
        int mode, dimension;   // dimension -1: untouched
        const char* printed;   // null: nothing
    } cases[] = {
        {1, RTNORM, L"screen", 0, 0, "SCREEN"}, {1, RTNORM, L"s", 0, 0, "SCREEN"},  {1, RTNORM, L"sx", 0, 0, "SCREEN"},
        {0, RTNORM, L"desk", 1, 1, "DESKTOP"},  {0, RTNORM, L"", 0, -1, "SCREEN"},  {1, RTNORM, L"", 1, -1, "DESKTOP"},
        {1, RTNORM, L"x", 1, -1, "DESKTOP"},    {0, RTCAN, L"", 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.answer) + " " + std::to_string(c.result));
        App().current->motionMode = (uint8_t)c.before;
        // 7 is a value the command does not set, so a row with dimension -1 notices even a write
        // of 0 or 1.
        App().motionDimension = 7;
        const std::vector<std::string> lines = Run(L"KVO_MOTIONMODE\n", c.result, c.answer);
        // The prompt offers the mode in force before the answer: a row with before 0 expects
        // "(SCREEN): ". The log shows a newline as a backslash and an n, hence the doubled
        // backslash.
        const std::string prompt = std::string("prompt \\n[Marovin] Set a new motion mode DESKTOP/SCREEN (") +
                                   (c.before ? "DESKTOP" : "SCREEN") + "): ";
        EXPECT_EQ(1u, CountLines(lines, prompt));
        EXPECT_EQ(c.mode, App().current->motionMode);
        EXPECT_EQ(c.dimension < 0 ? 7 : c.dimension, App().motionDimension);
        size_t prints = 0;
        // The blank after "print" is part of the match, so the "prompt" line of the same run is
        // not counted.
        for (const std::string& l : lines) prints += l.compare(0, 6, "print ") == 0;
        EXPECT_EQ(c.printed ? 1u : 0u, prints);
        if (c.printed) {
            EXPECT_EQ(1u, CountLines(lines, std::string("print \\n[Marovin] Motion mode set to ") + c.printed + "\\n"));
        }
    }
}

// Both options compare the start of the answer without regard to case: "OFFICE" turns Auto Fire
// from 1 to 0. A lone "o" or an "x" decides nothing, so the old value stays and is printed again.
TEST_F(Options, AutoFireAndAutoRegenTakeOnAndOff) {
    struct Case {
        const wchar_t* command;
        const char* prompt;
        const wchar_t* answer;
        int before, after;
        bool fire;
    } cases[] = {
        {L"KVO_AUTOFIRE\n", "Auto Fire ON/OFF (OFF): ", L"on", 0, 1, true},
        {L"KVO_AUTOFIRE\n", "Auto Fire ON/OFF (ON): ", L"OFFICE", 1, 0, true},
        {L"KVO_AUTOFIRE\n", "Auto Fire ON/OFF (OFF): ", L"o", 0, 0, true},
        {L"KVO_AUTOFIRE\n", "Auto Fire ON/OFF (ON): ", L"o", 1, 1, true},
        {L"KVO_AUTOREGEN\n", "Auto Regen ON/OFF (OFF): ", L"On", 0, 1, false},
        {L"KVO_AUTOREGEN\n", "Auto Regen ON/OFF (ON): ", L"off", 1, 0, false},
        {L"KVO_AUTOREGEN\n", "Auto Regen ON/OFF (ON): ", L"x", 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.command) + Narrow(c.answer));
        // The two options are separate fields of the drawing's record; each row presets the one
        // that its command changes.
        DrawingRecord& record = *App().current;
        (c.fire ? record.autoFire : record.autoRegen) = (uint8_t)c.before;
        // For Auto Regen rows the application-wide flag gets 5, which is neither on nor off, so
        // the check below proves that this command does not touch it.
        App().autoFire = c.fire ? c.before : 5;
        const std::vector<std::string> lines = Run(c.command, RTNORM, c.answer);
        EXPECT_EQ(1u, CountLines(lines, std::string("prompt \\n[Marovin] ") + c.prompt));
        EXPECT_EQ(c.after, c.fire ? record.autoFire : record.autoRegen);
        // Auto Fire also decides whether the device starts the motion command.
        EXPECT_EQ(c.fire ? c.after : 5, App().autoFire);
        EXPECT_EQ(1u, CountLines(lines, std::string("print \\n[Marovin] Auto ") + (c.fire ? "Fire" : "Regen") +
                                            " set to " + (c.after ? "ON" : "OFF") + "\\n"));
    }
    // A cancelled prompt prints nothing.
    const std::vector<std::string> lines = Run(L"KVO_AUTOFIRE\n", RTCAN, L"");
    for (const std::string& l : lines) EXPECT_NE(0, l.compare(0, 6, "print ")) << l;
}

// The toggle is called directly, without a prompt. From the DESKTOP that SetUp leaves, the first
// call gives SCREEN and the second DESKTOP again, with one line printed for each. The dimension
// stays 1 throughout, whereas the answer "screen" to the command would have set it to 0.
TEST_F(Options, ADeviceButtonTogglesTheMotionModeButNotTheDimension) {
    App().motionDimension = 1;
    ToggleMotionMode();
    EXPECT_EQ(0, App().current->motionMode);
    ToggleMotionMode();
    EXPECT_EQ(1, App().current->motionMode);
    EXPECT_EQ(1, App().motionDimension);
    const std::vector<std::string> lines = Host().Take();
    EXPECT_EQ(1u, CountLines(lines, "print \\n[Marovin] Motion mode set to SCREEN\\n"));
    EXPECT_EQ(1u, CountLines(lines, "print \\n[Marovin] Motion mode set to DESKTOP\\n"));
}

// A pending code of -1 means that no button view is waiting and the command queues its own view. A
// pending 2 replaces the top view by the front view, and a code with no view, such as 7, queues
// nothing at all.
TEST_F(Options, TheViewCommandsQueueTheirViewAndAPendingButtonViewGoesFirst) {
    struct Case {
        const wchar_t* command;
        int pending;
        const char* queued;
    } cases[] = {
        {L"'KVO_FITVIEW\n", -1, "'_zoom _ext _all\\n"}, {L"'KVO_TOPVIEW\n", -1, "-view _top\\n"},
        {L"'KVO_FRONTVIEW\n", -1, "-view _front\\n"},   {L"'KVO_LEFTVIEW\n", -1, "-view _left\\n"},
        {L"'KVO_RIGHTVIEW\n", -1, "-view _right\\n"},
        // After button 3 of a Tactimo Plus: the front view, once; then its own again.
        {L"'KVO_TOPVIEW\n", 2, "-view _front\\n"},      {L"'KVO_TOPVIEW\n", -1, "-view _top\\n"},
        {L"'KVO_TOPVIEW\n", 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.command) + std::to_string(c.pending));
        // Set for each row before the command is queued, because the command reads the code when
        // it runs and resets it.
        App().pendingViewCode = c.pending;
        QueueCommand(c.command);
        PumpFor(200);
        const std::vector<std::string> lines = Host().Take();
        EXPECT_EQ(1u, CountLines(lines, "vports2VportTableRecords"));
        size_t sends = 0;
        for (const std::string& l : lines) sends += l.compare(0, 5, "send ") == 0;
        // One send line is expected even where no view is queued, so a row with a view must show
        // exactly one more.
        EXPECT_EQ(c.queued ? 2u : 1u, sends);
        if (c.queued) {
            EXPECT_EQ(1u, CountLines(lines, std::string("send ") + c.queued + " activate=0 wrapUp=1 echo=1"));
        }
        // The code is used up in all rows, also for 7, where no view came of it. Otherwise the
        // next view command would again show the button's view instead of its own.
        EXPECT_EQ(-1, App().pendingViewCode);
    }
}

// Unlike Auto Fire and Auto Regen, this command has no answer that keeps the old value: "x", "o"
// and an empty answer all turn it off, while "ONLY" turns it on because it begins with "on".
TEST_F(Options, TwoDViewingIsOnOnlyForAnswersBeginningWithOn) {
    struct Case {
        int result;
        const wchar_t* answer;
        DWORD value;
    } cases[] = {
        {RTNORM, L"On", 1}, {RTNORM, L"off", 0}, {RTNORM, L"ONLY", 1}, {RTNORM, L"x", 0},
        {RTNORM, L"oN", 1}, {RTNORM, L"", 0},    {RTNORM, L"o", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.answer));
        // Each row starts from the opposite value, so the expected one can only come from the
        // command. For "x" the flag starts at 1 and has to end at 0.
        App().onlyVolumeModel = 1 - (int)c.value;
        const std::vector<std::string> lines = Run(L"velarion_2dviewing\n", c.result, c.answer);
        EXPECT_EQ(1u, CountLines(lines, "print \\n[Marovin] 2D Viewing Mode ON or OFF.\\n"));
        EXPECT_EQ(1u, CountLines(lines, "prompt ON/OFF]"));
        EXPECT_EQ((int)c.value, App().onlyVolumeModel);
        EXPECT_EQ(c.value, ReadDword(L"OnlyVolumeModel"));   // written at once
        EXPECT_EQ(0, App().commandActive);
    }
    // A cancelled prompt changes nothing.
    Run(L"velarion_2dviewing\n", RTCAN, L"");
    // The last row left 0 both in memory and in the settings, and the cancelled run must leave
    // both so.
    EXPECT_EQ(0, App().onlyVolumeModel);
    EXPECT_EQ(0u, ReadDword(L"OnlyVolumeModel"));
}

TEST_F(Options, TheVersionCommandOnlyEndsTheCommandState) {
    App().commandActive = 1;
    VersionCommand();
    EXPECT_EQ(0, App().commandActive);
    // The function is called directly and SetUp has emptied the log, so an empty log here means
    // that the call itself logged nothing.
    EXPECT_TRUE(Host().Take().empty());
}

TEST_F(Options, TheBannerShowsTheModulesVersionRecord) {
    // Printed still holds the text from loading although SetUp took the log lines, so the banner
    // can be checked afterwards.
    const std::wstring printed = Host().Printed();
    EXPECT_EQ(1u, Occurrences(printed, L"\n[Marovin] Marovin Inc./GmbH 1998-2007 All rights reserved.\n")) << Narrow(printed);
    EXPECT_EQ(1u, Occurrences(printed, L"\n[Marovin] Tarnvik for AutoCAD V3.2.8 (R17)\n")) << Narrow(printed);
    EXPECT_STREQ(L"V3.2.8 (R17)", App().versionText);
    EXPECT_STREQ(L"Tarnvik for AutoCAD", App().productName);
    EXPECT_NE(nullptr, App().bannerIcon);
    EXPECT_STREQ(kAppFolder, App().appFolder);
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

// The steps fail in order, and what was read before the failure stays in the caller's buffers.
// With the last two files the version is already "1.2.3" when the product name fails, while the
// product buffer is untouched.
TEST_F(Options, EachFailureOfTheVersionRecordShowsItsMessage) {
    struct Case {
        const wchar_t* file;
        const wchar_t* message;
        const wchar_t* version;   // as left
    } cases[] = {
        {L"acadhost.dll", L"GetFileVersionInfoSize fail\n", L"x"},
        {L"missing.dll", L"GetFileVersionInfoSize fail\n", L"x"},
        {L"acadkvo17_version_noname.dll", L"VerQueryValue fail\n", L"1.2.3"},
        {L"acadkvo17_version_emptyname.dll", L"VerQueryValue information not available\n", L"1.2.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.file));
        // A recorder for each row makes the box count start at zero, so exactly one box belongs to
        // this file.
        uirecord::UiRecorder ui;
        // The "x" in each buffer marks it as unwritten, which shows how far the function got.
        wchar_t version[64] = L"x", product[64] = L"x", company[64] = L"x", legal[64] = L"x";
        const std::wstring path = tvt::TestDir() + L"\\" + c.file;
        EXPECT_FALSE(ReadVersionInfoOf(path.c_str(), version, 64, product, 64, company, 64, legal, 64));
        ASSERT_EQ(1u, ui.MessageBoxes().size());
        const uirecord::MessageBoxCall& box = ui.MessageBoxes()[0];
        EXPECT_EQ(c.message, box.text);
        EXPECT_EQ(L"", box.caption);
        EXPECT_EQ(nullptr, box.owner);
        EXPECT_EQ((UINT)MB_OK, box.style);
        EXPECT_STREQ(c.version, version);
        EXPECT_STREQ(L"x", product);
    }
}

// The readme dialog of the module in a scratch folder, whose text a watcher reads and
// which it then closes.
class Readme : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        folder_ = tvt::ScratchDir(L"acadkvo17_readme");
        // The module is loaded under a path in the scratch folder, and the readme.txt that a test
        // writes there is the one its command shows.
        ASSERT_TRUE(Host().Load(&acrxEntryPoint, folder_ + L"\\acadkvo17.arx"));
        Host().Take();
    }
    // Runs velarion_readme; the text its dialog showed ("-" when none was shown).
    std::wstring RunReadme() {
        // The dash differs from an empty text, so a dialog with nothing in it can be told from no
        // dialog.
        std::wstring shown = L"-";
        std::atomic<bool> done(false);
        // The dialog holds up this thread until it is closed, so a second thread has to find it,
        // read it and press OK.
        std::thread watcher([&] {
            while (!done) {
                for (const tvt::DialogInfo& d : tvt::FindDialogs(GetCurrentProcessId())) {
                    wchar_t text[64] = {};
                    GetWindowTextW(GetDlgItem(d.hwnd, 1003), text, 64);
                    shown = text;
                    title_ = d.title;
                    PostMessageW(d.hwnd, WM_COMMAND, IDOK, 0);
                    done = true;
                }
                Sleep(20);
            }
        });
        QueueCommand(L"velarion_readme\n");
        PumpUntil([] { return Host().Logged("ended velarion_readme"); });
        // When no dialog came up, the watcher is still looping; without this the join would never
        // return.
        done = true;
        // The watcher writes shown and title_, so they may be read only after the join.
        watcher.join();
        return shown;
    }
    std::wstring folder_, title_;
    uirecord::UiRecorder ui_;
};

TEST_F(Readme, LineEndsShowAsCarriageReturnAndLineFeed) {
    const char text[] = "a\r\nb\r\n";
    ASSERT_TRUE(tvt::WriteFileBytes(folder_ + L"\\readme.txt", text, strlen(text)));
    App().commandActive = 0;
    EXPECT_EQ(L"a\r\nb\r\n", RunReadme());
    EXPECT_EQ(L"Marovin Inc./GmbH 3D-Controller Readme", title_);
    EXPECT_EQ(0, App().commandActive);
    EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(Readme, AMissingFileShowsTheBoxAndLeavesTheCommandState) {
    // Starting from 1 makes a reset visible: a run that finds no file must leave the flag set.
    App().commandActive = 1;
    ui_.AnswerMessageBox(IDOK);
    EXPECT_EQ(L"-", RunReadme());
    ASSERT_EQ(1u, ui_.MessageBoxes().size());
    EXPECT_EQ(L"No readme file in the current folder", ui_.MessageBoxes()[0].text);
    EXPECT_EQ(L"", ui_.MessageBoxes()[0].caption);
    EXPECT_EQ(nullptr, ui_.MessageBoxes()[0].owner);
    EXPECT_EQ((UINT)MB_OK, ui_.MessageBoxes()[0].style);
    EXPECT_EQ(1, App().commandActive);
}

TEST_F(Readme, ALongReadmeIsCutAtTheDisplayRoom) {
    std::string text(20000, 'x');
    // This gives 200 lines of 99 letters and a line feed. Shown with carriage return and line
    // feed, a line takes 101 characters: 108 lines make 10908, within the bounds below, and 109
    // would make 11009, beyond them.
    for (size_t i = 99; i < text.size(); i += 100) text[i] = '\n';
    ASSERT_TRUE(tvt::WriteFileBytes(folder_ + L"\\readme.txt", text.data(), text.size()));
    // The caller owns the returned file and closes it. The check makes sure that the readme is
    // found before the dialog is opened.
    FILE* file = OpenReadme();
    ASSERT_NE(nullptr, file);
    fclose(file);
    // The dialog itself: what it shows fits the room, whole line ends included.
    std::atomic<bool> done(false);
    size_t length = 0;
    std::wstring tail;
    std::thread watcher([&] {
        while (!done) {
            for (const tvt::DialogInfo& d : tvt::FindDialogs(GetCurrentProcessId())) {
                HWND edit = GetDlgItem(d.hwnd, 1003);
                length = (size_t)GetWindowTextLengthW(edit);
                // One more than the text length, for the terminating null.
                std::vector<wchar_t> all(length + 1);
                GetWindowTextW(edit, all.data(), (int)all.size());
                tail = std::wstring(all.data() + (length > 2 ? length - 2 : 0));
                PostMessageW(d.hwnd, WM_COMMAND, IDOK, 0);
                done = true;
            }
            Sleep(20);
        }
    });
    // This call returns once the watcher has pressed OK; the length and the tail are read after
    // the join.
    ShowReadme();
    done = true;
    watcher.join();
    EXPECT_GT(length, 10900u);
    EXPECT_LT(length, 11000u);
    // This is the last character shown. A carriage return here would mean that the cut had split a
    // line end.
    EXPECT_NE(L"\r", tail.substr(1));
}

}  // namespace
