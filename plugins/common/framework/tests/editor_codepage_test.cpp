// The 8-bit button mapping editor under a double-byte ANSI code page (Japanese, 932):
// mapping names in that script take two bytes a character in the build's text and one
// UTF-16 unit in the combo box. Choosing and renaming a mapping hand the mapping set the
// whole name. The program runs in a prefix of its own whose processes start with a
// Japanese locale.
#include <string>
#include <vector>
#include "hostwindow.h"
#include "recordingmapping.h"
#include "testeditor.h"
#include "uirecorder.h"

namespace {

// Mapping names as the 8-bit build holds them: code page 932 bytes.
std::string Ansi(const std::wstring& text)
{
    char out[256] = "";
    ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out, sizeof out, NULL, NULL);
    return out;
}

// "表示" (display), "回転ビュー" (rotation view), "新しい名前" (new name)
const std::wstring kShort = L"\x8868\x793a";
const std::wstring kLong = L"\x56de\x8ee2\x30d3\x30e5\x30fc";
const std::wstring kRenamed = L"\x65b0\x3057\x3044\x540d\x524d";

class DoubleByteEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(932u, ::GetACP()) << "the program must start with a Japanese locale (LC_ALL)";
        SetResourceLanguage(KT("english"));
        mapping.names = {Ansi(kShort), Ansi(kLong)};
        device.SetType(29);
        editor.UseDeviceInfo(&device);
        ASSERT_TRUE(editor.Create(owner.hwnd, &mapping));
    }
    void Command(int code) { ::SendMessageW(editor.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_KVO_MAPPINGS, code), (LPARAM)Combo()); }
    HWND Combo() { return editor.Item(IDC_KVO_MAPPINGS); }
    std::vector<std::wstring> Entries()
    {
        std::vector<std::wstring> entries;
        const int count = (int)::SendMessageW(Combo(), CB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            wchar_t text[128] = L"";
            ::SendMessageW(Combo(), CB_GETLBTEXT, i, (LPARAM)text);
            entries.push_back(text);
        }
        return entries;
    }

    HostWindow owner;
    CKvoDeviceInfo device;
    RecordingMapping mapping;
    uirecord::UiRecorder ui;
    TestEditor editor;
};

TEST_F(DoubleByteEditor, ChoosingAMappingHandsOverItsWholeName)
{
    ASSERT_EQ(4u, Ansi(kShort).size());   // two characters, four bytes
    EXPECT_EQ((std::vector<std::wstring>{kShort, kLong}), Entries());
    for (int index : {1, 0}) {
        SCOPED_TRACE(index);
        mapping.calls.clear();
        ::SendMessageW(Combo(), CB_SETCURSEL, (WPARAM)index, 0);
        Command(CBN_SELCHANGE);
        EXPECT_EQ((std::vector<std::string>{"Select " + mapping.names[(size_t)index]}), mapping.calls);
        EXPECT_EQ(index, mapping.current);
    }
}

TEST_F(DoubleByteEditor, ARenameKeepsTheNewNameAndARefusedOneShowsTheOldNameWhole)
{
    HWND text = ::FindWindowExW(Combo(), NULL, L"Edit", NULL);
    ASSERT_NE((HWND)NULL, text);
    ::SendMessageW(Combo(), CB_SETCURSEL, 1, 0);
    Command(CBN_SELCHANGE);
    auto type = [&](const std::wstring& keys) { TestEditor::Type(text, keys); };
    type(kRenamed);
    Command(CBN_DROPDOWN);
    Command(CBN_SELENDOK);
    EXPECT_EQ(Ansi(kRenamed), mapping.names[1]);
    EXPECT_EQ((std::vector<std::wstring>{kShort, kRenamed}), Entries());

    // The mapping set refuses a name, and gives none back: the entry keeps what it showed.
    mapping.refuse = true;
    mapping.names.pop_back();
    type(L"x");
    Command(CBN_SELENDCANCEL);
    EXPECT_EQ((std::vector<std::wstring>{kShort, kRenamed}), Entries());
    EXPECT_EQ(1, (int)::SendMessageW(Combo(), CB_GETCURSEL, 0, 0));
}

}  // namespace
