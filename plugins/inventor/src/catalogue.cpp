// The command catalogue of the add-in object: its own three categories, "AllCommands"
// with every host command, and the host's command categories where the host lets them
// be used. The mapping editor reads it through the three Get services.
#include <memory>
#include "comkit/dispatch.h"
#include "comkit/variant.h"
#include "inventor.h"
#include "invhost.h"
#include "regvalue.h"
#include "resource.h"

namespace {

// Not a category of the host: the name is matched here before the host is asked.
const wchar_t kAllCommands[] = L"AllCommands";
const wchar_t kHostKey[] = L"Software\\Autodesk\\Inventor";
// Compared as text with the id the host gives, so braces and upper case count.
const wchar_t kDesignAcceleratorId[] = L"{72F9C1E4-07E4-4AC6-88A9-E7A906DA558A}";
const LCID kHostLcid = 0x800;

// One view command: the name that identifies it, the string resource of its label, and the
// orientation handed to the command.
struct ViewEntry {
    const wchar_t* internalName;
    UINT text;
    LONG orientation;
};
const ViewEntry kViews[] = {
    {L"KvoTopView", 111, 10754},  {L"KvoFrontView", 112, 10764},      {L"KvoRightView", 113, 10755},
    {L"KvoLeftView", 114, 10758}, {L"KvoIsoTopRightView", 115, 10759}, {L"KvoBottomView", 116, 10757},
    {L"KvoBackView", 117, 10756},
};

// The host's command categories (command object, then its category collection); false
// when either is missing.
bool HostCategories(IDispatch* application, comkit::ComPtr<IDispatch>* categories) {
    comkit::ComPtr<IDispatch> commands;
    comkit::Disp(application).GetDispatch(invhost::app::kCommandManager, &commands);
    if (!commands) return false;
    comkit::Disp(commands.Get()).GetDispatch(invhost::cmd::kCategories, categories);
    return categories->Get() != nullptr;
}

// A failed read leaves 0, so the loops over a collection simply do not run. The categories'
// members have a count DISPID of their own, hence the parameter.
LONG Count(IDispatch* collection, DISPID id = invhost::kCount) {
    LONG count = 0;
    comkit::Disp(collection).GetLong(id, &count);
    return count;
}

// A host command of a definition: its display name without the first '&', its internal
// name. False when the display name is empty.
bool AppCommandOf(IDispatch* definition, CKvoAppCommand* item) {
    std::wstring display, internal;
    comkit::Disp def(definition);
    def.GetString(invhost::def::kDisplayName, &display);
    // The item is left untouched, and callers skip the command.
    if (display.empty()) return false;
    def.GetString(invhost::def::kInternalName, &internal);
    *item = CKvoAppCommand(StripAccelerator(display), internal);
    return true;
}

// A state that cannot be read counts as disabled.
bool Enabled(IDispatch* definition) {
    bool enabled = false;
    return SUCCEEDED(comkit::Disp(definition).GetBool(invhost::def::kEnabled, &enabled)) && enabled;
}

// The member as a definition when the host answers the interface of its type.
comkit::ComPtr<IDispatch> AsDefinition(IDispatch* member, REFIID iid) {
    comkit::ComPtr<IDispatch> out;
    comkit::ComPtr<IUnknown> asked;
    // The queried interface serves only as proof of the kind and is released at the end; the
    // caller gets back the member's own dispatch pointer.
    if (SUCCEEDED(member->QueryInterface(iid, asked.OutVoid())) && asked) out = member;
    return out;
}

// The wait cursor for the scope.
class WaitCursor {
public:
    // SetCursor returns the shape it replaces, which the destructor puts back however the scope is
    // left.
    WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)))) {}
    ~WaitCursor() { SetCursor(previous_); }

private:
    HCURSOR previous_;
};

}  // namespace

