/*
 * Ties the add-in to the Inventor host on one side and to the device driver on the other. Activate
 * fetches the host's application object, creates button definitions, toolbar and event sinks, and
 * the deferred step then opens the event window that carries the driver link. After that, host
 * commands, environment changes and driver messages all work on the one m_configuration, which
 * PushConfiguration sends to the driver. The mapping editor edits that same object, so handlers
 * here refresh it while it is visible. Deactivate takes things down in an order that disconnects
 * each sink while its event source is still held.
 */
#include "inventor.h"
#include <olectl.h>
#include <new>
#include "comkit/bstr.h"
#include "comkit/dispatch.h"
#include "comkit/guard.h"
#include "comkit/variant.h"
#include "comkit/vtcall.h"
#include "bannerdlg.h"
#include "devicesettingsdlg.h"
#include "eventwindow.h"
#include "hvtdata.h"
#include "mappingeditor.h"
#include "invhost.h"
#include "regvalue.h"
#include "resource.h"
#include "uiseams/uiseams.h"

// Serves as the internal name when the toolbar is added and as the key that finds it again on
// later starts; with a changed value, a toolbar created under the old one is no longer found.
const wchar_t CKvoInventor::kToolbarName[] = L"{86E06C01-A167-4c9c-A481-D5E414553374}";
const wchar_t CKvoInventor::kSettingsKey[] = L"SOFTWARE\\Marovin\\Marovin Add-In for Inventor";

namespace {

// The internal name is both what the definition is registered under and the key FindDefinition
// looks it up by, so the two uses cannot drift apart.
struct OwnCommandInfo {
    const wchar_t* internalName;
    UINT icon;  // 0: none
};
// The row index is the command id minus one. CreateDefinitions numbers the sinks i + 1 and
// EnableOwnDefinitions recognises help the same way, so the rows must keep the order of the
// KVO_CMD_ values.
const OwnCommandInfo kOwnCommands[KVO_CMD_COUNT] = {
    {L"{7FA4BFDB-BAAD-443c-BE9A-FC23AE522044}", IDI_MAPPING_EDITOR},
    {L"{10C0299F-4AAC-44f2-9CAA-0EB815C9AD98}", IDI_DEVICE_SETTINGS},
    {L"{3421AEB5-C0AD-4db6-B517-F0D352D1FC58}", IDI_HELP},
    {L"{0529B8CD-66EB-4914-AB52-86871A468C78}", 0},
    {L"{974457F7-306E-4531-A941-E6F7B9DE8032}", 0},
};
// The first three rows go on the toolbar; the two configuration steps get a definition but no
// toolbar control.
const int kToolbarCommands = 3;
const LONG kDefinitionKind = 2;
const LONG kDefinitionFlags = 0xA801;
const LONG kToolbarFlags = 0xA901;
const wchar_t kToolbarDisplayName[] = L"KvoInventor";
const LANGID kGerman = 1031;
const LANGID kEnglish = 1033;
const UINT kHelpDisplayTopic = 0;  // HH_DISPLAY_TOPIC

// The command map: ids 1 to 5 with their handlers, ended by id -1.
typedef HRESULT (*CommandHandler)(CKvoInventor* addIn);
struct CommandEntry {
    LONG id;
    CommandHandler handler;
};

HRESULT OnMappingEditor(CKvoInventor* addIn) {
    addIn->ToggleMappingEditor();
    return S_OK;
}
HRESULT OnDeviceSettings(CKvoInventor* addIn) {
    addIn->ToggleDeviceSettings();
    return S_OK;
}
HRESULT OnHelp(CKvoInventor* addIn);
HRESULT OnNextConfiguration(CKvoInventor* addIn) {
    addIn->StepConfiguration(true);
    return S_OK;
}
HRESULT OnPreviousConfiguration(CKvoInventor* addIn) {
    addIn->StepConfiguration(false);
    return S_OK;
}

const CommandEntry kCommandMap[] = {
    {KVO_CMD_MAPPING_EDITOR, OnMappingEditor},   {KVO_CMD_DEVICE_SETTINGS, OnDeviceSettings},
    {KVO_CMD_HELP, OnHelp},                      {KVO_CMD_NEXT_CONFIG, OnNextConfiguration},
    {KVO_CMD_PREVIOUS_CONFIG, OnPreviousConfiguration}, {-1, nullptr},
};

// The add-in's class id as "{...}" in upper case.
std::wstring ClientId() {
    // The braced text form of a GUID takes 38 characters plus the terminator, so 40 is enough.
    wchar_t text[40] = {};
    StringFromGUID2(CLSID_KvoInventor, text, 40);
    return text;
}

// A string of the table block of one language only.
std::wstring LoadLanguageString(HMODULE module, LANGID language, UINT id) {
    // String resources (type 6) are stored in blocks of 16, numbered from 1. Id 100 is in block
    // 100 / 16 + 1 = 7, as entry 100 % 16 = 4 of that block.
    HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(id / 16 + 1), language);
    if (!found) return std::wstring();
    HGLOBAL loaded = LoadResource(module, found);
    const auto* block = static_cast<const WORD*>(loaded ? LockResource(loaded) : nullptr);
    if (!block) return std::wstring();
    const DWORD size = SizeofResource(module, found) / sizeof(WORD);
    DWORD at = 0;
    // Each entry is a length word followed by that many characters, so the wanted one is reached
    // by stepping over those before it. An absent string still has a length word of 0 and yields
    // an empty result.
    for (UINT i = 0; i < id % 16; ++i) {
        if (at >= size) return std::wstring();
        at += 1 + block[at];
    }
    // Both the length word and the text it announces must lie inside the resource; otherwise the
    // string counts as missing.
    if (at >= size || at + 1 + block[at] > size) return std::wstring();
    // The stored text has no terminator, so the length is passed explicitly.
    return std::wstring(reinterpret_cast<const wchar_t*>(block + at + 1), block[at]);
}

