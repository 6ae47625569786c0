/*
 * Records keystrokes as a list of macro events, removes the last stroke again and renders a list
 * as text. Element 0 is a header whose value counts the events, which sit at 1 to n. An ordinary
 * key is recorded as a press and release pair at once, while Shift, Alt and Ctrl stay open until
 * their release arrives, so strokes can nest inside them. Both the deletion and the text rely on
 * this shape.
 */
#include "kbdevents.h"
#include <string.h>
#include <algorithm>
#include <vector>

namespace {

bool IsPress(const TlMacroEvent& e) { return e.kind == TL_EVENT_KEY_DOWN; }
bool IsRelease(const TlMacroEvent& e) { return e.kind == TL_EVENT_KEY_UP; }
bool IsReleaseOrPause(const TlMacroEvent& e) { return e.kind == TL_EVENT_KEY_UP || e.kind == TL_EVENT_WAIT; }

// The release a press goes with among the candidates (positions, in list order): the
// first with its key, else the last one; -1 when none is left, or when `strict` and
// none has its key.
int PairRelease(const TlMacroEvent* list, std::vector<int>* candidates, int press, bool strict) {
    if (candidates->empty()) return -1;
    auto match = std::find_if(candidates->begin(), candidates->end(),
                              [&](int p) { return list[p].value == list[press].value; });
    if (match == candidates->end()) {
        if (strict) return -1;
        match = candidates->end() - 1;
    }
    int found = *match;
    // A release is used up once paired, so a second press cannot claim it.
    candidates->erase(match);
    return found;
}

// Removes the events at the given positions; later events move down.
void Remove(TlMacroEvent* list, std::vector<int> positions) {
    std::sort(positions.begin(), positions.end());
    // The single cursor below needs ascending positions without repeats: with 3, 3, 5 it would
    // stay on the second 3 and event 5 would survive.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    int n = (int)list[0].value, out = 1;
    size_t next = 0;
    for (int i = 1; i <= n; ++i) {
        if (next < positions.size() && positions[next] == i) { ++next; continue; }
        list[out++] = list[i];
    }
    list[0].value = (uint32_t)(out - 1);
}

bool RemoveLast(TlMacroEvent* list, int k) {
    if ((int)list[0].value < k) return false;
    list[0].value -= (uint32_t)k;
    return true;
}

// The removal for the release of a modifier at the end: the stroke that ends in the
// trailing releases after the anchor.
bool DeleteModifierStroke(TlMacroEvent* list) {
    const int n = (int)list[0].value;
    int a = n, m = 0, o = 0;
    // Walks back over the trailing releases to the event before them, the anchor. For Shift down,
    // A down, A up, Shift up it passes 4 and 3 and stops at 2, the press of A, with m = 1 and o =
    // 1.
    for (; a > 1 && IsRelease(list[a]); --a) {
        if (KbdIsModifier(list[a].value)) ++m;
        else ++o;
    }
    if (o >= 2 || m < 1 || m > 3) return false;
    std::vector<int> releases;   // the modifier releases after the anchor
    for (int p = a + 1; p <= n; ++p)
        if (KbdIsModifier(list[p].value)) releases.push_back(p);
    const TlMacroEvent& anchor = list[a];
    // Tests for a release or a pause, which marks the end of earlier input: presses after it
    // belong to the last stroke. The bound p >= 1 keeps the header out.
    auto pressOrPause = [&](int p) { return p >= 1 && IsReleaseOrPause(list[p]); };
    auto press = [&](int p) { return p >= 1 && IsPress(list[p]); };

    // One press before the core events (the anchor, or the key's pair) with its release.
    auto removeOne = [&](std::vector<int> core, int earlier) {
        int r = PairRelease(list, &releases, earlier, false);
        if (r < 0) return false;
        core.push_back(earlier);
        core.push_back(r);
        Remove(list, core);
        return true;
    };
    // Two presses (earlier paired first) with their releases.
    auto removeTwo = [&](std::vector<int> core, int first, int second, bool strict) {
        // Both releases are found before anything is removed, so a failed pairing leaves the list
        // as it was.
        int r1 = PairRelease(list, &releases, first, strict);
        if (r1 < 0) return false;
        int r2 = PairRelease(list, &releases, second, false);
        if (r2 < 0) return false;
        core.insert(core.end(), {first, second, r1, r2});
        Remove(list, core);
        return true;
    };

    // A pause inside held modifiers. If earlier input ends right before it, only the pause goes
    // and the modifiers stay. If presses alone lead up to it, the whole stroke goes: one modifier
    // makes 3 events, two make 5, three make 7.
    if (anchor.kind == TL_EVENT_WAIT) {
        if (a < 2) return false;
        if (pressOrPause(a - 1)) { Remove(list, {a}); return true; }
        if (m == 1 && press(a - 1)) return RemoveLast(list, 3);
        if (m == 2 && a > 2) {
            if (pressOrPause(a - 2)) return removeOne({a}, a - 1);
            if (press(a - 2)) return RemoveLast(list, 5);
        }
        if (m == 3 && a > 3) {
            if (pressOrPause(a - 2)) return removeOne({a}, a - 1);
            if (pressOrPause(a - 3)) return removeTwo({a}, a - 2, a - 1, true);
            if (press(a - 3)) return RemoveLast(list, 7);
        }
        return false;
    }
    // Modifiers pressed and released with nothing between. Only the presses after earlier input
    // go, each with its release; if there is none, whole pairs are cut from the end.
    if (IsPress(anchor) && KbdIsModifier(anchor.value)) {
        if (m == 1) return RemoveLast(list, 2);
        if (m == 2) {
            if (pressOrPause(a - 1)) return removeOne({}, a);
            if (press(a - 1)) return RemoveLast(list, 4);
            return false;
        }
        if (pressOrPause(a - 1)) return removeOne({}, a);
        if (a > 2 && pressOrPause(a - 2)) return removeTwo({}, a, a - 1, false);
        return RemoveLast(list, 6);
    }
    // An ordinary key, with its release at a + 1. For Shift down, A down, A up, B down, B up,
    // Shift up the anchor is 4 and event 3 is a release, so 4 and 5 go and Shift with A remains.
    if (IsPress(anchor)) {
        if (a < 2) return false;
        if (pressOrPause(a - 1)) { Remove(list, {a, a + 1}); return true; }
        if (m == 1 && press(a - 1)) return RemoveLast(list, 4);
        if (m == 2 && a > 2) {
            if (pressOrPause(a - 2)) return removeOne({a, a + 1}, a - 1);
            if (press(a - 2)) return RemoveLast(list, 6);
        }
        if (m == 3 && a > 3) {
            if (pressOrPause(a - 2)) return removeOne({a, a + 1}, a - 1);
            if (pressOrPause(a - 3)) return removeTwo({a, a + 1}, a - 2, a - 1, true);
            if (press(a - 3)) return RemoveLast(list, 8);
        }
        return false;
    }
    return false;
}

std::wstring Bracketed(const std::wstring& name) { return L"<" + name + L">"; }

}  // namespace

