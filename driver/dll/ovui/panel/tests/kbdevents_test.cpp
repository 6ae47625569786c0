// The macro editor's key-event lists without a window: recording key messages, the
// limits of a list, Delete last and the display text. Key data carries the scan code
// the keyboard layout gives a key; expected texts name keys the same way.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include "kbdevents.h"

namespace {

// Events written as "+Sh +A -A ~ -Sh": + press, - release, ~ a pause of 500 ms; Sh, Ct,
// Al the modifiers, a single letter that letter's key.
uint32_t KeyOf(const std::string& name) {
    if (name == "Sh") return VK_SHIFT;
    if (name == "Ct") return VK_CONTROL;
    if (name == "Al") return VK_MENU;
    return (uint32_t)name[0];
}

std::string NameOf(uint32_t key) {
    if (key == VK_SHIFT) return "Sh";
    if (key == VK_CONTROL) return "Ct";
    if (key == VK_MENU) return "Al";
    return std::string(1, (char)key);
}

uint32_t Data(uint32_t key, bool release) {
    uint32_t data = 1 | MapVirtualKeyW(key, MAPVK_VK_TO_VSC) << 16;
    return release ? data | 0xC0000000u : data;
}

std::vector<TlMacroEvent> List(const std::string& text) {
    std::vector<TlMacroEvent> list(1);
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        TlMacroEvent e = {};
        if (word == "~") {
            e.kind = TL_EVENT_WAIT;
            e.value = KBD_PAUSE_MS;
        } else {
            e.kind = word[0] == '+' ? TL_EVENT_KEY_DOWN : TL_EVENT_KEY_UP;
            e.value = KeyOf(word.substr(1));
            e.extra = Data(e.value, word[0] == '-');
        }
        list.push_back(e);
    }
    list[0].value = (uint32_t)(list.size() - 1);
    return list;
}

std::string Text(const TlMacroEvent* list) {
    std::string text;
    for (uint32_t i = 1; i <= list[0].value; ++i) {
        if (!text.empty()) text += " ";
        const TlMacroEvent& e = list[i];
        if (e.kind == TL_EVENT_WAIT) text += "~";
        else text += (e.kind == TL_EVENT_KEY_DOWN ? "+" : "-") + NameOf(e.value);
    }
    return text;
}

// Key messages into a recorder, written as "v Sh" (down) and "^ Sh" (up).
void Type(KbdRecorder& r, const std::string& keys) {
    std::istringstream in(keys);
    for (std::string dir, key; in >> dir >> key;) {
        uint32_t vk = KeyOf(key);
        bool up = dir == "^";
        UINT message = vk == VK_MENU ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
        r.Key(message, vk, Data(vk, up));
    }
}

std::wstring Bracket(uint32_t vk) { return L"<" + KbdVirtualKeyName(vk) + L">"; }
std::wstring Shown(const TlMacroEvent* list, std::vector<std::wstring>* log = nullptr) {
    return TranslateTlKeyboardEvent(list, L"<Pause>", [log](const wchar_t* line) { if (log) log->push_back(line); });
}

// The layout names the modifiers and letters; the texts below are built from its names.
TEST(KbdNames, ComeFromTheLayout) {
    EXPECT_FALSE(KbdVirtualKeyName(VK_SHIFT).empty());
    EXPECT_FALSE(KbdVirtualKeyName(VK_CONTROL).empty());
    EXPECT_EQ(L"A", KbdKeyName(Data('A', false)));
}

