// The host disconnects the add-in while one of the add-in's modal runs waits (a file
// dialog, a message box, the property sheet, the rename box): the main object lives on
// until the run returns and goes then, nothing reaches the registry after the disconnect
// (nor a file, nor the host's add-in object), and the dialogs and boxes are owned by the
// host's main window.
//
// The file dialogs and message boxes come through the seams, whose call is the modal
// run here; the property sheet and the rename box run their real loops, in which a
// thread timer acts.
#include <windows.h>
#include <commctrl.h>
#include <functional>
#include "addinfixture.h"
#include "dialogscript.h"
#include "linkfixture.h"
#include "mapping.h"
#include "resource.h"
#include "sehost.h"
#include "texthive.h"

namespace {

const wchar_t kTree[] = L"Software\\Marovin";

// The recording seams, with a step run inside the next file dialog or message box.
class SeamsWithStep : public uirecord::UiRecorder {
public:
    explicit SeamsWithStep(comhost::CallLog* log) : UiRecorder(log) {}
    std::function<void()> step;

    BOOL GetOpenFileNameW(OPENFILENAMEW* dialog) override {
        Run();
        return UiRecorder::GetOpenFileNameW(dialog);
    }
    BOOL GetSaveFileNameW(OPENFILENAMEW* dialog) override {
        Run();
        return UiRecorder::GetSaveFileNameW(dialog);
    }
    int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) override {
        Run();
        return UiRecorder::MessageBoxW(owner, text, caption, style);
    }

private:
    void Run() {
        std::function<void()> now = std::move(step);
        step = nullptr;
        if (now) now();
    }
};

class DisconnectInModal : public AddInFixture {
protected:
    DisconnectInModal() : driver(L"vlnse_modal") {}
    void SetUp() override {
        main = host.CreateMainWindow(nullptr);
        host.SetDocumentType(sehost::kAssembly);
        host.MakeEnvironment(L"Assembly");
        host.SetActiveEnvironment(L"Assembly");
        file = tvt::TestDir() + L"\\modal_" + std::to_wstring(GetCurrentProcessId()) + L".KvoSE";
        DeleteFileW(file.c_str());
    }
    void TearDown() override { DeleteFileW(file.c_str()); }

    // Connected, with an assembly whose events the main object follows until it goes.
    void Start() {
        ASSERT_EQ(S_OK, Connect());
        App().hive = &hive;
        App().options.Banner = 0;
        document = host.MakeDocument("A", sehost::kAssembly);
        ASSERT_EQ(S_OK, host.FireApp([&](ISeHostApplicationEvents* s) { return s->OnDocumentOpened(document.Get()); }));
        ASSERT_EQ(1u, DocumentSinks());
    }
    size_t DocumentSinks() { return host.DocumentEvents("A").SinkCount(IID_ISeHostDocumentEvents); }
    // The host's disconnect (it keeps its own reference to the add-in object), and what
    // stands at that moment.
    void DisconnectHere() {
        addIn->OnHostDisconnect(0);
        disconnected = true;
        aliveInRun = DocumentSinks() == 1;
        treeAtDisconnect = TextHive::Text(HKEY_CURRENT_USER, kTree);
    }
    // After the run has returned.
    void ExpectNothingAfterTheDisconnect() {
        ASSERT_TRUE(disconnected) << "no disconnect inside the modal run";
        EXPECT_TRUE(aliveInRun) << "the main object lives until the modal run returns";
        EXPECT_EQ(0u, DocumentSinks()) << "and goes then";
        EXPECT_EQ(treeAtDisconnect, TextHive::Text(HKEY_CURRENT_USER, kTree)) << "nothing written after the disconnect";
        EXPECT_EQ(0u, host.AddInSinks());
        EXPECT_EQ(0u, host.AppSinks());
    }
    HRESULT Run(LONG command) { return host.FireAddIn([&](ISeHostAddInEvents* s) { return s->OnCommand(command); }); }

    FakeDriver driver;
    SeamsWithStep seams{&host.Log()};
    TextHive hive;
    HWND main = nullptr;
    std::wstring file;
    comkit::ComPtr<comhost::FakeDispatch> document;
    bool disconnected = false;
    bool aliveInRun = false;
    std::string treeAtDisconnect;
};

TEST_F(DisconnectInModal, TheExportsFileDialogWritesNoFile) {
    ASSERT_NO_FATAL_FAILURE(Start());
    seams.AnswerFileDialog({true, file, 0});
    seams.step = [&] { DisconnectHere(); };
    EXPECT_EQ(S_OK, Run(11));
    ExpectNothingAfterTheDisconnect();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
    ASSERT_EQ(1u, seams.FileDialogs().size());
    EXPECT_EQ(main, seams.FileDialogs()[0].owner);
}

