// The fake AutoCAD's application object, menu groups, support search path, immediate
// commands and function codes.
#include <stdarg.h>
#include <wchar.h>
#include "fakestate.h"

using namespace fakeacad;

namespace {

class WinApp : public CWinApp {
public:
    // With addRef the caller gets a reference of its own to release. Without it the pointer is
    // borrowed from the state, which holds the application until SetApplication replaces it.
    IDispatch* GetIDispatch(BOOL addRef) override {
        IDispatch* application = S().application;
        Record(std::string("getIDispatch") + (application ? "" : " none"));
        if (application && addRef) application->AddRef();
        return application;
    }
};

WinApp g_winApp;

// The first file of the name in the support folders ("" when none holds it).
std::wstring FindSupportFile(const std::wstring& name) {
    // Folders are tried in the order they were added, so an earlier one hides a file of the same
    // name in a later one.
    for (const std::wstring& folder : S().supportFolders) {
        const std::wstring path = folder + L"\\" + name;
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
    }
    return L"";
}

// MENULOAD NAME loads the group NAME when NAME.mns is on the search path.
void RunCommand(const std::vector<std::wstring>& words) {
    // The size test guards words[1]. The command matches in any case; other commands are only
    // logged by acedCommand.
    if (words.size() >= 2 && Upper(words[0]) == L"_.MENULOAD") {
        const bool found = !FindSupportFile(words[1] + L".mns").empty();
        if (found) S().loadedGroups.insert(Upper(words[1]));
        Record(std::string("menuload ") + Utf8(words[1]) + (found ? "" : " failed"));
    }
}

}  // namespace

extern "C" {

CWinApp* acedGetAcadWinApp() { return &g_winApp; }

int acedGetFunCode() { return S().functionCode; }

int acedCommand(int type, ...) {
    va_list args;
    va_start(args, type);
    std::vector<std::wstring> words;
    std::string line = "command";
    // Each type code tells how to read the argument after it, and RTNONE or 0 ends the list. An
    // unknown type must stop the loop, since the size of its argument is not known.
    for (int t = type; t != RTNONE && t != 0; t = va_arg(args, int)) {
        if (t == RTSTR) {
            const wchar_t* text = va_arg(args, const wchar_t*);
            words.push_back(text ? text : L"");
        } else if (t == RTSHORT) {
            words.push_back(std::to_wstring(va_arg(args, int)));
        } else {
            break;
        }
        line += " " + Escaped(words.back());
    }
    va_end(args);
    Record(line);
    RunCommand(words);
    // The answer is RTNORM even when a menu failed to load; acedIsMenuGroupLoaded tells whether it
    // did.
    return RTNORM;
}

int acedFindFile(const ACHAR* name, ACHAR* result, size_t size) {
    const std::wstring path = name ? FindSupportFile(name) : L"";
    Record("findFile " + Utf8(name ? name : L"") + (path.empty() ? " none" : ""));
    if (path.empty() || !result || size == 0) return RTERROR;
    // wcsncpy leaves no terminator when the path fills the room, hence the next line. A size of 5
    // yields at most 4 characters.
    wcsncpy(result, path.c_str(), size - 1);
    result[size - 1] = 0;
    return RTNORM;
}

bool acedIsMenuGroupLoaded(const ACHAR* group) {
    return group && S().loadedGroups.count(Upper(group)) != 0;
}

int acedVports2VportTableRecords() {
    Record("vports2VportTableRecords");
    return RTNORM;
}

}  // extern "C"

namespace fakeacad {

void Host::SetApplication(IDispatch* application) {
    // The new reference is taken before the old one is released, so setting the same object again
    // cannot destroy it in between.
    if (application) application->AddRef();
    if (S().application) S().application->Release();
    S().application = application;
}

void Host::AddSupportFolder(const std::wstring& folder) { S().supportFolders.push_back(folder); }

void Host::SetMenuGroupLoaded(const std::wstring& group, bool loaded) {
    // Names are stored and looked up in upper case, so every access to the set has to convert
    // them.
    if (loaded) S().loadedGroups.insert(Upper(group));
    else S().loadedGroups.erase(Upper(group));
}

bool Host::MenuGroupLoaded(const std::wstring& group) const { return S().loadedGroups.count(Upper(group)) != 0; }

}  // namespace fakeacad
