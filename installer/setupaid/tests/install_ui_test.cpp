// Silent installation with its progress shown in the caller's dialog, and the progress
// handler fed with the message texts the installer formats.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <memory>
#include <string>
#include "setupaid.h"
#include "test_package.h"
#include "tvtest.h"

namespace {

// Checks the progress display in two ways: by real installations through the library, and by
// calling its message handler directly with record texts. The suite setup runs one installation
// and then takes the handler back from the installer. The handler still refers to the suite's
// dialog, so that window must live as long as the tests. Before each test two resets bring the
// shared progress state to a known start, and the tests then read the results from the controls.
const int kActionText = 1450;
const int kProgressBar = 1500;

// The caller's dialog: the action text, the progress bar and the cancel button.
class ProgressDialog {
public:
    ProgressDialog() {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&icc);
        window_ = CreateWindowExA(0, "STATIC", "Setup", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        Child("STATIC", "initial", kActionText);
        Child(PROGRESS_CLASSA, "", kProgressBar);
        Child("BUTTON", "Cancel", IDCANCEL);
    }
    // Destroying the parent destroys its child controls too.
    ~ProgressDialog() { DestroyWindow(window_); }
    HWND Window() const { return window_; }
    HWND Item(int id) const { return GetDlgItem(window_, id); }
    std::string ActionText() const {
        char text[256] = {};
        GetDlgItemTextA(window_, kActionText, text, sizeof text);
        return text;
    }
    int Pos() const { return static_cast<int>(SendMessageA(Item(kProgressBar), PBM_GETPOS, 0, 0)); }
    // PBM_GETRANGE returns the low limit for TRUE and the high limit for FALSE.
    int High() const { return static_cast<int>(SendMessageA(Item(kProgressBar), PBM_GETRANGE, FALSE, 0)); }
    int Low() const { return static_cast<int>(SendMessageA(Item(kProgressBar), PBM_GETRANGE, TRUE, 0)); }
    // Reads the control's own style bit. IsWindowVisible would also ask for a visible parent, and
    // the parent is never shown.
    bool CancelShown() const { return (GetWindowLongA(Item(IDCANCEL), GWL_STYLE) & WS_VISIBLE) != 0; }

private:
    void Child(const char* cls, const char* text, int id) {
        CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    HWND window_ = nullptr;
};

// Packs the kind into the top byte as the installer does: kind 10 with no style gives 0x0A000000.
UINT Type(int kind, UINT style = 0) { return (static_cast<UINT>(kind) << 24) | style; }
const int kProgress = 10;
const int kCommonData = 11;
const int kActionStart = 8;
const int kActionData = 9;

// One installation runs through the library; afterwards its handler stays registered
// with the installer and is taken from there to be fed message texts directly.
class InstallUi : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dialog_ = new ProgressDialog();
        setupaid_test::PackageSpec spec;
        spec.upgradeCode = setupaid_test::NewGuid();
        package_ = new setupaid_test::TestPackage(spec);
        // Besides installing, this call stores the dialog's handles in the library, which every
        // later direct call relies on.
        installResult_ = HelperMsiInstallProduct(dialog_->Window(), package_->Path().c_str(), "");
        // Setting a null handler returns the one registered before, here the library's own.
        handler_ = MsiSetExternalUIA(nullptr, 0, nullptr);
    }
    static void TearDownTestSuite() {
        delete package_;
        delete dialog_;
    }
    void SetUp() override {
        // Stops before the first call through a null pointer.
        ASSERT_NE(nullptr, handler_);
        // Two resets leave no script phase behind: every test starts at 0 of 1000, forward.
        Send(kProgress, "1: 0 2: 1000 3: 0 4: 0 ");
        // If the last test left the script phase on, the first reset puts the bar at 1000 and
        // clears the phase; only this one brings it to 0.
        Send(kProgress, "1: 0 2: 1000 3: 0 4: 0 ");
        ASSERT_EQ(0, dialog_->Pos());
    }
    // Calls the handler as the installer would; the null context is fine because the handler
    // ignores it.
    static int Send(int kind, const char* text, UINT style = 0) { return handler_(nullptr, Type(kind, style), text); }