TEST_F(DisconnectInModal, TheImportsFileDialogRestoresNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    App().options.Beep = 0;
    seams.AnswerFileDialog({true, file, 0});
    App().ExportSettings();
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
    App().options.Beep = 1;
    App().options.Save();
    seams.AnswerFileDialog({true, file, 0});
    seams.step = [&] { DisconnectHere(); };
    EXPECT_EQ(S_OK, Run(10));
    ExpectNothingAfterTheDisconnect();
    ASSERT_EQ(2u, seams.FileDialogs().size());
    EXPECT_EQ(main, seams.FileDialogs()[1].owner);
}

TEST_F(DisconnectInModal, AMessageBoxOfTheImport) {
    ASSERT_NO_FATAL_FAILURE(Start());
    tvt::WriteFileBytes(file, "not a hive", 10);
    seams.AnswerFileDialog({true, file, 0});
    EXPECT_EQ(S_OK, Run(10));
    ASSERT_EQ(1u, seams.MessageBoxes().size()) << "the file is refused";
    seams.AnswerFileDialog({true, file, 0});
    seams.step = [&] { seams.step = [&] { DisconnectHere(); }; };   // in the box, not the dialog
    EXPECT_EQ(S_OK, Run(10));
    ExpectNothingAfterTheDisconnect();
    ASSERT_EQ(2u, seams.MessageBoxes().size());
    EXPECT_EQ(main, seams.MessageBoxes()[1].owner);
}

TEST_F(DisconnectInModal, ThePropertySheetsOKSavesNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    DialogScript script(L"Properties", [&](HWND sheet) {
        EXPECT_EQ(main, GetWindow(sheet, GW_OWNER));
        // The user changes an option, the host disconnects, the user presses OK.
        SendMessageW(GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), IDC_OPT_BEEP), BM_CLICK, 0, 0);
        DisconnectHere();
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    EXPECT_EQ(S_OK, Run(12));
    EXPECT_TRUE(script.ran);
    ExpectNothingAfterTheDisconnect();
}

TEST_F(DisconnectInModal, TheRenameBoxOfTheMappingDialog) {
    driver.Set(L"device_type", 29);
    ASSERT_TRUE(driver.Start());
    ASSERT_NO_FATAL_FAILURE(Start());
    host.AfterCommand(1);
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return App().deviceType == 29; }));
    App().ShowMapping();
    ASSERT_NE(nullptr, App().Mapping());
    HWND dialog = App().Mapping()->Window();
    DialogScript script(L"Rename Configuration", [&](HWND box) {
        // The user types a new name, the host disconnects, the user presses OK.
        SetDlgItemTextW(box, IDC_RENAME_EDIT, L"Milling");
        DisconnectHere();
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    SendMessageW(dialog, WM_COMMAND, ID_CONFIG_RENAME, 0);
    EXPECT_TRUE(script.ran);
    ExpectNothingAfterTheDisconnect();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(nullptr, FindWindowW(L"#32770", L"Rename Configuration"));
}

// Without a driver the start-up says so in a message box.
TEST_F(DisconnectInModal, TheStartUpsMessageBox) {
    ASSERT_NO_FATAL_FAILURE(Start());
    App().options.Banner = 1;
    seams.step = [&] { DisconnectHere(); };
    EXPECT_EQ(S_OK, host.AfterCommand(1));
    ExpectNothingAfterTheDisconnect();
    ASSERT_EQ(1u, seams.MessageBoxes().size());
    EXPECT_EQ(main, seams.MessageBoxes()[0].owner);
}

// A host too old for the add-in: the add-in says so and asks the host to disconnect it,
// unless the host has done so meanwhile.
TEST_F(DisconnectInModal, TheMessageBoxOfAHostTooOld) {
    host.SetVersion(L"8.00.01.23");
    seams.step = [&] {
        addIn->OnHostDisconnect(0);
        disconnected = true;
        host.Log().Take();
    };
    EXPECT_EQ(E_FAIL, Connect());
    ASSERT_TRUE(disconnected);
    EXPECT_TRUE(host.connectCalls.empty()) << "no request to disconnect after the disconnect";
    std::vector<std::string> after = host.Log().Take();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(0u, after[0].find("MessageBoxW")) << "the box's own record";
    EXPECT_EQ(std::vector<std::string>{}, std::vector<std::string>(after.begin() + 1, after.end())) << "no host call after the disconnect";
    ASSERT_EQ(1u, seams.MessageBoxes().size());
    EXPECT_EQ(main, seams.MessageBoxes()[0].owner);
}

}  // namespace