// A picture of an icon resource at one size (the picture does not own the icon).
comkit::Variant IconPicture(UINT id, int width, int height, HICON* icon) {
    *icon = static_cast<HICON>(
        LoadImageW(comkit::ThisModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, LR_LOADTRANSPARENT));
    // An empty variant stands for "no picture". The caller gets the icon handle through the out
    // parameter in either case and has to destroy it when it is not null.
    if (!*icon) return comkit::Variant();
    PICTDESC desc = {};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_ICON;
    desc.icon.hicon = *icon;
    comkit::ComPtr<IDispatch> picture;
    // FALSE leaves the icon with the caller, which must keep it alive for as long as the picture
    // is being used to hand it over.
    if (FAILED(OleCreatePictureIndirect(&desc, IID_IPictureDisp, FALSE, picture.OutVoid()))) return comkit::Variant();
    return comkit::Variant(picture.Get());
}

// The help file is looked for beside the add-in's module, under a name taken from the string
// table, so each language can name its own file.
HRESULT OnHelp(CKvoInventor* addIn) {
    LONG owner = 0;
    comkit::Disp(addIn->Application()).GetLong(invhost::app::kMainWindow, &owner);
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(comkit::ThisModule(), module, MAX_PATH);
    std::wstring path(module);
    const size_t slash = path.find_last_of(L'\\');
    // The backslash is kept, so "C:\Dir\addin.dll" gives "C:\Dir\". With no backslash in the path
    // the bare file name is used.
    path = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    path += addIn->String(IDS_HELP_FILE);
    uiseams::Ui().HtmlHelpW(reinterpret_cast<HWND>(static_cast<LONG_PTR>(owner)), path.c_str(), kHelpDisplayTopic, 0);
    return S_OK;
}

}  // namespace

CKvoInventor::CKvoInventor() {}

// The event window is declared before the configuration and the driver functions, so by default it
// would be destroyed after them. Ending it here lets it go while everything it can call into still
// exists.
CKvoInventor::~CKvoInventor() { m_eventWindow.reset(); }

// The class has two interface bases, so the cast names the one whose pointer answers for
// IDispatch.
HRESULT CKvoInventor::QueryOther(REFIID iid, void** out) {
    if (!IsEqualIID(iid, IID_IDispatch)) return E_NOINTERFACE;
    *out = static_cast<IKvoInventor*>(this);
    return S_OK;
}

// No type information is offered, and the other IDispatch methods answer accordingly: names are
// unknown and members are not found.
HRESULT STDMETHODCALLTYPE CKvoInventor::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CKvoInventor::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CKvoInventor::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT STDMETHODCALLTYPE CKvoInventor::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

