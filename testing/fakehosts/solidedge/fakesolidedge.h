// A fake Solid Edge for the tests of the add-in vlnse, written from what the add-in
// relies on of the host: the application object (DISPIDs), environments with their
// command bars, windows, documents and views, and the host's add-in object called by
// vtable position, with the connection points through which the host fires its
// application, main-window, add-in and document events into the add-in's sinks.
//
// Lifecycle: a test makes a FakeSolidEdge (the application answers version
// "9.00.00.0000", no environment, no document and no window), adds the objects it needs,
// hands Application() and AddIn() to the add-in's OnHostConnect and fires events. Every
// call the add-in makes is logged (Log(), lines as testing/comhost describes them) and
// the add-in object's calls are also kept as records. Everything on the test's thread.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "comkit/comptr.h"
#include "fakedispatch.h"
#include "vlnse.h"
#include "vtablefake.h"

class FakeSolidEdge {
public:
    struct Registration {           // add-in object position 17
        std::wstring category, categoryName;
        LONG bitmaps[4];
        LONG count;
        std::vector<std::wstring> commands;
        std::vector<LONG> ids;
    };
    struct Command {                // positions 18 (menu) and 19 (bar button)
        std::wstring category, text;   // text: the command string, or the bar's name
        LONG id;
    };

    FakeSolidEdge();
    ~FakeSolidEdge();
    FakeSolidEdge(const FakeSolidEdge&) = delete;
    FakeSolidEdge& operator=(const FakeSolidEdge&) = delete;

    comhost::CallLog& Log() { return log_; }
    IDispatch* Application() { return app_.Get(); }
    IUnknown* AddIn() { return addIn_->Interface(); }
    comhost::FakeDispatch& App() { return *app_.Get(); }
    comhost::FakeDispatch& AddInEventsSource() { return *addInEvents_.Get(); }

    // Application properties.
    void SetVersion(const std::wstring& text);
    void SetActiveEnvironment(const std::wstring& name);
    void SetDocumentType(LONG type);
    void SetActiveDocument(IDispatch* document);
    void SetActiveWindow(IDispatch* window);
    void SetMainWindow(HWND window);
    void SetVisible(bool visible);

    // Host objects (named for the log: "env.Part", "bar.Part", "window.A", "doc.A" ...).
    // An environment's command bars hold the add-in's bar ("Steerline").
    comkit::ComPtr<comhost::FakeDispatch> MakeEnvironment(const std::wstring& name);
    comhost::FakeDispatch& Bar(const std::wstring& environment);
    comkit::ComPtr<comhost::FakeDispatch> MakeDocument(const std::string& name, LONG type, bool inPlace = false);
    // A window of the document (null for none) with the handle, and its view.
    comkit::ComPtr<comhost::FakeDispatch> MakeWindow(const std::string& name, HWND handle, IDispatch* document);
    // The source of a document's events (its DISPID 71).
    comhost::FakeDispatch& DocumentEvents(const std::string& document);

    // Events of the application, its main window and the add-in object, fired into the
    // advised sinks; the first sink's result (E_UNEXPECTED when none is advised).
    HRESULT FireApp(const std::function<HRESULT(ISeHostApplicationEvents*)>& call);
    HRESULT AfterCommand(LONG command) { return FireApp([&](ISeHostApplicationEvents* s) { return s->OnAfterCommand(command); }); }
    HRESULT BeforeCommand(LONG command) { return FireApp([&](ISeHostApplicationEvents* s) { return s->OnBeforeCommand(command); }); }
    HRESULT WindowMessage(LONG message);
    HRESULT FireDocument(const std::string& document, const std::function<HRESULT(ISeHostDocumentEvents*)>& call);
    size_t AppSinks() const;
    size_t AddInSinks() const;

    // The add-in object's calls.
    std::vector<VARIANT_BOOL> connectCalls;   // position 6
    std::vector<LONG> values;                 // position 11
    std::vector<Registration> registrations;
    std::vector<Command> barButtons;
    std::vector<Command> menuCommands;
    HINSTANCE registeredModule = nullptr;
    HRESULT addCommandsResult = S_OK;          // what position 17 answers
    // The objects positions 18 and 19 hand out (each call adds a reference the add-in
    // is to release).
    comkit::ComPtr<comhost::FakeDispatch> created;

private:
    comhost::CallLog log_;
    comkit::ComPtr<comhost::FakeDispatch> app_;
    comkit::ComPtr<comhost::VtableFake> addIn_;
    comkit::ComPtr<comhost::FakeDispatch> addInEvents_;
    struct Named {
        std::string name;
        comkit::ComPtr<comhost::FakeDispatch> object;
    };
    std::vector<Named> objects_;
    comhost::FakeDispatch* Find(const std::string& name);
    comkit::ComPtr<comhost::FakeDispatch> Make(const std::string& name);
};

// A reference count as it stands (an AddRef and a Release).
ULONG RefCount(IUnknown* object);
