/*
 * Implements the commands a device button can hold: running them against the host through
 * late-bound automation calls, and copying, saving and loading them. Loading starts in
 * CreateInvCommand, which makes an empty item from a class name, and the item's Load then fills it
 * from its registry key. The derived classes store the two shared names first through the base
 * helpers and then any value of their own. Host objects are fetched anew on each run, so no item
 * holds on to a document or view.
 */
#include "invcommand.h"
#include <new>
#include "comkit/dispatch.h"
#include "inventor.h"
#include "invhost.h"
#include "regvalue.h"

namespace {

// These value names are the stored format: renaming one makes items saved under the old name fail
// to load.
const wchar_t kDisplayName[] = L"DisplayName";
const wchar_t kInternalName[] = L"InternalName";
const wchar_t kViewOrientation[] = L"ViewOrientation";
const wchar_t kPath[] = L"Path";
const wchar_t kFctIndex[] = L"FctIndex";

// T must be the item's exact class. A derived class without its own Clone would be copied as its
// base and lose its extra value, which is why each class repeats the one-line override.
template <class T>
CKvoInvCommand* CloneOf(const T& item) {
    return new (std::nothrow) T(item);
}

}  // namespace

// Compares with the virtual class name, so ancestry does not count: a view command does not answer
// to the base name CKvoCommand. A match therefore also proves the exact type for a static_cast.
BOOL CKvoInvCommand::IsKindOf(const wchar_t* name) const { return name && wcscmp(name, GetClassName()) == 0; }

CKvoInvCommand* CKvoInvCommand::Clone() const { return CloneOf(*this); }

// Driver commands inherit this one, as the driver performs their function itself.
int CKvoInvCommand::Execute(CKvoInventor*) { return 0; }

// Both names are read into locals first, so a failure leaves the item's old names in place.
int CKvoInvCommand::LoadNames(HKEY key) {
    std::wstring display, internal;
    // An empty name (also one stored as a lone terminator) does not load.
    if (!regvalue::ReadSizedText(key, kDisplayName, &display) || display.empty()) return 0;
    if (!regvalue::ReadSizedText(key, kInternalName, &internal) || internal.empty()) return 0;
    m_displayName = display;
    m_internalName = internal;
    return 1;
}

int CKvoInvCommand::SaveNames(HKEY key) const {
    return regvalue::WriteText(key, kDisplayName, m_displayName) && regvalue::WriteText(key, kInternalName, m_internalName)
               ? 1
               : 0;
}

int CKvoInvCommand::Load(HKEY key) { return LoadNames(key); }

int CKvoInvCommand::Save(HKEY key) const { return SaveNames(key); }

// --- view

CKvoInvCommand* CKvoViewCommand::Clone() const { return CloneOf(*this); }

// An orientation below zero means none was set, as in a newly made item, and is refused. The new
// orientation is put into the camera first and Apply follows to make it take effect. The result 1
// says the camera was reached, whatever those two calls returned.
int CKvoViewCommand::Execute(CKvoInventor* addIn) {
    if (!addIn || !addIn->Application() || m_orientation < 0) return 0;
    comkit::ComPtr<IDispatch> view, camera;
    comkit::Disp(addIn->Application()).GetDispatch(invhost::app::kActiveView, &view);
    if (!view) return 0;
    comkit::Disp(view.Get()).GetDispatch(invhost::view::kCamera, &camera);
    view.Reset();
    if (!camera) return 0;
    comkit::Disp cam(camera.Get());
    cam.Put(invhost::camera::kOrientation, comkit::Variant(static_cast<long>(m_orientation)));
    cam.Call(invhost::camera::kApply);
    return 1;
}

// The names are replaced before the orientation is read, so an item whose Load returned 0 may be
// half filled and should be discarded.
int CKvoViewCommand::Load(HKEY key) {
    DWORD orientation = 0;
    if (!LoadNames(key) || !regvalue::ReadDword(key, kViewOrientation, &orientation)) return 0;
    m_orientation = static_cast<LONG>(orientation);
    return 1;
}

int CKvoViewCommand::Save(HKEY key) const {
    // The cast keeps the bits: -1 is stored as 0xFFFFFFFF and Load turns it back into -1.
    return SaveNames(key) && regvalue::WriteDword(key, kViewOrientation, static_cast<DWORD>(m_orientation)) ? 1 : 0;
}