    static ProgressDialog* dialog_;
    static setupaid_test::TestPackage* package_;
    static UINT installResult_;
    static INSTALLUI_HANDLERA handler_;
};
ProgressDialog* InstallUi::dialog_ = nullptr;
setupaid_test::TestPackage* InstallUi::package_ = nullptr;
UINT InstallUi::installResult_ = 0;
INSTALLUI_HANDLERA InstallUi::handler_ = nullptr;

TEST_F(InstallUi, InstallsThePackageAndLeavesTheBarAtItsFullRange) {
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), installResult_);
    EXPECT_EQ(INSTALLSTATE_DEFAULT, MsiQueryProductStateA(package_->Spec().productCode.c_str()));
    // The same version counts as installed, because the comparison is equal or higher.
    EXPECT_EQ(1, IsNewerProductInstalled(package_->Spec().upgradeCode.c_str(), package_->Spec().version.c_str()));
    // The same entry point removes the product when the command line says so.
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS),
              HelperMsiInstallProduct(dialog_->Window(), package_->Path().c_str(), "REMOVE=ALL"));
    EXPECT_EQ(INSTALLSTATE_UNKNOWN, MsiQueryProductStateA(package_->Spec().productCode.c_str()));
    EXPECT_EQ(0, dialog_->Low());
    // SetUp left the range at 0 to 1000, so 100 shows that the removal call set it on its way out.
    EXPECT_EQ(100, dialog_->High());
}

TEST_F(InstallUi, ReturnsTheInstallersResult) {
    const std::string missing = package_->Path() + ".missing";
    setupaid_test::QuietInstallerUi();
    // Gives the installer's own error for a missing file, so the test needs no fixed code to
    // compare with.
    const UINT direct = MsiInstallProductA(missing.c_str(), "");
    EXPECT_NE(static_cast<UINT>(ERROR_SUCCESS), direct);
    EXPECT_EQ(direct, HelperMsiInstallProduct(dialog_->Window(), missing.c_str(), ""));
    // The library registers its handler even when the installation fails. Reading it back also
    // unregisters it.
    EXPECT_EQ(handler_, MsiSetExternalUIA(nullptr, 0, nullptr));
}

TEST_F(InstallUi, ProgressForward) {
    EXPECT_EQ(IDOK, Send(kProgress, "1: 2 2: 10 "));
    EXPECT_EQ(10, dialog_->Pos());
    EXPECT_EQ(IDOK, Send(kProgress, "1: 3 2: 500 "));  // add to total
    // 1000 from SetUp plus 500; widening the range leaves the position alone.
    EXPECT_EQ(1500, dialog_->High());
    EXPECT_EQ(10, dialog_->Pos());
    EXPECT_EQ(IDOK, Send(kProgress, "1: 1 2: 25 3: 1 "));  // step on every action data
    EXPECT_EQ(IDOK, Send(kActionData, "File: a.dll"));
    EXPECT_EQ(IDOK, Send(kActionData, "File: b.dll"));
    // 10 from the report plus two steps of 25.
    EXPECT_EQ(60, dialog_->Pos());
    EXPECT_EQ(IDOK, Send(kProgress, "1: 1 2: 25 3: 0 "));  // no more stepping
    // Field 3 = 0 switched stepping off, so this message moves nothing.
    EXPECT_EQ(IDOK, Send(kActionData, "File: c.dll"));
    EXPECT_EQ(60, dialog_->Pos());
}

TEST_F(InstallUi, ProgressBackward) {
    EXPECT_EQ(IDOK, Send(kProgress, "1: 0 2: 1000 3: 1 4: 0 "));
    EXPECT_EQ(1000, dialog_->High());
    // Field 3 = 1 means backward, so the bar starts full and ticks are subtracted: 1000 - 10 =
    // 990, then one step of 5 gives 985.
    EXPECT_EQ(1000, dialog_->Pos());
    EXPECT_EQ(IDOK, Send(kProgress, "1: 2 2: 10 "));
    EXPECT_EQ(990, dialog_->Pos());
    EXPECT_EQ(IDOK, Send(kProgress, "1: 1 2: 5 3: 1 "));
    EXPECT_EQ(IDOK, Send(kActionData, "Key: x"));
    EXPECT_EQ(985, dialog_->Pos());
}

