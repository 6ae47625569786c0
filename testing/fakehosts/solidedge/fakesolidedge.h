// A fake Solid Edge for the tests of the add-in vlnse, written from what the add-in
// relies on of the host: the application object (DISPIDs), environments with their
// command bars, windows, documents and views, and the host's add-in object called by
// vtable position, with the connection points through which the host fires its
// application, main-window, add-in and document events into the add-in's sinks; and
// what the motion code moves: views with their cameras, selection sets, sheets with
// drawing views, occurrences with placements, and the scripted interference check.
//
// Lifecycle: a test makes a FakeSolidEdge (the application answers version
// "9.00.00.0000", no environment, no document and no window), adds the objects it needs,
// hands Application() and AddIn() to the add-in's OnHostConnect and fires events. Every
// call the add-in makes is logged (Log(), lines as testing/comhost describes them) and
// the add-in object's calls are also kept as records. Everything on the test's thread.
#pragma once
#include <windows.h>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "comkit/comptr.h"
#include "fakedispatch.h"
#include "vlnse.h"
#include "vtablefake.h"

// The camera of a fake view, as DISPIDs 9 and 11 exchange it.
struct FakeCamera {
    double eye[3], target[3], up[3];
    bool perspective;
    double scale;
};

// A fake view's state. Its pixel map is linear: a model point's pixel is the window's
// centre (width / 2, height / 2) plus its offset from the target along the camera's
// right and up directions times the scale (y grows downwards); a pixel's model point
// lies in the plane through the target.
struct FakeViewState {
    FakeCamera camera = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, false, 1.0};
    int width = 400, height = 300;
    HRESULT queryResult = S_OK, setResult = S_OK;      // DISPIDs 9 and 11
    HRESULT toWindowResult = S_OK, toModelResult = S_OK; // DISPIDs 19 and 20
    std::vector<FakeCamera> sets;                        // every camera set (DISPID 11), also failed ones

    void ToWindow(const double p[3], LONG* x, LONG* y) const;
    void ToModel(LONG x, LONG y, double p[3]) const;
};

// A collection's items in the order DISPID 0 hands them out (index 1 first).
typedef std::vector<comkit::ComPtr<IDispatch>> FakeItems;

// A control of a fake command bar: its command identifier, type (2 button, 1 popup),
// text, and for a popup the controls of its own bar.
struct FakeControl {
    LONG id;
    LONG type;
    std::wstring text;
    std::vector<FakeControl> popup;
};

// What the fake main window received as WM_COMMAND.
struct FakeMainCommand {
    WPARAM wParam;
    LPARAM lParam;
};

// An occurrence of an assembly: its placement (DISPIDs 0x18 and 0x17, identity at
// load) and origin (DISPID 0xF), and every placement written.
struct FakeOccurrenceState {
    double placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double origin[3] = {0, 0, 0};
    std::vector<std::vector<double>> written;
    HRESULT readResult = S_OK;   // what the placement read (0x18) answers; a failure fills nothing
};

// One answer of the interference check (document DISPID 0x6003): its result, the
// status it writes (1: free), the colliders it hands back and the type of their count.
struct FakeInterference {
    HRESULT hr = S_OK;
    LONG status = 1;
    std::vector<IDispatch*> colliders;
    VARTYPE countType = VT_I4;
};