TEST(KbdCapture, RecordsStrokesAndShowsThem) {
    const std::wstring shift = Bracket(VK_SHIFT), ctrl = Bracket(VK_CONTROL), alt = Bracket(VK_MENU);
    const std::wstring a = KbdKeyName(Data('A', false));
    struct Case { const char* keys; const char* list; std::wstring text; } cases[] = {
        {"v Sh v A ^ A ^ Sh", "+Sh +A -A -Sh", shift + L"+" + a + L" "},
        {"v Ct ^ Ct", "+Ct -Ct", ctrl + L" "},
        // Auto-repeat: a pair per repeat of a key, nothing more for a held modifier.
        {"v A v A v A ^ A", "+A -A +A -A +A -A", a + L" " + a + L" " + a + L" "},
        {"v Sh v Sh v Sh ^ Sh", "+Sh -Sh", shift + L" "},
        // Releases of keys that are not held are not recorded.
        {"^ Sh ^ A", "", L""},
        // Ctrl held over Shift alone: the Shift stroke names Ctrl too.
        {"v Ct v Sh ^ Sh ^ Ct", "+Ct +Sh -Sh -Ct", ctrl + L"+" + shift + L" "},
        {"v Sh v Al v A ^ A ^ Al ^ Sh", "+Sh +Al +A -A -Al -Sh", shift + L"+" + alt + L"+" + a + L" "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        KbdRecorder r;
        Type(r, c.keys);
        EXPECT_EQ(c.list, Text(r.Events()));
        EXPECT_EQ(c.text, Shown(r.Events()));
        EXPECT_EQ(0, r.HeldCount());
    }
}

TEST(KbdCapture, SaveReleasesWhatIsHeld) {
    KbdRecorder r;
    Type(r, "v Ct v Al v Sh v B");
    EXPECT_EQ(3, r.HeldCount());
    r.ReleaseHeldModifiers();
    EXPECT_EQ("+Ct +Al +Sh +B -B -Sh -Al -Ct", Text(r.Events()));
    EXPECT_EQ(0, r.HeldCount());
}

// Clear all keeps what is held: a later release stands alone.
TEST(KbdCapture, ClearAllWhileHeldThenReleaseRecordsALoneRelease) {
    KbdRecorder r;
    Type(r, "v Sh v A ^ A");
    r.ClearAll();
    EXPECT_EQ("", Text(r.Events()));
    Type(r, "^ Sh");
    EXPECT_EQ("-Sh", Text(r.Events()));
    EXPECT_EQ(Bracket(VK_SHIFT) + L" ", Shown(r.Events()));
}

// A list holds at most 424 events; every held modifier keeps room for its release.
TEST(KbdCapture, LimitsOfAList) {
    struct Case {
        bool shiftHeld;
        int before;               // events before the last step
        const char* step;         // a key stroke or "pause"
        KbdRecorder::Result result;
        int after;
    } cases[] = {
        {false, 422, "key", KbdRecorder::kChanged, 424},
        {false, 423, "key", KbdRecorder::kTooLong, 423},
        {true, 421, "key", KbdRecorder::kChanged, 423},
        {true, 422, "key", KbdRecorder::kTooLong, 422},
        {false, 423, "pause", KbdRecorder::kChanged, 424},
        {false, 424, "pause", KbdRecorder::kTooLong, 424},
        {true, 422, "pause", KbdRecorder::kChanged, 423},
        {true, 423, "pause", KbdRecorder::kTooLong, 423},
        {false, 422, "Shift", KbdRecorder::kChanged, 423},
        {false, 423, "Shift", KbdRecorder::kTooLong, 423},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " " + c.step + (c.shiftHeld ? " Shift held" : ""));
        KbdRecorder r;
        if (c.shiftHeld) Type(r, "v Sh");
        while (r.Count() < c.before) ASSERT_EQ(KbdRecorder::kChanged, r.InsertPause());
        KbdRecorder::Result result;
        if (std::string(c.step) == "pause") result = r.InsertPause();
        else {
            uint32_t vk = std::string(c.step) == "key" ? 'K' : VK_SHIFT;
            result = r.Key(WM_KEYDOWN, vk, Data(vk, false));
        }
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.after, r.Count());
        if (c.shiftHeld) {
            // The reserved release still fits.
            r.ReleaseHeldModifiers();
            EXPECT_EQ(c.after + 1, r.Count());
            EXPECT_EQ(VK_SHIFT, r.Events()[r.Count()].value);
        }
    }
}

TEST(KbdCapture, LoadTakesNoMoreThanTheEditorHolds) {
    std::vector<TlMacroEvent> list(KBD_MAX_EVENTS + 2);
    for (auto& e : list) e.kind = TL_EVENT_WAIT, e.value = KBD_PAUSE_MS;
    list[0] = {};
    list[0].value = KBD_MAX_EVENTS + 1;
    KbdRecorder r;
    EXPECT_FALSE(r.Load(list.data()));
    EXPECT_EQ(0, r.Count());
    list[0].value = KBD_MAX_EVENTS;
    EXPECT_TRUE(r.Load(list.data()));
    EXPECT_EQ(KBD_MAX_EVENTS, r.Count());
    list[0].kind = 1;
    EXPECT_FALSE(r.Load(list.data()));
}

