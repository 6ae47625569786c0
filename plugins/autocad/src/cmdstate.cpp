/*
 * Reads and writes the host's system variables, decides from the running command whether motion
 * may only translate, and keeps the list of commands that force this. IsTranslationOnly combines
 * the command state, the list and the polyline type. The list is one text in the shared
 * application state: Entries splits it for reading, while adding and removing rebuild or shift the
 * text and then store its length in the settings. VelarionAmdCommand lets the user edit it from
 * the command line.
 */
#include "cmdstate.h"
#include <string.h>
#include <wchar.h>
#include <vector>
#include "appstate.h"
#include "settings.h"

namespace acadkvo {

const wchar_t kCommandListLengthValue[] = L"MDTDisableCommandsLength";

namespace {

const wchar_t kDefaultList[] = L"AMCATALOG|AMNEW|3DPOLY|AMDWGVIEW|";
// The four entries with their bars take 10 + 6 + 7 + 10 = 33 characters, and the terminator makes
// 34. Change this together with the text.
const int kDefaultLength = 34;   // with the terminator
const size_t kDefaultRoom = 289;

// The entries of the list, in order; text after the last '|' is no entry.
std::vector<std::wstring> Entries() {
    std::vector<std::wstring> out;
    const CommandList& list = App().commandList;
    if (list.length < 1) return out;
    const wchar_t* at = list.Text();
    // Each step ends at a bar, so "A|B|C" gives A and B, and two bars in a row give an empty
    // entry.
    for (const wchar_t* bar; (bar = wcschr(at, L'|')) != nullptr; at = bar + 1) out.emplace_back(at, bar);
    return out;
}

std::wstring Upper(std::wstring text) {
    if (!text.empty()) CharUpperBuffW(&text[0], (DWORD)text.size());
    return text;
}

void SetList(const std::wstring& text, size_t room, int length) {
    CommandList& list = App().commandList;
    // The buffer is filled with zeros and is at least one longer than the text, so the terminator
    // is already there after the copy.
    list.buffer.assign(room > text.size() ? room : text.size() + 1, 0);
    wmemcpy(list.buffer.data(), text.c_str(), text.size());
    list.length = length;
}

void WriteLength() { Settings().WriteDword(kCommandListLengthValue, (DWORD)App().commandList.length); }

}  // namespace

int GetSysVarShort(const wchar_t* name) {
    resbuf* rb = acutNewRb(RTSHORT);
    if (!rb) return 0;
    acedGetVar(name, rb);
    const int value = rb->resval.rint;
    acutRelRb(rb);
    return value;
}

int SetSysVarShort(const wchar_t* name, int value) {
    resbuf rb = {};
    rb.restype = RTSHORT;
    rb.resval.rint = (short)value;
    acedSetVar(name, &rb);
    return value;
}

double GetSysVarReal(const wchar_t* name) {
    resbuf* rb = acutNewRb(RTREAL);
    if (!rb) return 0.0;
    // A result of 0.0 can mean a failed read, a variable of another type or a true zero.
    const double value = acedGetVar(name, rb) == RTNORM && rb->restype == RTREAL ? rb->resval.rreal : 0.0;
    acutRelRb(rb);
    return value;
}

void GetSysVarPoint(const wchar_t* name, double point[3]) {
    point[0] = point[1] = point[2] = 0.0;
    resbuf* rb = acutNewRb(RT3DPOINT);
    if (!rb) return;
    // A two-dimensional variable is accepted as well; its z then keeps the 0 set at the top.
    if (acedGetVar(name, rb) == RTNORM && (rb->restype == RT3DPOINT || rb->restype == RTPOINT)) {
        point[0] = rb->resval.rpoint[0];
        point[1] = rb->resval.rpoint[1];
        if (rb->restype == RT3DPOINT) point[2] = rb->resval.rpoint[2];
    }
    acutRelRb(rb);
}

int GetCurrentViewport() {
    resbuf* rb = acutNewRb(RTSHORT);
    if (!rb) return -1;
    // Failure gives -1, which callers can tell from paper space, viewport 1.
    const int value = acedGetVar(L"CVPORT", rb) == RTNORM && rb->restype == RTSHORT ? rb->resval.rint : -1;
    acutRelRb(rb);
    return value;
}

// Returns the old value, so a caller can hide the icon with 0 and later hand the result back to
// restore it.
int SetUcsIcon(int value) {
    const int old = GetSysVarShort(L"UCSICON");
    SetSysVarShort(L"UCSICON", value);
    return old;
}

int ReadCommandState(wchar_t* names, size_t size) {
    const int active = GetSysVarShort(L"CMDACTIVE");
    resbuf* rb = acutNewRb(RTSTR);
    if (!rb) return active;
    acedGetVar(L"CMDNAMES", rb);
    if (names && size > 0) {
        // Clearing the whole buffer and copying at most size - 1 characters keeps the names
        // terminated. If no result buffer could be made, the function has already returned and
        // names is unchanged.
        wmemset(names, 0, size);
        if (rb->restype == RTSTR && rb->resval.rstring) wcsncpy(names, rb->resval.rstring, size - 1);
    }
    acutRelRb(rb);
    return active;
}

int IsListedCommand(const wchar_t* names) {
    for (const std::wstring& entry : Entries())
        if (!entry.empty() && wcsstr(names, entry.c_str())) return 1;
    return 0;
}

int IsTranslationOnly(int cmdActive, const wchar_t* names) {
    // The order matters: these bits win over bit 0, tested last. A state of 33 gives 33 & 0xE0 =
    // 32 and so translation only, while a state of 1 with no listed name and no PLINE allows
    // rotation.
    if (cmdActive & 0xE0) return 1;
    if (IsListedCommand(names)) return 1;
    if (wcsstr(names, L"PLINE") && GetSysVarShort(L"PLINETYPE") == 0) return 1;
    return (cmdActive & 1) ? 0 : 1;
}

void RemoveListedCommand(const std::wstring& given) {
    if (given.empty()) return;
    const std::wstring name = Upper(given);
    CommandList& list = App().commandList;
    if (list.length >= 1 && !list.buffer.empty()) {
        wchar_t* text = list.buffer.data();
        wchar_t* at = text;
        for (wchar_t* bar; (bar = wcschr(at, L'|')) != nullptr;) {
            // Comparing lengths first keeps "AMNEW" from removing "AMNEWVIEW". After a removal the
            // next entry has moved to the same place, so at does not advance; this way "A|B|A|"
            // without A becomes "B|", repeats included. The moved count includes the terminator.
            if ((size_t)(bar - at) == name.size() && wcsncmp(at, name.c_str(), name.size()) == 0)
                wmemmove(at, bar + 1, wcslen(bar + 1) + 1);
            else
                at = bar + 1;
        }
    }
    WriteLength();
}

void AddListedCommand(const std::wstring& given) {
    if (given.empty()) return;
    const std::wstring name = Upper(given);
    // Removing the name first means it appears once, at the end of the list, however often it is
    // added.
    RemoveListedCommand(name);
    const CommandList& list = App().commandList;
    const bool empty = list.length < 1;
    // The new text is built as a string of its own because list.Text() points into the buffer that
    // SetList is about to replace. Adding "line" to an empty list gives "LINE|", room 6 and length
    // 6 with the terminator.
    const std::wstring text = (empty ? std::wstring() : std::wstring(list.Text())) + name + L"|";
    const size_t room = empty ? name.size() + 2 : (size_t)list.length + name.size() + 256;
    SetList(text, room, (int)text.size() + 1);
    WriteLength();
}

// Changes the list in memory only; ResetCommandList also stores the length.
void SetDefaultCommandList() { SetList(kDefaultList, kDefaultRoom, kDefaultLength); }

void ResetCommandList() {
    SetDefaultCommandList();
    WriteLength();
}

void PrintCommandList() {
    acutPrintf(L"\n");
    for (const std::wstring& entry : Entries()) acutPrintf(L"%s ", entry.c_str());
}

int ForegroundIsHostDialog() {
    const HWND front = GetForegroundWindow();
    const HWND host = App().hostMainWindow;
    if (!front || front == host) return 0;
    wchar_t className[256] = {};
    // Windows names its standard dialog class with a leading '#', so other top-level windows are
    // mostly ruled out here.
    if (GetClassNameW(front, className, 256) <= 0 || className[0] != L'#') return 0;
    DWORD frontProcess = 0, hostProcess = 0;
    // The calls return the thread and also fill in the process numbers compared below. A dialog of
    // another program, or of another thread in the host, does not count.
    if (GetWindowThreadProcessId(front, &frontProcess) != GetWindowThreadProcessId(host, &hostProcess)) return 0;
    return frontProcess == hostProcess ? 1 : 0;
}

void VelarionAmdCommand() {
    AppState& app = App();
    app.commandActive = 1;
    acutPrintf(L"\n[%s] Database of commands which just work in \"Translation Only\" mode\n", kMaker);
    acutPrintf(L"\n[%s] Disable or enable commands for \"Translation Only\" mode. List database for \"Translation "
               L"Only\" commands.\n",
               kMaker);
    wchar_t answer[256] = {};
    if (acedGetString(0, L"Disable/Enable/List/Reset]", answer, 256) == RTNORM) {
        // Only the first letter counts, in either case. D takes a name off the list and E puts one
        // on; other answers, L among them, just print the list.
        const wchar_t first = answer[0];
        if (first == L'r' || first == L'R') {
            ResetCommandList();
        } else if (first == L'd' || first == L'D' || first == L'e' || first == L'E') {
            wchar_t name[256] = {};
            // A cancelled or empty name changes nothing, but the list is still printed.
            if (acedGetString(0, L"<command>]", name, 256) == RTNORM && name[0]) {
                if (first == L'd' || first == L'D') RemoveListedCommand(name);
                else AddListedCommand(name);
            }
        }
        PrintCommandList();
    }
    app.commandActive = 0;
}

}  // namespace acadkvo