TEST_F(InstallUi, AResetAfterTheScriptPhaseStartsAtTheEnd) {
    EXPECT_EQ(IDOK, Send(kProgress, "1: 0 2: 400 3: 0 4: 1 "));  // creating the script
    EXPECT_EQ(0, dialog_->Pos());
    // The reset before had field 4 = 1, so this one starts at its total although it runs forward.
    // Its own field 4 = 0 clears the phase, and the third reset starts at 0.
    EXPECT_EQ(IDOK, Send(kProgress, "1: 0 2: 800 3: 0 4: 0 "));
    EXPECT_EQ(800, dialog_->High());
    EXPECT_EQ(800, dialog_->Pos());
    EXPECT_EQ(IDOK, Send(kProgress, "1: 0 2: 800 3: 0 4: 0 "));
    EXPECT_EQ(0, dialog_->Pos());
}

TEST_F(InstallUi, RecordsCutShortOrWithoutTrailingBlank) {
    // The missing field 4 keeps its default 0 and the record is still accepted: backward, starting
    // at 300.
    EXPECT_EQ(IDOK, Send(kProgress, "1: 0 2: 300 3: 1"));  // ends after field 3
    EXPECT_EQ(300, dialog_->Pos());
    EXPECT_EQ(IDOK, Send(kProgress, "1: 2 2: 7"));
    EXPECT_EQ(293, dialog_->Pos());
    // The cursor stops at the end of the text, so the number is read from an empty string and
    // gives 0.
    EXPECT_EQ(IDOK, Send(kProgress, "1: 2 2"));  // field 2 cut off: 0 ticks
    EXPECT_EQ(293, dialog_->Pos());
}

TEST_F(InstallUi, TextsThatDoNotParseLeaveTheBarAlone) {
    EXPECT_EQ(IDOK, Send(kProgress, "1: 2 2: 10 "));
    // Each text fails in the parser: empty, a type that is no digit, an unknown field number, or
    // an end before the type. In the last one the type is valid but field 5 is not, so the whole
    // record is dropped.
    const char* bad[] = {"", "1: x 2: 10", "5: 2 2: 10", "x", "1", "1:", "1: ", "9: 0", "1: 2 5: 3"};
    for (const char* text : bad) {
        EXPECT_EQ(IDOK, Send(kProgress, text)) << text;
        EXPECT_EQ(10, dialog_->Pos()) << text;
        EXPECT_EQ(1000, dialog_->High()) << text;
    }
}

TEST_F(InstallUi, TheInstallersTextIsNotChanged) {
    // The text lies in read-only memory here, as the installer's does.
    static const char kReport[] = "1: 2 2: 10 ";
    // Parsing writes terminators into the text; on this constant that would fault, so the handler
    // must work on a copy.
    EXPECT_EQ(IDOK, Send(kProgress, kReport));
    EXPECT_STREQ("1: 2 2: 10 ", kReport);
    std::string writable = "1: 0 2: 1000 3: 0 4: 0 ";
    EXPECT_EQ(IDOK, Send(kProgress, writable.c_str()));
    EXPECT_EQ("1: 0 2: 1000 3: 0 4: 0 ", writable);
}

TEST_F(InstallUi, ReportsWaitForANonZeroTotal) {
    EXPECT_EQ(IDOK, Send(kProgress, "1: 0 2: 0 3: 0 4: 0 "));
    // With a total of 0 the report is skipped and the bar stays where the reset put it.
    EXPECT_EQ(IDOK, Send(kProgress, "1: 2 2: 10 "));
    EXPECT_EQ(0, dialog_->Pos());
}

TEST_F(InstallUi, ActionStartShowsTheDescriptionOnceThereIsATotal) {
    SetDlgItemTextA(dialog_->Window(), kActionText, "initial");
    EXPECT_EQ(IDOK, Send(kProgress, "1: 0 2: 0 3: 0 4: 0 "));
    // The text contains a dot, so only the zero total keeps it from being shown.
    EXPECT_EQ(IDOK, Send(kActionStart, "Action 10:11:12: InstallFiles. Copying new files"));
    EXPECT_EQ("initial", dialog_->ActionText());
    EXPECT_EQ(IDOK, Send(kProgress, "1: 0 2: 100 3: 0 4: 0 "));
    EXPECT_EQ(IDOK, Send(kActionStart, "Action 10:11:13: WriteRegistryValues"));  // no '.'
    EXPECT_EQ("initial", dialog_->ActionText());
    EXPECT_EQ(IDOK, Send(kActionStart, "Action 10:11:14: InstallFiles. Copying new files. Please wait"));
    // The cut is at the first dot: the leading blank and the later dot remain.
    EXPECT_EQ(" Copying new files. Please wait", dialog_->ActionText());
}