std::wstring CKvoInventor::String(UINT id) const { return LoadLanguageString(comkit::ThisModule(), m_language, id); }

HRESULT STDMETHODCALLTYPE CKvoInventor::Activate(IUnknown* site, VARIANT_BOOL firstTime) {
    return comkit::Guard([&]() -> HRESULT {
        if (!site) return E_INVALIDARG;
        // Kept because CallAddInRecord needs the site again later, once the device type is known.
        m_site = site;
        comkit::ComPtr<IUnknown> application;
        HRESULT hr = comkit::CallSlotOn(site, invhost::kSiteApplication, application.Out());
        if (FAILED(hr)) return hr;
        if (!application) return E_POINTER;
        hr = application->QueryInterface(invhost::kApplicationIid, m_application.OutVoid());
        if (FAILED(hr)) return hr;

        comkit::Disp app(m_application.Get());
        m_hostVersion = 0;
        comkit::ComPtr<IDispatch> version;
        app.GetDispatch(invhost::app::kSoftwareVersion, &version);
        comkit::Disp(version.Get()).GetLong(invhost::kVersionNumber, &m_hostVersion);

        LONG language = 0;
        app.GetLong(invhost::app::kLanguage, &language);
        // The low ten bits are the primary language. 0x0407 and 0x0807 (German in Germany and
        // Switzerland) both give 7 and so 1031; anything that is not German gets the English
        // strings. This must be settled before CreateDefinitions, which loads its texts through
        // String.
        m_language = (language & 0x3FF) == LANG_GERMAN ? kGerman : kEnglish;

        // On older hosts m_userEvents stays null, which is why Deactivate tests it before
        // disconnecting.
        if (m_hostVersion >= invhost::kNewerHosts) {
            comkit::ComPtr<IDispatch> ui;
            app.GetDispatch(invhost::app::kUserInterface, &ui);
            comkit::Disp(ui.Get()).GetDispatch(invhost::ui::kEvents, &m_userInterfaceEvents);
            m_userEvents = comkit::Make<CUserEvents>();
            m_userEvents->Advise(m_userInterfaceEvents.Get());
            m_userEvents->SetOwner(this);
        }
        app.GetDispatch(invhost::app::kEvents, &m_applicationEvents);
        m_appEvents = comkit::Make<CAppEvents>();
        m_appEvents->Advise(m_applicationEvents.Get());
        m_appEvents->SetOwner(this);

        // The definitions come first because AddOwnControls puts them on the toolbar.
        CreateDefinitions();
        CreateToolbar(firstTime != VARIANT_FALSE);
        m_firstTime = firstTime != VARIANT_FALSE;

        bool ready = false;
        app.GetBool(invhost::app::kReady, &ready);
        if (ready) InitializeDeferred();
        return S_OK;
    });
}

// Registers the five commands with the host and connects a sink to each, which carries the command
// id. A command whose definition could not be created keeps a null definition, and AddOwnControls
// leaves it out.
void CKvoInventor::CreateDefinitions() {
    std::wstring texts[3 * KVO_CMD_COUNT];
    // Three consecutive strings belong to each command: the second command (i = 1) uses the first
    // id plus 3, 4 and 5. The call below passes the third of them before the second.
    for (UINT i = 0; i < 3 * KVO_CMD_COUNT; ++i) texts[i] = String(IDS_FIRST_COMMAND_TEXT + i);
    const comkit::Variant clientId(ClientId());
    for (int i = 0; i < KVO_CMD_COUNT; ++i) {
        comkit::ComPtr<IDispatch> commands, definitions;
        comkit::Disp(m_application.Get()).GetDispatch(invhost::app::kCommandManager, &commands);
        comkit::Disp(commands.Get()).GetDispatch(invhost::cmd::kDefinitions, &definitions);
        HICON small = nullptr, large = nullptr;
        comkit::Variant smallIcon, largeIcon;
        if (kOwnCommands[i].icon) {
            smallIcon = IconPicture(kOwnCommands[i].icon, 15, 14, &small);
            largeIcon = IconPicture(kOwnCommands[i].icon, 23, 21, &large);
        }
        OwnCommand& own = m_commands[i];
        comkit::Variant created;
        // The argument order is fixed by the host's method. A command without an icon passes empty
        // variants in the two picture places.
        comkit::Disp(definitions.Get())
            .Call(invhost::defs::kAddButton,
                  {comkit::Variant(texts[3 * i]), comkit::Variant(kOwnCommands[i].internalName),
                   comkit::Variant(kDefinitionKind), clientId, comkit::Variant(texts[3 * i + 2]),
                   comkit::Variant(texts[3 * i + 1]), smallIcon, largeIcon, comkit::Variant(kDefinitionFlags)},
                  &created);
        created.ToDispatch(&own.definition);
        comkit::Disp(own.definition.Get()).Put(invhost::def::kEnabled, comkit::Variant(true));
        own.sink = comkit::Make<CKvoButtonSink>(static_cast<LONG>(i + 1), this);
        own.sink->Advise(own.definition.Get());
        // The pictures do not own their icons, so these may go only after the call that hands the
        // pictures over.
        if (small) DestroyIcon(small);
        if (large) DestroyIcon(large);
    }
}