// --- recent file

CKvoRUFCommand::CKvoRUFCommand(const std::wstring& path) : m_path(path) {
    m_internalName = path;
    size_t slash = path.find_last_of(L'\\');
    // C:\Work\plate.txt shows as plate.txt, and a path without a backslash is shown whole.
    m_displayName = slash == std::wstring::npos ? path : path.substr(slash + 1);
}

CKvoInvCommand* CKvoRUFCommand::Clone() const { return CloneOf(*this); }

int CKvoRUFCommand::Execute(CKvoInventor* addIn) {
    if (!addIn || !addIn->Application()) return 0;
    comkit::ComPtr<IDispatch> documents;
    if (FAILED(comkit::Disp(addIn->Application()).GetDispatch(invhost::app::kDocuments, &documents)) || !documents)
        return 0;
    comkit::Variant opened;
    comkit::Disp(documents.Get()).Call(invhost::docs::kOpen, {comkit::Variant(m_path), comkit::Variant(true)}, &opened);
    // Says that the open call was made; its outcome is not checked.
    return 1;
}

int CKvoRUFCommand::Load(HKEY key) {
    std::wstring path;
    if (!LoadNames(key) || !regvalue::ReadBoundedText(key, kPath, kPathCapacity, &path)) return 0;
    m_path = path;
    return 1;
}

int CKvoRUFCommand::Save(HKEY key) const { return SaveNames(key) && regvalue::WriteText(key, kPath, m_path) ? 1 : 0; }

// --- host command

CKvoInvCommand* CKvoAppCommand::Clone() const { return CloneOf(*this); }

// The definition is looked up by internal name on each run. A disabled command is skipped but
// still returns 1, because the host was reached; 0 means no add-in or no definition.
int CKvoAppCommand::Execute(CKvoInventor* addIn) {
    if (!addIn) return 0;
    comkit::ComPtr<IDispatch> definition;
    addIn->FindDefinition(m_internalName, &definition);
    if (!definition) return 0;
    bool enabled = false;
    comkit::Disp def(definition.Get());
    if (SUCCEEDED(def.GetBool(invhost::def::kEnabled, &enabled)) && enabled) def.Call(invhost::def::kExecute);
    return 1;
}

// Changes just the display name; the internal name stays, since it is the lookup key.
void CKvoAppCommand::RefreshDisplayName(CKvoInventor* addIn) {
    if (!addIn) return;
    comkit::ComPtr<IDispatch> definition;
    addIn->FindDefinition(m_internalName, &definition);
    if (!definition) return;
    std::wstring name;
    if (SUCCEEDED(comkit::Disp(definition.Get()).GetString(invhost::def::kDisplayName, &name)))
        m_displayName = StripAccelerator(name);
}

// --- driver function

CKvoInvCommand* CKvoDriverCommand::Clone() const { return CloneOf(*this); }

int CKvoDriverCommand::Load(HKEY key) {
    DWORD index = 0;
    if (!LoadNames(key) || !regvalue::ReadDword(key, kFctIndex, &index)) return 0;
    m_functionIndex = static_cast<LONG>(index);
    return 1;
}

int CKvoDriverCommand::Save(HKEY key) const {
    return SaveNames(key) && regvalue::WriteDword(key, kFctIndex, static_cast<DWORD>(m_functionIndex)) ? 1 : 0;
}

// Each string must equal what that class's GetClassName returns, or saved items of the class could
// not be recreated. The base class has no entry and gives null.
CKvoInvCommand* CreateInvCommand(const std::wstring& className) {
    if (className == L"CKvoAppCommand") return new (std::nothrow) CKvoAppCommand();
    if (className == L"CKvoDriverCommand") return new (std::nothrow) CKvoDriverCommand();
    if (className == L"CKvoViewCommand") return new (std::nothrow) CKvoViewCommand();
    if (className == L"CKvoRUFCommand") return new (std::nothrow) CKvoRUFCommand();
    return nullptr;
}

std::wstring StripAccelerator(const std::wstring& text) {
    std::wstring out = text;
    size_t at = out.find(L'&');
    // Without the test, erase would throw when there is no '&'. E&xit becomes Exit, and A && B
    // becomes A & B.
    if (at != std::wstring::npos) out.erase(at, 1);
    return out;
}
