// A fake Inventor for the tests of the add-in InvBridge, written from what the add-in
// relies on of the host: the application object (version, language, ready flag, main
// window), the command manager's button definitions (each a source of the button
// events), the user interface with its toolbars, its current environment and the
// environments by internal name, the active view's camera, the documents, both event
// sources (application and user interface), and the add-in site and add-in record
// called by vtable position.
//
// Lifecycle: a test makes a FakeInventor (version 100266199, English, ready, no
// environment), changes what it needs, hands Site() to the add-in's Activate and fires
// events. Events go through Invoke as the host sends them, with the handling code by
// reference. Every call the add-in makes is logged (Log(), lines as testing/comhost
// describes them). Everything on the test's thread.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include "comkit/comptr.h"
#include "fakedispatch.h"
#include "vtablefake.h"

class FakeInventor {
public:
    // An event's result and the handling code it left (0 when untouched).
    struct Fired {
        HRESULT hr;
        LONG handlingCode;
    };

    FakeInventor();
    ~FakeInventor();
    FakeInventor(const FakeInventor&) = delete;
    FakeInventor& operator=(const FakeInventor&) = delete;

    comhost::CallLog& Log() { return log_; }
    IUnknown* Site() { return site_->Interface(); }
    comhost::FakeDispatch& App() { return *app_.Get(); }

    void SetVersion(LONG version);
    void SetLanguage(LONG language);
    void SetReady(bool ready);
    void SetMainWindow(LONG window);

    // Host objects made as the add-in calls: definitions and toolbars by internal name.
    comhost::FakeDispatch* Definition(const std::wstring& internalName);
    std::vector<std::wstring> DefinitionOrder() const { return definitionOrder_; }
    // The definition collection's creation calls with their arguments.
    std::vector<comhost::Record> DefinitionRecords() const;
    comhost::FakeDispatch* Toolbar(const std::wstring& internalName);
    // The internal names of the definitions put on a toolbar, in order.
    std::vector<std::wstring> Controls(const std::wstring& toolbar) const;
    // A toolbar the host already has (a later start finds the add-in's by name).
    void AddToolbar(const std::wstring& internalName);
    // A host command's definition (internal name, display name, enabled). Definitions
    // answer the three definition interfaces and "Type" (kTypeId) as 0x3009B00; the
    // collection gives them by internal name or by 1-based index in creation order.
    // Executing a definition (its own or the add-in's) fires its execute event at once.
    comhost::FakeDispatch& AddHostDefinition(const std::wstring& internalName, const std::wstring& displayName, bool enabled);
    static const DISPID kTypeId = 0x7001;  // the fake's DISPID of "Type"

    // The command manager's categories, by 1-based index or internal name; each answers
    // its members by 1-based index. A member is any host object (a definition, a
    // toolbar, or something else).
    comhost::FakeDispatch& AddCategory(const std::wstring& internalName, const std::wstring& displayName);
    void AddCategoryMember(const std::wstring& category, IDispatch* member);
    // A control on a toolbar for that definition (the toolbar made when missing).
    void AddToolbarControl(const std::wstring& toolbar, const std::wstring& definition);
    // The host's add-ins (class id text, activated) and its open documents.
    void AddAddIn(const std::wstring& classId, bool activated);
    void AddDocument(const std::wstring& fullName);

    // Environments: each with its toolbar list (holding the toolbars named).
    comhost::FakeDispatch& AddEnvironment(const std::wstring& internalName, const std::wstring& displayName,
                                          const std::vector<std::wstring>& toolbars = {});
    void SetCurrentEnvironment(const std::wstring& internalName);
    // Toolbars added to an environment's list by the add-in.
    std::vector<std::wstring> AddedToolbars(const std::wstring& environment) const;

    // What the add-in did to the host.
    LONG CameraOrientation() const;
    int CameraApplied() const { return cameraApplied_; }
    // The threads the camera was applied on.
    std::vector<DWORD> CameraAppliedOnThreads() const { return cameraThreads_; }
    std::vector<std::wstring> OpenedDocuments() const { return opened_; }
    // The threads the documents were opened on.
    std::vector<DWORD> OpenedOnThreads() const { return openedThreads_; }
    std::vector<VARIANT_BOOL> recordFlags;     // add-in record position 12
    int recordNoArgument = 0;                  // add-in record position 19
    HRESULT siteApplicationResult = S_OK;      // what site position 3 answers

    // Events.
    Fired Ready(LONG timing);
    Fired EnvironmentEvent(const std::wstring& environment, LONG kind, LONG timing);
    Fired EnvironmentEventWithoutObject(LONG timing);
    Fired AppPoll(DISPID id, LONG timing);
    // An application event the add-in does not handle: three arguments, the last the
    // handling code by reference, or nothing there.
    Fired AppEvent(DISPID id, bool withOut);
    // The user-interface event 0x3011201 (three arguments).
    HRESULT UnhandledUiEvent();
    // The user-interface event 0x3011202 with a collection holding these toolbars.
    HRESULT ToolbarsReady(const std::vector<std::wstring>& toolbars);
    // A click on an own definition (its execute event).
    HRESULT Click(const std::wstring& internalName);
    size_t AppSinks() const;
    size_t UserInterfaceSinks() const;
    size_t ButtonSinks(const std::wstring& internalName);

private:
    comkit::ComPtr<comhost::FakeDispatch> MakeDefinition(const std::wstring& display, const std::wstring& internal,
                                                         bool enabled);
    comkit::ComPtr<comhost::FakeDispatch> MakeToolbar(const std::wstring& internalName);
    Fired FireUi(DISPID id, comkit::Args args, LONG* code);

    comhost::CallLog log_;
    comkit::ComPtr<comhost::FakeDispatch> app_, version_, commands_, definitions_, ui_, toolbars_, environments_;
    comkit::ComPtr<comhost::FakeDispatch> appEvents_, uiEvents_, view_, camera_, documents_;
    comkit::ComPtr<comhost::VtableFake> site_, record_;
    std::map<std::wstring, comkit::ComPtr<comhost::FakeDispatch>> definitionsByName_;
    std::vector<comkit::ComPtr<IDispatch>> allDefinitions_, categories_, addIns_, documentList_;
    std::map<std::wstring, std::vector<comkit::ComPtr<IDispatch>>> categoryMembers_, toolbarControls_;
    comkit::ComPtr<comhost::FakeDispatch> categoryCollection_, addInCollection_;
    std::vector<std::wstring> definitionOrder_;
    std::map<std::wstring, comkit::ComPtr<comhost::FakeDispatch>> toolbarsByName_;
    std::map<std::wstring, std::vector<std::wstring>> controls_;
    std::map<std::wstring, comkit::ComPtr<comhost::FakeDispatch>> environmentsByName_;
    std::map<std::wstring, std::vector<comkit::ComPtr<IDispatch>>> environmentToolbars_;
    std::map<std::wstring, std::vector<std::wstring>> addedToolbars_;
    int cameraApplied_ = 0;
    std::vector<DWORD> cameraThreads_;
    std::vector<std::wstring> opened_;
    std::vector<DWORD> openedThreads_;
};