// A drawing view's origin (DISPIDs 0x60010002 and 0x60010003) and what its read answers.
struct FakeDrawingViewState {
    double x = 0, y = 0;
    HRESULT readResult = S_OK;
};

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
    // A command bar ("cmdbar.<environment>.<name>") appended to the environment's command
    // bars (the add-in's bar "Steerline" comes first), with its controls.
    comhost::FakeDispatch& AddCommandBar(const std::wstring& environment, const std::wstring& name,
                                         const std::vector<FakeControl>& controls);
    // A real top-level main window with the menu bar (null: none), made the application's
    // main window (DISPID 28). It answers TTN_GETDISPINFOW from tooltips (an unknown id
    // gets an empty text), keeps every WM_COMMAND in mainCommands and every key in
    // mainKeys. Destroyed with
    // the fake.
    HWND CreateMainWindow(HMENU menu);
    std::map<UINT_PTR, std::wstring> tooltips;
    std::vector<FakeMainCommand> mainCommands;
    // Keys the main window received: "down 27", "up 27".
    std::vector<std::string> mainKeys;

    // The source of a document's events (its DISPID 71).
    comhost::FakeDispatch& DocumentEvents(const std::string& document);
    // The state of a window's view (the window of MakeWindow). The window also answers
    // DISPID 0x4018 (0), its size (0x71, 0x72: the view's height and width), a selection
    // set and a sheet (0x4010, 0x64: none) and accepts the zoom area (0x60010024).
    FakeViewState& View(const std::string& window);
    // The view object itself ("view.<window>"), for a test that changes its members.
    comhost::FakeDispatch& ViewObject(const std::string& window);

    // --- objects of the motion code
    // The application's selection set (DISPID 6) and its status-bar texts (0x2E).
    void SetSelectSet(IDispatch* set);
    std::vector<std::wstring> statusTexts;
    // A collection ("coll.<name>") of the items; a selection set also adds (4), removes
    // the item at an index (5) and empties (6). items, when given, receives the list the
    // collection holds (which the test may change).
    comkit::ComPtr<comhost::FakeDispatch> MakeCollection(const std::string& name, const FakeItems& items,
                                                         bool selectSet = false, std::shared_ptr<FakeItems>* held = nullptr);
    // An object whose "Type" (found by name) is the value.
    comkit::ComPtr<comhost::FakeDispatch> MakeTyped(const std::string& name, LONG type);
    // An occurrence ("occ.<name>") of the type with its id (DISPID 4), name (5), DISPID
    // 0x19 (0) and grounding collection (0x11, empty); state receives its placement.
    comkit::ComPtr<comhost::FakeDispatch> MakeOccurrence(const std::string& name, LONG id, LONG type,
                                                         std::shared_ptr<FakeOccurrenceState>* state = nullptr);
    // A reference ("ref.<name>", "Type" -768828720) to the element (DISPID 4, a failed read when
    // null) with its own matrix (method 8 fills the array by reference; with a failing
    // result it fills nothing).
    comkit::ComPtr<comhost::FakeDispatch> MakeReference(const std::string& name, IDispatch* element, const double matrix[16],
                                                        HRESULT matrixResult = S_OK);
    // A drawing view ("dv.<name>") with its id (0x6066) and scale (1, 1.0).
    comkit::ComPtr<comhost::FakeDispatch> MakeDrawingView(const std::string& name, LONG id,
                                                          std::shared_ptr<FakeDrawingViewState>* state = nullptr);
    // The document's interference check answers these in turn (then free, S_OK).
    void AddInterferenceCheck(comhost::FakeDispatch& document);
    std::deque<FakeInterference> interference;

    // Events of the application, its main window and the add-in object, fired into the
    // advised sinks; the first sink's result (E_UNEXPECTED when none is advised).
    HRESULT FireApp(const std::function<HRESULT(ISeHostApplicationEvents*)>& call);
    HRESULT AfterCommand(LONG command) { return FireApp([&](ISeHostApplicationEvents* s) { return s->OnAfterCommand(command); }); }
    HRESULT BeforeCommand(LONG command) { return FireApp([&](ISeHostApplicationEvents* s) { return s->OnBeforeCommand(command); }); }
    HRESULT WindowMessage(LONG message);
    // The add-in events (its commands) as the host fires them; E_UNEXPECTED with no sink.
    HRESULT FireAddIn(const std::function<HRESULT(ISeHostAddInEvents*)>& call);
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
    std::map<std::string, std::shared_ptr<FakeViewState>> views_;
    std::shared_ptr<FakeItems> environments_ = std::make_shared<FakeItems>();
    std::map<std::wstring, std::shared_ptr<FakeItems>> bars_;   // per environment
    HWND mainWindow_ = nullptr;
    static LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // A collection of the items with its count under countId; an item asked for by
    // anything but a VT_I4 position goes to byName (none: a type mismatch).
    comkit::ComPtr<comhost::FakeDispatch> MakeList(const std::string& name, const std::shared_ptr<FakeItems>& items,
                                                   DISPID countId, comhost::Handler byName = nullptr);
    comkit::ComPtr<comhost::FakeDispatch> MakeControl(const std::string& name, const FakeControl& control);
    void AddView(comhost::FakeDispatch& window, comhost::FakeDispatch& view, const std::shared_ptr<FakeViewState>& state);
    comhost::FakeDispatch* Find(const std::string& name);
    comkit::ComPtr<comhost::FakeDispatch> Make(const std::string& name);
};

// A reference count as it stands (an AddRef and a Release).
ULONG RefCount(IUnknown* object);