// The host is asked to add the toolbar and its controls only on the first start; later starts
// fetch the existing one by name and add no controls, which would otherwise be duplicated.
void CKvoInventor::CreateToolbar(bool firstTime) {
    comkit::ComPtr<IDispatch> ui, toolbars;
    comkit::Disp(m_application.Get()).GetDispatch(invhost::app::kUserInterface, &ui);
    comkit::Disp(ui.Get()).GetDispatch(invhost::ui::kToolbars, &toolbars);
    m_toolbar.Reset();
    if (firstTime) {
        comkit::Variant created;
        comkit::Disp(toolbars.Get())
            .Call(invhost::bars::kAdd,
                  {comkit::Variant(kToolbarDisplayName), comkit::Variant(kToolbarName), comkit::Variant(kToolbarFlags),
                   comkit::Variant(ClientId())},
                  &created);
        created.ToDispatch(&m_toolbar);
        AddOwnControls(m_toolbar.Get());
    } else {
        comkit::Disp(toolbars.Get()).GetDispatch(invhost::kItem, &m_toolbar, {comkit::Variant(kToolbarName)});
    }
}

void CKvoInventor::AddOwnControls(IDispatch* toolbar) {
    if (!toolbar) return;
    comkit::ComPtr<IDispatch> controls;
    comkit::Disp(toolbar).GetDispatch(invhost::bar::kControls, &controls);
    for (int i = 0; i < kToolbarCommands; ++i) {
        if (!m_commands[i].definition) continue;
        comkit::Variant control;
        comkit::Disp(controls.Get())
            .Call(invhost::kAddControl, {comkit::Variant(m_commands[i].definition.Get()), comkit::Variant(0)}, &control);
    }
}

// May run more than once. The enabled flags and categories are redone on each call, while
// everything from the event window on is done once for as long as that window exists.
void CKvoInventor::InitializeDeferred() {
    EnableOwnDefinitions();
    BuildDriverCategory();
    BuildViewCategory();
    BuildRecentFileCategory();
    if (m_eventWindow) return;
    m_eventWindow.reset(new CKvoEventWindow(this));
    const LONG deviceType = m_eventWindow->DeviceType();
    CallAddInRecord(deviceType);
    // The setting is read only for this device type, so for other devices the value is not created
    // in the registry either.
    if (deviceType == OV_DEVICE_HELMORA && ReadSettingDword(L"ShowBanner", 1) != 0) ShowBanner();
}

void CKvoInventor::ShowBanner() {
    if (m_banner) return;
    LONG owner = 0;
    comkit::Disp(m_application.Get()).GetLong(invhost::app::kMainWindow, &owner);
    // Without a main window nothing is created and m_banner stays null, so a later call can try
    // again.
    if (!owner) return;
    wchar_t text[32];
    swprintf(text, 32, L"v. %d.%d.%d", 1, 1, 2);
    m_banner.reset(new CKvoInvBannerDlg(IDR_BANNER_JPEG, text, POINT{3, 300}));
    m_banner->Create(reinterpret_cast<HWND>(static_cast<LONG_PTR>(owner)));
}

void CKvoInventor::CloseBanner() {
    if (!m_banner) return;
    if (m_banner->m_hWnd && IsWindowVisible(m_banner->m_hWnd)) ShowWindow(m_banner->m_hWnd, SW_HIDE);
    // The window is destroyed before the object that handles its messages.
    if (m_banner->m_hWnd) DestroyWindow(m_banner->m_hWnd);
    m_banner.reset();
}

