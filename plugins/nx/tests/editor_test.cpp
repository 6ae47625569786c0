// The plug-in's button editor on the plug-in's own templates and strings (carried by the
// test program), over the NX mappings with no device open, owned by a recording owner.
#include <string>
#include "fwtest.h"
#include "kvoframework/kvoframeworkres.h"
#include "menutree.h"
#include "nxmappingdialog.h"

namespace {

// Each call raises shown by one, so a test can tell two clicks from one and can see that other
// commands leave the count alone.
class RecordingOwner : public CKvoNXEditorOwner {
public:
    int ShowDeviceSettings() override { return ++shown; }
    int shown = 0;
};

std::string Utf8Text(HWND window)
{
    // At most 255 characters are read. A control that isn't found leaves the buffer empty, so the
    // comparison fails on an empty string.
    wchar_t text[256] = L"";
    ::GetWindowTextW(window, text, 256);
    char out[512] = "";
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, NULL, NULL);
    return out;
}

class NXEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetResourceLanguage(KT("english"));
        ASSERT_EQ(1, mapping.LoadDefaultMappings());
    }
    void TearDown() override
    {
        // A test that stopped halfway leaves its window open. It is destroyed here, while the
        // mapping and the owner that the editor uses still exist.
        if (editor.m_hWnd)
            ::DestroyWindow(editor.m_hWnd);
        SetResourceLanguage(KT("english"));
    }
    // Looked up at each call, because every Create makes new controls.
    HWND Button() const { return ::GetDlgItem(editor.m_hWnd, IDC_KVO_DEVICE_SETTINGS); }

    // The order matters: the sandbox is built before the mapping and outlives it, and the owner
    // exists before the editor takes its address.
    tvt::RegistrySandbox sandbox;
    CKvoNXButtonMapping mapping;
    RecordingOwner owner;
    CKvoNXButtonMappingDialog editor{::GetModuleHandleW(NULL), &owner};
};

TEST_F(NXEditor, TheDeviceSettingsButtonSpeaksTheResourceLanguage)
{
    // (the framework's strings share the plug-in's string block: they stay)
    const struct {
        const char* language;
        const char* text;
        const char* save;
    } cases[] = {{"english", "Device Settings...", "Save"}, {"german", "Einstellungen...", "Speichern"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(SetResourceLanguage(_Kvo::CString(c.language)));
        // The language is set before Create, and the same editor object is created once per
        // language.
        ASSERT_TRUE(editor.Create(NULL, &mapping));
        EXPECT_EQ(c.text, Utf8Text(Button()));
        EXPECT_EQ(c.save, Utf8Text(::GetDlgItem(editor.m_hWnd, IDC_KVO_SAVE)));
        ::DestroyWindow(editor.m_hWnd);
        // The handle must be cleared with the window; TearDown relies on it to avoid destroying a
        // window twice.
        EXPECT_EQ(NULL, editor.m_hWnd);
    }
}

TEST_F(NXEditor, ItsClickOpensTheOwnersDeviceSettingsAndOtherCommandsStayTheEditors)
{
    ASSERT_TRUE(editor.Create(NULL, &mapping));
    ::SendMessageW(editor.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_KVO_DEVICE_SETTINGS, BN_CLICKED), (LPARAM)Button());
    ::SendMessageW(editor.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_KVO_DEVICE_SETTINGS, BN_CLICKED), (LPARAM)Button());
    // SendMessageW returns only after the command is handled, so the count can be read at once:
    // two clicks, two calls.
    EXPECT_EQ(2, owner.shown);
    EXPECT_TRUE(::IsWindow(editor.m_hWnd));
    // OK still closes the editor
    ::SendMessageW(editor.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(editor.m_hWnd, IDOK));
    EXPECT_EQ(NULL, editor.m_hWnd);
    EXPECT_EQ(2, owner.shown);

    // without an owner the button does nothing
    CKvoNXButtonMappingDialog alone(::GetModuleHandleW(NULL), nullptr);
    // TearDown knows only the fixture's editor, so this window is destroyed in the test itself.
    ASSERT_TRUE(alone.Create(NULL, &mapping));
    ::SendMessageW(alone.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_KVO_DEVICE_SETTINGS, BN_CLICKED), 0);
    EXPECT_TRUE(::IsWindow(alone.m_hWnd));
    ::DestroyWindow(alone.m_hWnd);
}

}  // namespace