// Returns 0 for a null object or a failed call. That equals none of the types GetCategoryCommands
// looks for, so such a member is passed over.
LONG GetMemberType(IDispatch* object) {
    if (!object) return 0;
    LONG type = 0;
    if (FAILED(comkit::Disp(object, kHostLcid).GetLongByName(L"Type", &type))) return 0;
    return type;
}

// Sets the names only; no commands are added here.
void CKvoInventor::BuildDriverCategory() { m_driverFunctions.SetNames(String(IDS_PRODUCT), L"KvoDriverFunctions"); }

void CKvoInventor::BuildViewCategory() {
    // Emptied first: a second deferred initialisation must not list every view twice.
    m_views.SetNames(String(IDS_VIEW_CATEGORY), L"KvoViewCommands");
    m_views.RemoveAll();
    for (const ViewEntry& v : kViews) m_views.Add(CKvoViewCommand(String(v.text), v.internalName, v.orientation));
}

// Drops empty paths and those already listed, so the host's recent files and its open documents
// can be merged, and a rebuild adds only what is new.
void CKvoInventor::AddRecentFile(const std::wstring& path) {
    if (path.empty() || m_recentFiles.Find(path)) return;
    m_recentFiles.Add(CKvoRUFCommand(path));
}

// Collects the host's recent files from the registry first, then the open documents. The list is
// not emptied beforehand, so files found earlier stay. If a key or the version text is missing,
// the method ends there, before the documents are read.
void CKvoInventor::BuildRecentFileCategory() {
    m_recentFiles.SetNames(String(IDS_RECENT_FILES), L"KvoRUFCommands");
    regvalue::Key host(regvalue::OpenKey(HKEY_CURRENT_USER, kHostKey));
    if (!host) return;
    std::wstring version;
    {
        // The version text read here is the name of the subkey that holds the list: for a text X,
        // the list is in "X\Recent File List".
        regvalue::Key current(regvalue::OpenKey(host.Get(), L"Current Version"));
        if (!current || !regvalue::ReadBoundedText(current.Get(), L"RegistryVersion", 260, &version)) return;
    }
    {
        regvalue::Key list(regvalue::OpenKey(host.Get(), version + L"\\Recent File List"));
        if (!list) return;
        for (DWORD i = 0;; ++i) {
            wchar_t name[16];
            // The lengths are both input and output of the call, so they are set afresh in each
            // round.
            DWORD nameLength = 16, type = 0;
            // Room for 260 characters and one more. The call is offered only 520 bytes, so the
            // last character stays zero.
            BYTE data[520 + sizeof(wchar_t)] = {};
            DWORD size = 520;
            if (RegEnumValueW(list.Get(), i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
            // Takes text values whose name contains "File", with this capital; other values are
            // skipped without ending the walk.
            if (type != REG_SZ || !wcsstr(name, L"File")) continue;
            // The data ends inside the buffer whether or not it was stored with its zero.
            std::wstring path(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
            // Cuts at the first null. "C:\a.ipt" stored with its zero has 18 bytes, which makes 9
            // characters, cut to 8; without the cut the same file would not match its name from
            // the open documents.
            path.resize(wcsnlen(path.c_str(), path.size()));
            AddRecentFile(path);
        }
    }
    comkit::ComPtr<IDispatch> documents;
    comkit::Disp(m_application.Get()).GetDispatch(invhost::app::kDocuments, &documents);
    const LONG count = Count(documents.Get());
    // The host's collections count from 1.
    for (LONG i = 1; i <= count; ++i) {
        comkit::ComPtr<IDispatch> document;
        comkit::Disp(documents.Get()).GetDispatch(invhost::kItem, &document, {comkit::Variant(static_cast<long>(i))});
        std::wstring name;
        comkit::Disp(document.Get()).GetString(invhost::document::kFullFileName, &name);
        // A document that gives no file name leaves the string empty, and AddRecentFile drops it.
        AddRecentFile(name);
    }
}

// Lists the internal names, the add-in's own first, and refreshes the recent files on the way. The
// result is 1 on every path; when the host's categories cannot be used, the list just ends after
// "AllCommands".
int CKvoInventor::GetCategoryNames(std::vector<std::wstring>* names) {
    names->clear();
    names->push_back(m_driverFunctions.InternalName());
    names->push_back(m_views.InternalName());
    BuildRecentFileCategory();
    names->push_back(m_recentFiles.InternalName());
    names->push_back(kAllCommands);
    if (!HostCategoriesUsable()) return 1;
    // An exception while the host is read only shortens the list: the names added so far stay.
    try {
        comkit::ComPtr<IDispatch> categories;
        if (!HostCategories(m_application.Get(), &categories)) return 1;
        const LONG count = Count(categories.Get());
        for (LONG i = 1; i <= count; ++i) {
            comkit::ComPtr<IDispatch> category;
            comkit::Disp(categories.Get()).GetDispatch(invhost::kItem, &category, {comkit::Variant(static_cast<long>(i))});
            std::wstring name;
            comkit::Disp(category.Get()).GetString(invhost::category::kInternalName, &name);
            names->push_back(name);
        }
    } catch (...) {
    }
    return 1;
}

// Finds one of the three own categories by internal name, or null. The pointer refers to a member
// of this object, so it must not be freed or outlive it.
const CKvoCommandCategory* CKvoInventor::OwnCategory(const std::wstring& name) const {
    for (const CKvoCommandCategory* c : {&m_driverFunctions, &m_views, &m_recentFiles})
        if (c->InternalName() == name) return c;
    return nullptr;
}

// Tries the own categories, then "AllCommands", then the host, so an own name wins over an equal
// host name. Returns 0 only when the host has categories but not this one; when it has none at
// all, the result is 1 and display is left as it was.
int CKvoInventor::GetCategoryDisplayName(const std::wstring& name, std::wstring* display) {
    if (const CKvoCommandCategory* own = OwnCategory(name)) {
        *display = own->DisplayName();
        return 1;
    }
    if (name == kAllCommands) {
        *display = String(IDS_ALL_COMMANDS);
        return 1;
    }
    comkit::ComPtr<IDispatch> categories, category;
    if (!HostCategories(m_application.Get(), &categories)) return 1;
    // Item accepts a name in place of an index.
    comkit::Disp(categories.Get()).GetDispatch(invhost::kItem, &category, {comkit::Variant(name)});
    if (!category) return 0;
    comkit::Disp(category.Get()).GetString(invhost::category::kDisplayName, display);
    return 1;
}

// Fills out from the same three sources, in the same order as GetCategoryDisplayName. It is
// emptied first, so a caller sees no old commands even when the result is 0 for a name the host
// does not know.
int CKvoInventor::GetCategoryCommands(const std::wstring& name, CKvoCommandCategory* out) {
    out->RemoveAll();
    if (const CKvoCommandCategory* own = OwnCategory(name)) {
        out->Assign(*own);
        return 1;
    }
    if (name == kAllCommands) {
        // Stays until the return below, since each definition takes several calls into the host.
        WaitCursor wait;
        out->SetNames(String(IDS_ALL_COMMANDS), kAllCommands);
        comkit::ComPtr<IDispatch> commands, definitions;
        comkit::Disp(m_application.Get()).GetDispatch(invhost::app::kCommandManager, &commands);
        comkit::Disp(commands.Get()).GetDispatch(invhost::cmd::kDefinitions, &definitions);
        const LONG count = Count(definitions.Get());
        for (LONG i = 1; i <= count; ++i) {
            comkit::ComPtr<IDispatch> definition;
            comkit::Disp(definitions.Get()).GetDispatch(invhost::kItem, &definition, {comkit::Variant(static_cast<long>(i))});
            CKvoAppCommand item;
            // Disabled commands are listed too, unlike in the host's own categories further down.
            if (definition && AppCommandOf(definition.Get(), &item)) out->Add(item);
        }
        return 1;
    }
    comkit::ComPtr<IDispatch> categories, category;
    if (!HostCategories(m_application.Get(), &categories)) return 1;
    comkit::Disp(categories.Get()).GetDispatch(invhost::kItem, &category, {comkit::Variant(name)});
    if (!category) return 0;
    const LONG members = Count(category.Get(), invhost::category::kCount);
    for (LONG i = 1; i <= members; ++i) {
        comkit::ComPtr<IDispatch> member;
        comkit::Disp(category.Get()).GetDispatch(invhost::kItem, &member, {comkit::Variant(static_cast<long>(i))});
        if (!member) continue;
        const LONG type = GetMemberType(member.Get());
        // The type decides which interface the member must answer: 0x3009E00 asks for
        // kDefinitionBIid, for example. A type outside the three leaves null, and the member
        // counts only if it is a toolbar.
        const IID* iid = type == invhost::kTypeDefinitionA   ? &invhost::kDefinitionAIid
                         : type == invhost::kTypeDefinitionB ? &invhost::kDefinitionBIid
                         : type == invhost::kTypeDefinitionC ? &invhost::kDefinitionCIid
                                                             : nullptr;
        if (iid) {
            comkit::ComPtr<IDispatch> definition = AsDefinition(member.Get(), *iid);
            CKvoAppCommand item;
            // The order matters: the null test guards the two calls after it, and item is filled
            // only when the last one succeeds.
            if (definition && Enabled(definition.Get()) && AppCommandOf(definition.Get(), &item)) out->Add(item);
        } else if (type == invhost::bar::kType) {
            // A toolbar is not listed itself; the commands behind its controls are, one level
            // deep.
            comkit::ComPtr<IDispatch> toolbar = AsDefinition(member.Get(), invhost::kToolbarIid), controls;
            if (!toolbar) continue;
            comkit::Disp(toolbar.Get()).GetDispatch(invhost::bar::kControls, &controls);
            const LONG count = Count(controls.Get());
            for (LONG c = 1; c <= count; ++c) {
                comkit::ComPtr<IDispatch> control, definition;
                comkit::Disp(controls.Get()).GetDispatch(invhost::kItem, &control, {comkit::Variant(static_cast<long>(c))});
                comkit::Disp(control.Get()).GetDispatch(invhost::kControlDefinition, &definition);
                CKvoAppCommand item;
                // The commands of a toolbar may already be in the list, from another bar or as
                // direct members, so only the first of each internal name is kept.
                if (definition && Enabled(definition.Get()) && AppCommandOf(definition.Get(), &item) &&
                    !out->Find(item.InternalName()))
                    out->Add(item);
            }
        }
    }
    return 1;
}

// Answers 1 when the host's categories may be read. Versions above the limit pass at once:
// 100266200 does, while 100266199 still has its add-ins checked. There the answer is 0 if the
// add-in with kDesignAcceleratorId is active or the add-in list cannot be had, and 1 if that
// add-in is inactive or not listed.
int CKvoInventor::HostCategoriesUsable() {
    if (m_hostVersion > invhost::kLastVersionWithAccelerator) return 1;
    comkit::ComPtr<IDispatch> addIns;
    comkit::Disp(m_application.Get()).GetDispatch(invhost::app::kAddIns, &addIns);
    if (!addIns) return 0;
    const LONG count = Count(addIns.Get());
    for (LONG i = 1; i <= count; ++i) {
        comkit::ComPtr<IDispatch> addIn;
        comkit::Disp(addIns.Get()).GetDispatch(invhost::kItem, &addIn, {comkit::Variant(static_cast<long>(i))});
        std::wstring id;
        comkit::Disp(addIn.Get()).GetString(invhost::addin::kClassId, &id);
        if (id != kDesignAcceleratorId) continue;
        // Stays false when the state cannot be read, so the add-in then counts as inactive.
        bool activated = false;
        comkit::Disp(addIn.Get()).GetBool(invhost::addin::kActivated, &activated);
        return activated ? 0 : 1;
    }
    return 1;
}
