/*
 * Drives AutoCAD's menu groups through automation calls by name: MenuGroups gets the collection,
 * UnloadFirst walks it by index, and ByName does the lookup and the call. Reloading clears out
 * groups of the current and the old name before it loads the menu source; unloading also deletes
 * the customization files. The toolbar command goes another way, through AutoCAD commands, and
 * works with the old group name.
 */
#include "menus.h"
#include <string>
#include "appstate.h"
#include "cmdstate.h"
#include "comkit/comptr.h"
#include "comkit/dispatch.h"

namespace acadkvo {

namespace {

using comkit::ComPtr;
using comkit::Variant;

const wchar_t kGroup[] = L"ACADKVO";
const wchar_t kOldGroup[] = L"VLN3DARX";
const wchar_t kOldMenu[] = L"vln3darx";
const wchar_t kToolbar[] = L"VELARION0";
const wchar_t* const kCustomizationFiles[] = {L"acadkvo.cui", L"vln3darx.cui"};

// A member of an automation object by name: a get (with the index arguments) or a call.
HRESULT ByName(IDispatch* object, const wchar_t* name, WORD kind, comkit::Args args, Variant* result) {
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = comkit::IdOfName(object, name, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    return comkit::Invoke(object, id, kind, args, result);
}

HRESULT GetObject(IDispatch* object, const wchar_t* name, comkit::Args index, ComPtr<IDispatch>* out) {
    Variant value;
    const HRESULT hr = ByName(object, name, DISPATCH_PROPERTYGET, index, &value);
    if (FAILED(hr)) return hr;
    return value.ToDispatch(out);
}

LONG GroupCount(IDispatch* groups) {
    Variant value;
    // Stays 0 when the count cannot be read, so a scan over the collection does nothing.
    LONG count = 0;
    if (SUCCEEDED(ByName(groups, L"Count", DISPATCH_PROPERTYGET, {}, &value))) value.ToLong(&count);
    return count;
}

// The group's name ("" when it cannot be read).
std::wstring GroupName(IDispatch* group) {
    Variant value;
    std::wstring name;
    if (SUCCEEDED(ByName(group, L"Name", DISPATCH_PROPERTYGET, {}, &value))) value.ToString(&name);
    return name;
}

// Case is ignored: ACADKVO and acadkvo are the same group.
bool Named(const std::wstring& name, const wchar_t* wanted) { return lstrcmpiW(name.c_str(), wanted) == 0; }

// The menu-group collection of AutoCAD's application object; null when any step fails.
ComPtr<IDispatch> MenuGroups() {
    CWinApp* winApp = acedGetAcadWinApp();
    // TRUE asks for an added reference, which is the one Adopt takes over.
    ComPtr<IDispatch> automation = ComPtr<IDispatch>::Adopt(winApp ? winApp->GetIDispatch(TRUE) : nullptr);
    ComPtr<IDispatch> application, groups;
    if (!automation || FAILED(automation.As(IID_IDispatch, &application)) || !application) return nullptr;
    if (FAILED(GetObject(application.Get(), L"MenuGroups", {}, &groups))) return nullptr;
    return groups;
}

// Unloads the first group with one of the names from index 0 on; false when none is.
bool UnloadFirst(IDispatch* groups, const wchar_t* name, const wchar_t* other) {
    const LONG count = GroupCount(groups);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IDispatch> group;
        // A group that cannot be fetched is skipped and does not end the scan.
        if (FAILED(GetObject(groups, L"Item", {Variant(i)}, &group)) || !group) continue;
        const std::wstring found = GroupName(group.Get());
        if (Named(found, name) || (other && Named(found, other))) {
            // The scan stops at the first match: an unload takes a group out of the collection, so
            // the count and indices read before it no longer hold.
            return SUCCEEDED(ByName(group.Get(), L"Unload", DISPATCH_METHOD, {}, nullptr));
        }
    }
    return false;
}

// Deletes the customization file found first on the search path; false when none is
// found, or the one found cannot be deleted (it would be found again and again).
bool DeleteOneCustomizationFile() {
    for (const wchar_t* name : kCustomizationFiles) {
        wchar_t path[MAX_PATH * 4] = {};
        if (acedFindFile(name, path, MAX_PATH * 4) != RTNORM) continue;
        return DeleteFileW(path) != FALSE;
    }
    return false;
}

void Queue(AcApDocManager* manager, AcApDocument* document, const std::wstring& text) {
    // This only queues the text; AutoCAD runs it when it next takes input for the document, after
    // the current command has returned. A newline in the text stands for Enter.
    manager->sendStringToExecute(document, text.c_str(), false, true, true);
}

}  // namespace

bool ReloadMenuGroup() {
    ComPtr<IDispatch> groups = MenuGroups();
    if (!groups) return false;
    // Every unload leaves one group fewer: a collection that keeps its groups ends the scan.
    for (LONG left = GroupCount(groups.Get()); left > 0 && UnloadFirst(groups.Get(), kGroup, kOldGroup); --left) {
    }
    const std::wstring source = std::wstring(App().appFolder) + L"\\support\\acadkvo.mns";
    // The result is not looked at: true from this function means that the collection was reached,
    // not that the menu was loaded.
    ByName(groups.Get(), L"Load", DISPATCH_METHOD, {Variant(source), Variant((short)0)}, nullptr);
    return true;
}

bool UnloadMenuGroup() {
    if (ComPtr<IDispatch> groups = MenuGroups()) UnloadFirst(groups.Get(), kGroup, nullptr);
    else return false;
    // One file goes per pass, so a second copy of the same name further along the search path is
    // found and deleted on a later pass.
    while (DeleteOneCustomizationFile()) {
    }
    return true;
}

void ToolbarCommand() {
    AppState& app = App();
    app.commandActive = 1;
    if (!acedIsMenuGroupLoaded(kOldGroup)) {
        const int cmddia = GetSysVarShort(L"CMDDIA");
        const int filedia = GetSysVarShort(L"FILEDIA");
        // With both variables at 0, MENULOAD takes the file name from the command line instead of
        // opening a dialog.
        SetSysVarShort(L"CMDDIA", 0);
        SetSysVarShort(L"FILEDIA", 0);
        // Group and toolbar joined by a dot: VLN3DARX.VELARION0.
        const std::wstring toolbar = std::wstring(kOldGroup) + L"." + kToolbar;
        if (++app.toolbarRuns == 1) {
            // acedCommand has finished when it returns, so the variables can be put back directly
            // after the two commands.
            acedCommand(RTSTR, L"_.MENULOAD", RTSTR, kOldMenu, RTNONE);
            acedCommand(RTSTR, L"_.TOOLBAR", RTSTR, toolbar.c_str(), RTSTR, L"_show", RTNONE);
            SetSysVarShort(L"CMDDIA", cmddia);
            SetSysVarShort(L"FILEDIA", filedia);
        } else {
            AcApDocManager* manager = acDocManagerPtr();
            AcApDocument* document = manager ? manager->curDocument() : nullptr;
            if (document && !manager->inputPending(document)) {
                Queue(manager, document, L"_.MENULOAD " + std::wstring(kOldMenu) + L"\n");
                Queue(manager, document, L"_.TOOLBAR " + toolbar + L" _show\n");
                // The Escape cancels any prompt the two commands left open, which would otherwise
                // take the next text as its answer.
                Queue(manager, document, L"\x1b");
                // The restoring is queued as well: set directly here, the old values would be back
                // before the queued MENULOAD ran.
                Queue(manager, document, L"CMDDIA " + std::to_wstring(cmddia) + L"\n");
                Queue(manager, document, L"FILEDIA " + std::to_wstring(filedia) + L"\n");
            }
        }
        if (!acedIsMenuGroupLoaded(kOldGroup)) {
            acutPrintf(L"\n[%s] can't load the Toolbar files\n", kMaker);
            acutPrintf(L"\n[%s] Please copy the files %s.mns and %s.dll into the support subdirectory of "
                       L"AutoCad2000/Mechanical Desktop!\n",
                       kMaker, kOldMenu, kOldMenu);
        }
    }
    app.commandActive = 0;
}

}  // namespace acadkvo