namespace {

// Commands 1 and 2: closes the open dialog, else runs a new one modal over the active
// window and forgets it when its loop returns.
template <class Dialog>
void ToggleDialog(CKvoInventor* addIn, Dialog*& open, void (Dialog::*close)()) {
    // This happens when the command arrives from inside the running modal loop. The dialog object
    // still belongs to the outer call below, which deletes it when its DoModal returns.
    if (open) {
        (open->*close)();
        open = nullptr;
        return;
    }
    // The modal loop dispatches host messages and the host may release the add-in meanwhile; this
    // reference keeps the object valid until the last line has run.
    comkit::ComPtr<CKvoInventor> keep(addIn);
    std::unique_ptr<Dialog> dialog(new Dialog(addIn));
    open = dialog.get();
    dialog->DoModal(GetActiveWindow());
    // A close from elsewhere has already cleared the pointer, and a new dialog may have been
    // opened since, so only this dialog's own pointer is reset.
    if (open == dialog.get()) open = nullptr;
}

}  // namespace

void CKvoInventor::ToggleMappingEditor() { ToggleDialog(this, m_mappingEditor, &CKvoMappingEditorDlg::CloseAndSave); }

void CKvoInventor::ToggleDeviceSettings() { ToggleDialog(this, m_settingsDialog, &CKvoDeviceSettingsDlg::End); }

CKvoMappingEditorDlg* CKvoInventor::VisibleEditor() const {
    // The pointer is set before DoModal creates the window, so the handle has to be tested as
    // well.
    return m_mappingEditor && m_mappingEditor->m_hWnd && IsWindowVisible(m_mappingEditor->m_hWnd) ? m_mappingEditor : nullptr;
}

// Tells the host's add-in record whether the expected device is present. For any other device type
// it also hides the toolbar and makes one further call on the record. If the record cannot be
// reached, nothing happens and the toolbar stays as it is.
void CKvoInventor::CallAddInRecord(LONG deviceType) {
    comkit::ComPtr<IUnknown> addIn;
    if (!m_site || FAILED(comkit::CallSlotOn(m_site.Get(), invhost::kSiteAddIn, addIn.Out())) || !addIn) return;
    comkit::ComPtr<IUnknown> record;
    if (FAILED(addIn->QueryInterface(invhost::kAddInRecordIid, record.OutVoid())) || !record) return;
    if (deviceType == OV_DEVICE_HELMORA) {
        comkit::CallSlotOn(record.Get(), invhost::kRecordFlag, static_cast<VARIANT_BOOL>(VARIANT_FALSE));
    } else {
        comkit::CallSlotOn(record.Get(), invhost::kRecordFlag, static_cast<VARIANT_BOOL>(VARIANT_TRUE));
        comkit::Disp(m_toolbar.Get()).Put(invhost::bar::kVisible, comkit::Variant(false));
        comkit::CallSlotOn(record.Get(), invhost::kRecordNoArgument);
    }
}

DWORD CKvoInventor::ReadSettingDword(const wchar_t* name, DWORD defaultValue) {
    regvalue::Key key(regvalue::CreateKey(HKEY_CURRENT_USER, kSettingsKey));
    if (!key) return defaultValue;
    DWORD value = defaultValue;
    // A value that cannot be read is written with the default and read back, so ShowBanner appears
    // in the registry as 1 after the first query.
    if (!regvalue::ReadDword(key.Get(), name, &value)) {
        regvalue::WriteDword(key.Get(), name, defaultValue);
        value = defaultValue;
        regvalue::ReadDword(key.Get(), name, &value);
    }
    return value;
}

// Commands 1 and 2 run a modal dialog, so the call returns only after that dialog has closed. An
// id that is not in the map does nothing and gives S_OK.
HRESULT STDMETHODCALLTYPE CKvoInventor::ExecuteCommand(LONG commandId) {
    return comkit::Guard([&]() -> HRESULT {
        HRESULT hr = S_OK;
        for (const CommandEntry* e = kCommandMap; e->id != -1; ++e)
            if (e->id == commandId) hr = e->handler(this);
        return hr;
    });
}

