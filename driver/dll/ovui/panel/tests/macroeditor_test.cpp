// The keyboard macro editor run modally from the frame's New command and from the page's
// macro operations. A timer of the test's thread plays a script inside the editor's own
// loop, one step per tick: key messages posted to the keystroke field (with the scan codes
// the layout gives), the name typed, buttons clicked; message boxes are answered by the
// recording prompt.
#include <functional>
#include "realpanel_fixture.h"
#include "hvtsrvres.h"
#include "kbdevents.h"
#include "keyboard.h"
#include "large.h"
#include "largebut.h"
#include "tlalloc.h"

using namespace ovt;

namespace {

typedef DialogStep Step;
bool& g_opened = g_scriptOpened;

// Runs `operation` with the script played inside the editor it opens.
template <typename F>
auto Play(std::vector<Step> steps, F operation) -> decltype(operation()) {
    return PlayInDialog(IDC_MACRO_TEXT, std::move(steps), operation);
}

uint32_t Data(uint32_t key, bool release) {
    uint32_t data = 1 | MapVirtualKeyW(key, MAPVK_VK_TO_VSC) << 16;
    return release ? data | 0xC0000000u : data;
}

// Key messages to the keystroke field: each key as "down" or "up".
Step Keys(std::vector<std::pair<uint32_t, bool>> keys) {
    return [keys](HWND editor) {
        HWND field = GetDlgItem(editor, IDC_MACRO_TEXT);
        for (const auto& k : keys) {
            bool alt = k.first == VK_MENU;
            UINT message = k.second ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            PostMessageW(field, message, k.first, Data(k.first, !k.second));
        }
    };
}
Step Stroke(uint32_t key) { return Keys({{key, true}, {key, false}}); }
Step Name(const wchar_t* name) { return SetText(IDC_MACRO_NAME, name); }
std::wstring g_read;
Step ReadField() {
    return [](HWND editor) {
        wchar_t text[512] = {};
        GetDlgItemTextW(editor, IDC_MACRO_TEXT, text, 512);
        g_read = text;
    };
}

struct Sent { uint32_t item; int32_t value; };
std::vector<Sent> g_sync;
int32_t OVAPI RecordSync(ZiSyncPacket* p) {
    g_sync.push_back({p->itemCode, p->data.words[0]});
    return 0;
}

std::string Events(const TlMacroEvent* list) {
    std::string text;
    for (uint32_t i = 1; list && i <= list[0].value; ++i) {
        if (!text.empty()) text += " ";
        const TlMacroEvent& e = list[i];
        if (e.kind == TL_EVENT_WAIT) { text += "~"; continue; }
        text += e.kind == TL_EVENT_KEY_DOWN ? "+" : "-";
        text += std::to_string(e.value);
    }
    return text;
}

class MacroEditor : public RealPanelTest {
protected:
    void SetUp() override {
        RealPanelTest::SetUp();
        g_sync.clear();
        app->Server().table.OvCtlSendSync = RecordSync;
        SetFunctions(C(), {{L"Fit", 1}, {L"Top", 2}});
        Build(29);
    }
    std::wstring Text(UINT id) { return app->LoadText(id); }
    std::wstring Box(UINT id, const std::wstring& more = L"", int icon = MB_ICONWARNING) {
        return L"box " + Text(id) + more + L" " + std::to_wstring(icon & (MB_ICONERROR | MB_ICONQUESTION));
    }
    std::vector<std::wstring> Boxes() const { return Matching(L"box "); }
    int Base() { return C()->buttonNumberCount + C()->buttonMaskCount; }
    bool Listed(const wchar_t* label) {
        const OvFunctionList* list = app->Model().ButtonList(0);
        if (!list) return false;
        for (const auto& e : list->entries)
            if (e.text == label) return true;
        return false;
    }
};

// New command: keys posted to the field are recorded, Tab and Enter too; Save with Alt
// still held appends its release; the macro joins the lists and the application hears
// the new number of functions.
TEST_F(MacroEditor, NewCommandRecordsKeysAndTellsTheApplication) {
    C()->appControlsButtons = 1;
    Play({Name(L"  Copy all "),
          Keys({{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}}),
          Stroke(VK_TAB), Stroke(VK_RETURN), Stroke(VK_ESCAPE), Click(IDC_MACRO_PAUSE), ReadField(),
          Keys({{VK_MENU, true}}), Click(IDOK)},
         [&] { Command(IDM_PANEL_NEW_COMMAND); return 0; });
    ASSERT_TRUE(g_opened);
    ASSERT_EQ(1, C()->macroCount);
    const TlMacro& m = C()->macros[0];
    EXPECT_STREQ(L"USER_000", m.name);
    EXPECT_STREQ(L"Copy all", m.label);
    EXPECT_EQ("+17 +67 -67 -17 +9 -9 +13 -13 +27 -27 ~ +18 -18", Events(m.events));
    EXPECT_EQ(Data(VK_MENU, false), m.events[m.events[0].value].extra);   // the press's key data
    // The field showed what it held, the pause as the library's mark.
    std::wstring expected = L"<" + KbdVirtualKeyName(VK_CONTROL) + L">+" + KbdKeyName(Data('C', false)) + L" <" +
                            KbdKeyName(Data(VK_TAB, false)) + L"> <" + KbdKeyName(Data(VK_RETURN, false)) + L"> <" +
                            KbdKeyName(Data(VK_ESCAPE, false)) + L"> " + Text(IDS_MACRO_PAUSE_MARK) + L" ";
    EXPECT_EQ(expected, g_read);
    EXPECT_TRUE(Listed(L"Copy all"));
    ASSERT_EQ(1u, g_sync.size());
    EXPECT_EQ((uint32_t)ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS, g_sync[0].item);
    EXPECT_EQ(app->Model().CountSyncFunctions(), g_sync[0].value);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MacroEditor, NewCommandWithoutAppControlsSendsNothing) {
    C()->appControlsButtons = 0;
    Play({Name(L"Undo"), Stroke('Z'), Click(IDOK)}, [&] { Command(IDM_PANEL_NEW_COMMAND); return 0; });
    EXPECT_EQ(1, C()->macroCount);
    EXPECT_TRUE(g_sync.empty());
}

// Save's checks, each keeping the editor open: a name too long, none, another macro's
// name, no keys.
// The name of another macro in other letters case passes.
TEST_F(MacroEditor, SaveChecksNameAndKeys) {
    SetMacros(C(), {L"Zoom", L"Pan and then some more words to"});
    LargeBut page(*app);
    // A name longer than the display name holds is compared as it will be kept.
    static const std::wstring tooLong(255, L'n');
    int count = Play({Name(tooLong.c_str()), Click(IDOK), Name(L"   "), Click(IDOK), Name(L"Zoom"), Click(IDOK), Name(L"Pan and then some more words to cut"),
                      Click(IDOK), Name(L"zoom"), Click(IDOK), Stroke('Q'), Click(IDOK)},
                     [&] { return page.NewMacro(); });
    EXPECT_EQ(3, count);
    std::vector<std::wstring> expected = {Box(IDS_MACRO_NAME_TOO_LONG), Box(IDS_MACRO_NAME_MISSING),
                                          Box(IDS_MACRO_NAME_IN_USE), Box(IDS_MACRO_NAME_IN_USE),
                                          Box(IDS_MACRO_KEYS_MISSING)};
    EXPECT_EQ(expected, Boxes());
    EXPECT_STREQ(L"zoom", C()->macros[2].label);
    EXPECT_STREQ(L"USER_000", C()->macros[2].name);
}

// Edit: the macro's name and keys are loaded; its own name is accepted; name and list
// are replaced. Cancel changes nothing.
TEST_F(MacroEditor, EditReplacesNameAndListCancelKeepsThem) {
    SetMacros(C(), {L"Zoom", L"Pan"});
    LargeBut page(*app);
    std::wstring loadedName;
    Step readName = [&](HWND editor) {
        wchar_t text[64] = {};
        GetDlgItemTextW(editor, IDC_MACRO_NAME, text, 64);
        loadedName = text;
    };
    C()->macros[1].events[1].extra = Data('A', false);
    const std::wstring before = TranslateTlKeyboardEvent(*app, C()->macros[1].events);
    Play({readName, ReadField(), Stroke('B'), Click(IDOK)}, [&] { page.EditMacro(Base() + 1); return 0; });
    EXPECT_EQ(L"Pan", loadedName);
    EXPECT_EQ(KbdKeyName(Data('A', false)) + L" ", before);
    EXPECT_EQ(before, g_read);   // the loaded keys shown
    EXPECT_STREQ(L"Pan", C()->macros[1].label);
    EXPECT_EQ("+65 +66 -66", Events(C()->macros[1].events));

    Play({Name(L"Pan left"), Click(IDC_MACRO_CLEAR), Stroke('L'), Click(IDOK)}, [&] { page.EditMacro(Base() + 1); return 0; });
    EXPECT_STREQ(L"Pan left", C()->macros[1].label);
    EXPECT_EQ("+76 -76", Events(C()->macros[1].events));
    EXPECT_TRUE(Listed(L"Pan left"));

    Play({Name(L"Other"), Stroke('X'), Click(IDCANCEL)}, [&] { page.EditMacro(Base() + 1); return 0; });
    EXPECT_STREQ(L"Pan left", C()->macros[1].label);
    EXPECT_EQ("+76 -76", Events(C()->macros[1].events));
    EXPECT_EQ(0, Play({Name(L"New"), Stroke('X'), Click(IDCANCEL)}, [&] { return page.NewMacro(); }));
    EXPECT_EQ(2, C()->macroCount);
    EXPECT_TRUE(Boxes().empty());

    // Entries that are not macros open nothing.
    for (int entry : {0, Base() - 1, Base() + 2}) {
        Play({Click(IDCANCEL)}, [&] { page.EditMacro(entry); return 0; });
        EXPECT_FALSE(g_opened);
        EXPECT_EQ(0, page.DeleteMacro(entry));
    }
    EXPECT_TRUE(Boxes().empty());
}

// Delete last and Insert pause in the editor work on what the field holds.
TEST_F(MacroEditor, DeleteLastAndPauseButtons) {
    LargeBut page(*app);
    Play({Name(L"Shifted"), Keys({{VK_SHIFT, true}, {'A', true}, {'A', false}, {VK_SHIFT, false}}), Stroke('B'),
          Click(IDC_MACRO_DELETE_LAST), Click(IDC_MACRO_PAUSE), Click(IDC_MACRO_PAUSE), Click(IDC_MACRO_DELETE_LAST),
          Click(IDOK)},
         [&] { return page.NewMacro(); });
    ASSERT_EQ(1, C()->macroCount);
    EXPECT_EQ("+16 +65 -65 -16 ~", Events(C()->macros[0].events));
}

// A macro of n pauses as the configuration's only one.
void SetPauses(TlConfig* c, int n) {
    SetMacros(c, {L"Long"});
    TlRelease(c->macros[0].events);
    c->macros[0].events = static_cast<TlMacroEvent*>(TlAlloc(sizeof(TlMacroEvent) * (n + 1)));
    c->macros[0].events[0].value = (uint32_t)n;
    for (int i = 1; i <= n; ++i) c->macros[0].events[i].kind = TL_EVENT_WAIT, c->macros[0].events[i].value = 500;
}

// A macro from a file longer than the editor holds is not opened: message 63. A full
// one opens, and neither a key nor a pause fits any more.
TEST_F(MacroEditor, TooLongAMacroIsNotOpenedAFullOneTakesNothingMore) {
    SetPauses(C(), KBD_MAX_EVENTS + 1);
    LargeBut page(*app);
    Play({Click(IDOK)}, [&] { page.EditMacro(Base()); return 0; });
    EXPECT_FALSE(g_opened);
    EXPECT_EQ(std::vector<std::wstring>{Box(IDS_MACRO_TOO_LONG)}, Boxes());
    EXPECT_EQ((uint32_t)KBD_MAX_EVENTS + 1, C()->macros[0].events[0].value);

    g_out.clear();
    SetPauses(C(), KBD_MAX_EVENTS);
    Play({Click(IDC_MACRO_PAUSE), Stroke('A'), Click(IDOK)}, [&] { page.EditMacro(Base()); return 0; });
    EXPECT_TRUE(g_opened);
    EXPECT_EQ(std::vector<std::wstring>(2, Box(IDS_MACRO_TOO_LONG)), Boxes());
    EXPECT_EQ((uint32_t)KBD_MAX_EVENTS, C()->macros[0].events[0].value);
    EXPECT_EQ(TL_EVENT_WAIT, C()->macros[0].events[KBD_MAX_EVENTS].kind);
}

// Delete asks with the name; No keeps everything, Yes unassigns the buttons naming the
// macro in both maps of every row and lowers later numbers. A macro made afterwards gets
// a token no macro has.
TEST_F(MacroEditor, DeleteAsksThenUnassignsAndRenumbers) {
    SetMacros(C(), {L"One", L"Two", L"Three"});
    for (int i = 0; i < 3; ++i) wsprintfW(C()->macros[i].name, L"USER_%03d", i);
    for (int r : {0, 7}) {
        Assign(C(), r, 0, TL_MACRO, 0);
        Assign(C(), r, 1, TL_MACRO, 1);
        Assign(C(), r, 2, TL_MACRO, 2);
        C()->buttonMapDflt[r][3].type = TL_MACRO;
        C()->buttonMapDflt[r][3].index = 2;
        C()->buttonMapDflt[r][4].type = TL_MACRO;
        C()->buttonMapDflt[r][4].index = 0;
    }
    LargeBut page(*app);
    prompt.answer = IDNO;
    EXPECT_EQ(0, page.DeleteMacro(Base() + 0));
    EXPECT_EQ(3, C()->macroCount);
    prompt.answer = IDYES;
    EXPECT_EQ(1, page.DeleteMacro(Base() + 0));
    std::vector<std::wstring> asked(2, Box(IDS_DELETE_MACRO_CONFIRM, L"One", MB_ICONQUESTION));
    EXPECT_EQ(asked, Boxes());
    ASSERT_EQ(2, C()->macroCount);
    EXPECT_STREQ(L"Two", C()->macros[0].label);
    EXPECT_FALSE(Listed(L"One"));
    for (int r : {0, 7}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(TL_UNDEFINED, C()->buttonMapUser[r][0].type);
        EXPECT_EQ(0, C()->buttonMapUser[r][1].index);
        EXPECT_EQ(1, C()->buttonMapUser[r][2].index);
        EXPECT_EQ(1, C()->buttonMapDflt[r][3].index);
        EXPECT_EQ(TL_UNDEFINED, C()->buttonMapDflt[r][4].type);
    }
    EXPECT_EQ(3, Play({Name(L"Four"), Stroke('F'), Click(IDOK)}, [&] { return page.NewMacro(); }));
    EXPECT_STREQ(L"USER_000", C()->macros[2].name);
    EXPECT_EQ(4, Play({Name(L"Five"), Stroke('F'), Click(IDOK)}, [&] { return page.NewMacro(); }));
    EXPECT_STREQ(L"USER_003", C()->macros[3].name);
}

// A list's New command: the new macro is selected in that list and assigned to its
// button; with settings sync the application hears the new number of functions first,
// then the assignment.
TEST_F(MacroEditor, ListNewCommandAssignsTheNewMacro) {
    C()->appControlsButtons = 1;
    HWND combo = GetDlgItem(Page(), IDC_BUTTON_COMBO_FIRST);   // button 1
    ASSERT_NE(nullptr, combo);
    g_popupAnswer = IDM_FUNCTION_NEW;
    Play({Name(L"Undo"), Stroke('Z'), Click(IDOK)},
         [&] { SendMessageW(combo, WM_CONTEXTMENU, (WPARAM)combo, MAKELPARAM(10, 10)); return 0; });
    ASSERT_TRUE(g_opened);
    ASSERT_EQ(1, C()->macroCount);
    wchar_t text[80] = {};
    GetWindowTextW(combo, text, 80);
    EXPECT_STREQ(L"Undo", text);
    const TlButtonMapEntry& e = C()->buttonMapUser[app->Model().deviceRow][0];
    EXPECT_EQ(TL_MACRO, e.type);
    EXPECT_EQ(0, e.index);
    ASSERT_EQ(2u, g_sync.size());
    EXPECT_EQ((uint32_t)ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS, g_sync[0].item);
    EXPECT_EQ((uint32_t)ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, g_sync[1].item);
    // Cancelled in the editor: nothing changes, nothing is sent.
    g_sync.clear();
    Play({Click(IDCANCEL)}, [&] { SendMessageW(combo, WM_CONTEXTMENU, (WPARAM)combo, MAKELPARAM(10, 10)); return 0; });
    EXPECT_EQ(1, C()->macroCount);
    EXPECT_TRUE(g_sync.empty());
}

// A configuration the layer read from a file, with one macro and "reload" among its
// functions. The allocator keeps released blocks inaccessible, so that any use of a
// record a reload freed faults.
class MacroEditorReload : public MacroEditor {
protected:
    void SetUp() override {
        TlAllocGuard(1);
        MacroEditor::SetUp();
        std::wstring path = tvt::ScratchDir(L"ovui_macro_reload") + L"\\cad.scg";
        ASSERT_TRUE(WriteUtf16(path, ReadableProfile(L"Cad", L"[TUNING]\nBUTTON_NUMBERS = { { RELOAD, \"Reload\", 57 }, { FIT, \"Fit\", 1 } }\n"
                                                           L"BUTTON_CHARACTERS = { { ZOOM, \"Zoom\", \"+90 -90\" } }\n")));
        app->SetServices(nullptr);   // the layer's own: "reload" reads the file again
        services = nullptr;
        app->Model().config = nullptr;   // the layer reads its own records
        ASSERT_EQ(1, app->ReadConfigFile(path.c_str()));
        ASSERT_EQ(1, app->Model().config->macroCount);
        app->ConfigToGUI();
        prompt.answer = IDYES;
    }
    void TearDown() override {
        for (TlConfig** r : {&app->Model().config, &app->Model().savedConfig}) {
            TlDeleteConfig(*r);
            *r = nullptr;
        }
        MacroEditor::TearDown();
        TlAllocGuard(0);
    }
    // The application's "reload", handled inside the loop of the editor or the question.
    void Reload() {
        g_out.push_back(L"reload");
        EXPECT_EQ(HVT_OK, InvokeFromApplication(*app, 57));
    }
    int FirstMacro() const { return app->Model().config->buttonNumberCount + app->Model().config->buttonMaskCount; }
};

// The application's "reload" while the editor or the delete question is open frees the
// configuration they opened: Save (or Yes) then changes nothing, the configuration read
// again holds the file's macro alone, and nothing touches the freed record.
TEST_F(MacroEditorReload, AReloadInsideTheEditorOrTheQuestionDropsTheChange) {
    LargeBut page(*app);
    struct Case {
        const char* what;
        std::function<int()> run;
    } cases[] = {
        {"new", [&] { return Play({Name(L"Undo"), Stroke('Z'), [&](HWND) { Reload(); }, Click(IDOK)},
                                  [&] { return page.NewMacro(); }); }},
        {"edit", [&] {
             Play({Name(L"Zoom out"), Stroke('X'), [&](HWND) { Reload(); }, Click(IDOK)},
                  [&] { page.EditMacro(FirstMacro()); return 0; });
             return 0;
         }},
        {"delete", [&] {
             prompt.inside = [&] { Reload(); };
             return page.DeleteMacro(FirstMacro());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_out.clear();
        const unsigned reads = app->Model().configReads;
        EXPECT_EQ(0, c.run());
        EXPECT_EQ(reads + 1, app->Model().configReads);
        EXPECT_TRUE(Has(L"reload"));
        EXPECT_TRUE(Has(Box(IDS_CONFIG_RELOAD, L"", MB_ICONQUESTION)));
        const TlConfig* now = app->Model().config;
        ASSERT_EQ(1, now->macroCount);
        EXPECT_STREQ(L"Zoom", now->macros[0].label);
        EXPECT_EQ("+90 -90", Events(now->macros[0].events));
        EXPECT_TRUE(Listed(L"Zoom"));
        EXPECT_FALSE(Listed(L"Undo"));
        EXPECT_FALSE(Listed(L"Zoom out"));
    }
}

}  // namespace