// A trailing pause goes alone, and an ordinary key goes with the press right before it. A list
// that ends in a press is left unchanged and gives false.
bool KbdDeleteLast(TlMacroEvent* list) {
    if (!list || list[0].kind != TL_EVENT_HEADER) return false;
    const int n = (int)list[0].value;
    if (n < 1) return false;
    const TlMacroEvent& last = list[n];
    if (last.kind == TL_EVENT_WAIT) return RemoveLast(list, 1);
    if (!IsRelease(last)) return false;
    if (!KbdIsModifier(last.value)) {
        if (n > 1 && IsPress(list[n - 1]) && list[n - 1].value == last.value) return RemoveLast(list, 2);
        return false;
    }
    return DeleteModifierStroke(list);
}

KbdRecorder::KbdRecorder() : modifiers_{{VK_SHIFT, false, 0}, {VK_MENU, false, 0}, {VK_CONTROL, false, 0}} {
    memset(list_, 0, sizeof(list_));
}

KbdRecorder::Modifier* KbdRecorder::Find(uint32_t key) {
    for (Modifier& m : modifiers_)
        if (m.key == key) return &m;
    return nullptr;
}

bool KbdRecorder::Append(uint8_t kind, uint32_t value, uint32_t extra) {
    int n = Count();
    if (n >= KBD_MAX_EVENTS) return false;
    TlMacroEvent& e = list_[n + 1];
    memset(&e, 0, sizeof(e));
    e.kind = kind;
    e.value = value;
    e.extra = extra;
    list_[0].value = (uint32_t)(n + 1);
    return true;
}

KbdRecorder::Result KbdRecorder::Key(UINT message, uint32_t key, uint32_t data) {
    const int n = Count();
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        // Keeps room for the two events of a key and one release per held modifier. With two held,
        // the largest accepted n is KBD_LIST_ELEMENTS - 5; the pair and both releases then end
        // exactly at the last element.
        if (n >= KBD_LIST_ELEMENTS - held_ - 2) return kTooLong;
        if (Modifier* m = Find(key)) {
            // Auto-repeat of a modifier adds nothing.
            if (n >= 1 && IsPress(list_[n]) && list_[n].value == key) return kIgnored;
            Append(TL_EVENT_KEY_DOWN, key, data);
            ++held_;
            m->held = true;
            m->pressData = data;
            return kChanged;
        }
        // The release is written at once, so the key's own WM_KEYUP is ignored later, and each
        // auto-repeat adds another pair.
        Append(TL_EVENT_KEY_DOWN, key, data);
        Append(TL_EVENT_KEY_UP, key, data);
        return kChanged;
    }
    if (message == WM_KEYUP || message == WM_SYSKEYUP) {
        Modifier* m = Find(key);
        if (!m || !m->held || n >= KBD_LIST_ELEMENTS - 1) return kIgnored;
        Append(TL_EVENT_KEY_UP, key, data);
        --held_;
        m->held = false;
        return kChanged;
    }
    return kIgnored;
}