HRESULT STDMETHODCALLTYPE CKvoInventor::GetAutomation(IUnknown** automation) {
    if (!automation) return E_POINTER;
    *automation = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CKvoInventor::Deactivate() {
    return comkit::Guard([&]() -> HRESULT {
        // Windows go first, since their handlers use the application, the sinks' data and the
        // event window released below.
        CloseBanner();
        if (m_settingsDialog) m_settingsDialog->End();
        m_settingsDialog = nullptr;
        // The editor is ended without CloseAndSave, so this path does not call Save or push to the
        // driver.
        if (m_mappingEditor) m_mappingEditor->End();
        m_mappingEditor = nullptr;
        m_eventWindow.reset();
        if (m_userEvents) {
            // Unadvise needs the event source, so that is released last. Clearing the owner cuts
            // the sink's link to the add-in even if another reference keeps the sink alive.
            m_userEvents->Unadvise(m_userInterfaceEvents.Get());
            m_userEvents->SetOwner(nullptr);
            m_userEvents.Reset();
            m_userInterfaceEvents.Reset();
        }
        if (m_appEvents) {
            m_appEvents->Unadvise(m_applicationEvents.Get());
            m_appEvents->SetOwner(nullptr);
            m_appEvents.Reset();
            m_applicationEvents.Reset();
        }
        for (OwnCommand& own : m_commands) {
            // Disconnects the sink while its definition is still held.
            if (own.sink) own.sink->Unadvise(own.definition.Get());
            own.definition.Reset();
            own.sink.Reset();
        }
        m_toolbar.Reset();
        m_site.Reset();
        m_application.Reset();
        return S_OK;
    });
}

HRESULT CKvoInventor::FindDefinition(const std::wstring& internalName, comkit::ComPtr<IDispatch>* definition) {
    if (!definition) return 160;
    comkit::ComPtr<IDispatch> commands, definitions;
    HRESULT hr = comkit::Disp(m_application.Get()).GetDispatch(invhost::app::kCommandManager, &commands);
    if (FAILED(hr)) return hr;
    hr = comkit::Disp(commands.Get()).GetDispatch(invhost::cmd::kDefinitions, &definitions);
    if (FAILED(hr)) return hr;
    // Reset only when both fetches have succeeded; an earlier failure leaves the caller's pointer
    // untouched.
    definition->Reset();
    return comkit::Disp(definitions.Get()).GetDispatch(invhost::kItem, definition, {comkit::Variant(internalName)});
}

// --- driver link

int CKvoInventor::RunButton(int slot) {
    // An empty slot does nothing; the result is 0 in either case.
    if (CKvoInvCommand* item = m_configuration.GetItem(slot)) item->Execute(this);
    return 0;
}

// Starts a new function list. The driver first announces how many functions follow, then
// AddDriverFunction receives them one by one.
void CKvoInventor::OnFunctionCount(int count) {
    m_driverFunctions.RemoveAll();
    m_announcedFunctions = count;
}

void CKvoInventor::AddDriverFunction(const CKvoDriverCommand& function) {
    m_driverFunctions.Add(function);
    // The editor is refreshed once, when the list is complete: with 3 announced, on the third
    // function and not on the first two.
    if (m_driverFunctions.GetCount() == m_announcedFunctions)
        if (CKvoMappingEditorDlg* editor = VisibleEditor()) editor->RefreshCommands();
}

void CKvoInventor::OnButtonAssignment(int slot, int functionIndex) {
    // Indexes from the driver start at 1. With 4 functions, index 4 takes GetAt(3), while 0 and 5
    // mean that no known driver function is assigned.
    if (functionIndex > 0 && m_driverFunctions.GetCount() >= functionIndex) {
        m_configuration.SetItem(slot, &m_driverFunctions.GetAt(functionIndex - 1));
    } else {
        CKvoInvCommand* item = m_configuration.GetItem(slot);
        // Only a driver command is removed from the slot; a host command placed there stays,
        // because the driver knows nothing of it as a function.
        if (item && item->IsKindOf(L"CKvoDriverCommand")) m_configuration.SetItem(slot, nullptr);
    }
    // RefreshButton also pushes the configuration, so the driver gets it back only while the
    // editor is visible.
    if (CKvoMappingEditorDlg* editor = VisibleEditor()) editor->RefreshButton(slot);
}

void CKvoInventor::OnDeviceSettings(const CKvoInvDeviceSettings& settings) {
    if (m_settingsDialog && m_settingsDialog->m_hWnd && IsWindowVisible(m_settingsDialog->m_hWnd))
        m_settingsDialog->ShowSettings(settings);
}

CKvoInvDeviceSettings CKvoInventor::GetDeviceSettings() const {
    // Before the event window exists the defaults of the struct are returned: both filters on,
    // dominant off, sensitivity 1.0.
    return m_eventWindow ? m_eventWindow->DeviceSettings() : CKvoInvDeviceSettings();
}

void CKvoInventor::SetDeviceSettings(const CKvoInvDeviceSettings& settings) {
    if (m_eventWindow) m_eventWindow->SendDeviceSettings(settings);
}

void CKvoInventor::PushConfiguration() {
    if (!m_eventWindow) return;
    const std::wstring& title = m_configuration.Title();
    // The host's name is added only when the title lacks it: "Part" becomes "Inventor Part", and
    // "Inventor Part" stays as it is.
    m_eventWindow->SetInfoLine(title.find(L"Inventor") != std::wstring::npos ? title : L"Inventor " + title);
    // Empty slots are sent too, as null, so that no button keeps an entry of the configuration
    // sent before.
    for (int slot = 0; slot < CKvoEventWindow::kButtonSlots; ++slot)
        m_eventWindow->SetButton(slot, m_configuration.GetItem(slot));
}

void CKvoInventor::ResyncDriver() {
    if (m_initialised) {
        PushConfiguration();
        return;
    }
    // Must be set before the environment is read, since OnEnvironmentChanged refuses to work until
    // then. The first resync therefore loads and pushes through that method; later ones just push
    // again.
    m_initialised = 1;
    ReadCurrentEnvironment();
}

void CKvoInventor::StepConfiguration(bool forward) {
    // Load replaces the contents of the shared configuration, so the push and the editor's refresh
    // have to follow it.
    m_configuration.Load(forward ? m_configuration.NextNumber() : m_configuration.PreviousNumber());
    PushConfiguration();
    if (CKvoMappingEditorDlg* editor = VisibleEditor()) editor->RefreshConfigurations();
}

// --- host events and environments

int CKvoInventor::ReadCurrentEnvironment() {
    if (!m_application) return -1;
    comkit::ComPtr<IDispatch> ui, environment;
    comkit::Disp(m_application.Get()).GetDispatch(invhost::app::kUserInterface, &ui);
    comkit::Disp(ui.Get()).GetDispatch(invhost::ui::kActiveEnvironment, &environment);
    std::wstring internal, display;
    comkit::Disp env(environment.Get());
    env.GetString(invhost::env::kInternalName, &internal);
    env.GetString(invhost::env::kDisplayName, &display);
    return OnEnvironmentChanged(internal, display);
}

int CKvoInventor::OnEnvironmentChanged(const std::wstring& internalName, const std::wstring& displayName) {
    if (!m_initialised) return -1;
    // The same environment again changes nothing. This also covers an empty name at the start,
    // when m_environment is still empty.
    if (internalName == m_environment) return 0;
    m_environment = internalName;
    m_environmentDisplay = displayName;
    // Reads m_environment, so it has to come after the assignment above.
    EnableOwnDefinitions();
    CKvoMappingEditorDlg* editor = VisibleEditor();
    // Edits made in the open editor exist only in the shared configuration, which the next line
    // overwrites.
    if (editor) m_configuration.Save();
    m_configuration.LoadForEnvironment(this, internalName);
    PushConfiguration();
    if (editor) editor->Refresh();
    return 0;
}

void CKvoInventor::EnableOwnDefinitions() {
    // Help works without an environment; the other commands need one.
    const bool enabled = !m_environment.empty();
    for (int i = 0; i < KVO_CMD_COUNT; ++i)
        SetDefinitionEnabled(kOwnCommands[i].internalName, i + 1 == KVO_CMD_HELP ? true : enabled);
}

void CKvoInventor::SetDefinitionEnabled(const wchar_t* internalName, bool enabled) {
    comkit::ComPtr<IDispatch> definition;
    // The result is ignored on purpose of the pointer test: the pointer starts null and is set
    // only when the host has such a definition.
    FindDefinition(internalName, &definition);
    if (definition) comkit::Disp(definition.Get()).Put(invhost::def::kEnabled, comkit::Variant(enabled));
}