TEST_F(InstallUi, CommonDataShowsAndHidesTheCancelButton) {
    EXPECT_EQ(IDOK, Send(kCommonData, "1: 2 2: 0 "));
    EXPECT_FALSE(dialog_->CancelShown());
    // Its second field is nonzero and would show the button if the type were not checked.
    EXPECT_EQ(IDOK, Send(kCommonData, "1: 1 2: 1 "));  // a caption record is not parsed
    EXPECT_FALSE(dialog_->CancelShown());
    EXPECT_EQ(IDOK, Send(kCommonData, "1: 2 2: 1 "));
    EXPECT_TRUE(dialog_->CancelShown());
    // A language record must not touch the button.
    EXPECT_EQ(IDOK, Send(kCommonData, "1: 0 2: 1031 3: 1252 "));  // language
    EXPECT_EQ(IDOK, Send(kCommonData, ""));
    EXPECT_TRUE(dialog_->CancelShown());
}

TEST_F(InstallUi, AnswersPerMessageKind) {
    struct Case { int kind; int expected; };
    const Case cases[] = {
        {3, IDOK}, {4, IDOK}, {7, IDOK}, {12, IDOK}, {13, IDOK}, {14, IDOK},
        {5, 0}, {6, 0}, {15, 0}, {255, 0},
    };
    // Kinds that need no reaction answer IDOK; files in use, resolve source and unknown kinds
    // answer 0 and leave the decision to the installer. 255 is the highest value the top byte can
    // hold and must not turn negative.
    for (const Case& c : cases) EXPECT_EQ(c.expected, Send(c.kind, "1: 0 2: 0 ")) << "kind " << c.kind;
    // Without a text even a progress message answers 0 instead of IDOK.
    EXPECT_EQ(0, handler_(nullptr, Type(kProgress), nullptr));
}

TEST_F(InstallUi, MessageBoxesGiveTheUsersAnswerToTheInstaller) {
    // Error boxes take their button language from the last language record, so it is set here
    // whatever ran before.
    Send(kCommonData, "1: 0 2: 1033 3: 1252 ");
    struct Case { int kind; const wchar_t* caption; };
    const Case cases[] = {{0, L"FatalError"}, {1, L"Error"}, {2, L"Warning"}};
    for (const Case& c : cases) {
        tvt::DialogWatcher watcher(GetCurrentProcessId(), L"Cancel");
        // The style bits travel below the kind and give the box its Cancel button, whose answer is
        // returned unchanged.
        EXPECT_EQ(IDCANCEL, Send(c.kind, "Disk D: is not ready.", MB_OKCANCEL | MB_ICONWARNING)) << c.kind;
        auto seen = watcher.Seen();
        // Ends the test before the first element is read from an empty list.
        ASSERT_FALSE(seen.empty()) << c.kind;
        EXPECT_EQ(c.caption, seen[0].title);
        EXPECT_NE(std::wstring::npos, seen[0].text.find(L"Disk D: is not ready.")) << c.kind;
    }
}

TEST_F(InstallUi, ErrorBoxesSpeakTheInstallersLanguage) {
    Send(kCommonData, "1: 0 2: 1031 3: 1252 ");  // German
    {
        // The caption is the German one for Cancel, so an answer of IDCANCEL shows that the
        // language record reached the box.
        tvt::DialogWatcher watcher(GetCurrentProcessId(), L"Abbrechen");
        EXPECT_EQ(IDCANCEL, Send(1, "Datei fehlt.", MB_OKCANCEL | MB_ICONERROR));
        EXPECT_EQ(1u, watcher.Seen().size());
    }
    // The language is kept in the library between tests, so it goes back to English here.
    Send(kCommonData, "1: 0 2: 1033 3: 1252 ");
}

}  // namespace