// Delete last removes the last stroke and keeps modifier presses and releases paired.
TEST(KbdDeleteLast, RemovesTheLastStroke) {
    struct Case { const char* before; const char* after; } cases[] = {
        {"", ""},
        {"+A -A ~", "+A -A"},
        {"+A -A", ""},
        {"+Sh", "+Sh"},                     // a modifier still held
        {"-A", "-A"},
        {"+B -A", "+B -A"},
        {"-Sh", "-Sh"},
        {"+Sh +A -A -Sh", ""},
        {"+Sh +A -A +B -B -Sh", "+Sh +A -A -Sh"},
        {"+Sh +A +B -B -A -Sh", "+Sh +A +B -B -A -Sh"},   // two key releases
        // A pause as the anchor.
        {"~ -Sh", "~ -Sh"},
        {"+Sh +A -A ~ -Sh", "+Sh +A -A -Sh"},
        {"+A -A +Sh ~ -Sh", "+A -A"},
        {"+Ct +A -A +Sh ~ -Sh -Ct", "+Ct +A -A -Ct"},
        {"+Ct +A -A +Sh ~ -Ct -Sh", "+Ct +A -A -Ct"},
        {"+Ct +Sh ~ -Sh -Ct", ""},
        {"+Sh ~ -Sh -Ct", "+Sh ~ -Sh -Ct"},
        {"+Al +Ct +A -A +Sh ~ -Sh -Ct -Al", "+Al +Ct +A -A -Ct -Al"},
        {"+Al +A -A +Ct +Sh ~ -Sh -Ct -Al", "+Al +A -A -Al"},
        {"+Al +A -A +Ct +Sh ~ -Sh -Al -Al", "+Al +A -A +Ct +Sh ~ -Sh -Al -Al"},   // Ctrl has no release
        {"+Al +Ct +Sh ~ -Sh -Ct -Al", ""},
        // A modifier press as the anchor.
        {"+A -A +Ct -Ct", "+A -A"},
        {"+Sh +A -A +Ct -Ct -Sh", "+Sh +A -A -Sh"},
        {"+Sh +Ct -Ct -Sh", ""},
        {"+Sh +Al +A -A +Ct -Ct -Al -Sh", "+Sh +Al +A -A -Al -Sh"},
        {"+Sh +A -A +Al +Ct -Al -Ct -Sh", "+Sh +A -A -Sh"},
        {"+Sh +Al +Ct -Ct -Al -Sh", ""},
        // A key press as the anchor.
        {"+B -Sh", "+B -Sh"},
        {"+Ct +A -A +Sh +B -B -Sh -Ct", "+Ct +A -A -Ct"},
        {"+Ct +Sh +B -B -Sh -Ct", ""},
        {"+Al +Ct +A -A +Sh +B -B -Sh -Ct -Al", "+Al +Ct +A -A -Ct -Al"},
        {"+Al +A -A +Ct +Sh +B -B -Ct -Sh -Al", "+Al +A -A -Al"},
        {"+Al +Ct +Sh +B -B -Sh -Ct -Al", ""},
        {"+Sh -B -Sh", "+Sh"},   // the modifier press is the anchor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        std::vector<TlMacroEvent> list = List(c.before);
        bool removed = KbdDeleteLast(list.data());
        EXPECT_EQ(c.after, Text(list.data()));
        EXPECT_EQ(std::string(c.before) != c.after, removed);
    }
}

// Right after Insert pause, Delete last takes that pause.
TEST(KbdDeleteLast, TakesAPauseJustInserted) {
    KbdRecorder r;
    Type(r, "v Sh v A ^ A");
    r.InsertPause();
    EXPECT_TRUE(r.DeleteLast());
    EXPECT_EQ("+Sh +A -A", Text(r.Events()));
    EXPECT_EQ(1, r.HeldCount());   // Delete last leaves what is held alone
}

TEST(KbdText, PausesAndInvalidLists) {
    const std::wstring a = KbdKeyName(Data('A', false));
    std::vector<TlMacroEvent> list = List("+A -A ~");
    EXPECT_EQ(a + L" <Pause> ", Shown(list.data()));
    list[3].value = 250;   // only the editor's pause is shown
    EXPECT_EQ(a + L" ", Shown(list.data()));
    list[3].kind = TL_EVENT_FUNCTION1;
    EXPECT_EQ(a + L" ", Shown(list.data()));

    std::vector<std::wstring> log;
    EXPECT_EQ(L"", Shown(nullptr, &log));
    EXPECT_TRUE(log.empty());
    list[0].kind = 5;
    EXPECT_EQ(L"", Shown(list.data(), &log));
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(L"OvUi->TranslateTlKeyboardEvent: Keyboard event invalid.\n", log[0]);

    // A key the layout has no name for adds only the blank.
    std::vector<TlMacroEvent> nameless = List("+A -A");
    nameless[1].extra = nameless[2].extra = 0;
    EXPECT_EQ(L"", KbdKeyName(0));
    EXPECT_EQ(L" ", Shown(nameless.data()));

    // A key with a longer name stands in angle brackets.
    std::vector<TlMacroEvent> tab = List("+T -T");
    tab[1].value = tab[2].value = VK_TAB;
    tab[1].extra = tab[2].extra = Data(VK_TAB, false);
    std::wstring name = KbdKeyName(Data(VK_TAB, false));
    ASSERT_GT(name.size(), 1u);
    EXPECT_EQ(L"<" + name + L"> ", Shown(tab.data()));
}

}  // namespace