KbdRecorder::Result KbdRecorder::InsertPause() {
    // A pause too keeps room for the releases of what is held.
    if (Count() >= KBD_LIST_ELEMENTS - 1 - held_) return kTooLong;
    Append(TL_EVENT_WAIT, KBD_PAUSE_MS, 0);
    return kChanged;
}

void KbdRecorder::ClearAll() { list_[0].value = 0; }

void KbdRecorder::ReleaseHeldModifiers() {
    for (Modifier& m : modifiers_) {
        // Releases go in the order Shift, Alt, Ctrl and reuse the data of the press, as no key
        // message exists for them. A modifier whose release does not fit stays held.
        if (!m.held || !Append(TL_EVENT_KEY_UP, m.key, m.pressData)) continue;
        --held_;
        m.held = false;
    }
}

bool KbdRecorder::DeleteLast() { return KbdDeleteLast(list_); }

bool KbdRecorder::Load(const TlMacroEvent* events) {
    if (!events || events[0].kind != TL_EVENT_HEADER || events[0].value > KBD_MAX_EVENTS) return false;
    // The count excludes the header, hence the + 1. A rejected list leaves the recorder's own
    // untouched.
    memcpy(list_, events, sizeof(TlMacroEvent) * (events[0].value + 1));
    return true;
}

std::wstring KbdKeyName(uint32_t data) {
    wchar_t name[256] = {};
    // Up to the terminator: a key without a name can come back as a count of 1 and "".
    if (GetKeyNameTextW((LONG)data, name, 256) <= 0) return std::wstring();
    name[255] = 0;
    return std::wstring(name);
}

std::wstring KbdVirtualKeyName(uint32_t key) {
    // GetKeyNameTextW expects the scan code where a key message carries it, from bit 16 up:
    // Shift's 0x2A becomes 0x2A0000.
    UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    return KbdKeyName(scan << 16);
}

std::wstring TranslateTlKeyboardEvent(const TlMacroEvent* list, const wchar_t* pauseMark,
                                      const std::function<void(const wchar_t*)>& log) {
    std::wstring text;
    if (!list) return text;
    if (list[0].kind != TL_EVENT_HEADER) {
        if (log) log(L"OvUi->TranslateTlKeyboardEvent: Keyboard event invalid.\n");
        return text;
    }
    struct Held { uint32_t key; std::wstring name; bool held; int used; };
    Held mods[3] = {{VK_SHIFT, KbdVirtualKeyName(VK_SHIFT), false, 0},
                    {VK_MENU, KbdVirtualKeyName(VK_MENU), false, 0},
                    {VK_CONTROL, KbdVirtualKeyName(VK_CONTROL), false, 0}};
    // Every held modifier but `except`, in the order Shift, Alt, Ctrl, as a prefix.
    auto prefixes = [&](const Held* except) {
        for (Held& h : mods) {
            if (&h == except || !h.held) continue;
            text += Bracketed(h.name) + L"+";
            ++h.used;
        }
    };
    for (uint32_t i = 1; i <= list[0].value; ++i) {
        const TlMacroEvent& e = list[i];
        Held* mod = nullptr;
        for (Held& h : mods)
            if (h.key == e.value) mod = &h;
        if (e.kind == TL_EVENT_KEY_DOWN && mod) {
            mod->held = true;
            // Counts the strokes this modifier has prefixed since its press. One that prefixed
            // something is not written again on release: Alt down, Ctrl down, Ctrl up, Alt up
            // gives Alt and Ctrl joined by a plus sign, once.
            mod->used = 0;
        } else if (e.kind == TL_EVENT_KEY_DOWN) {
            prefixes(nullptr);
            std::wstring name = KbdKeyName(e.extra);
            // One-character names stand bare and longer ones get brackets; a key without a name
            // leaves just its prefixes and the space.
            if (name.size() == 1) text += name;
            else if (!name.empty()) text += Bracketed(name);
            text += L" ";
        } else if (e.kind == TL_EVENT_KEY_UP && mod) {
            mod->held = false;
            if (mod->used == 0) {
                prefixes(mod);
                text += Bracketed(mod->name) + L" ";
            }
        } else if (e.kind == TL_EVENT_WAIT && e.value == KBD_PAUSE_MS) {
            text += pauseMark ? pauseMark : L"";
            text += L" ";
        }
    }
    return text;
}
