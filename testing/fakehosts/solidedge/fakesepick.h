// The fake Solid Edge's host commands and the elements a pick hands over, for the tests
// of the add-in's interactive commands.
//
// Lifecycle: a test makes a FakeSePicks on its FakeSolidEdge; from then on the
// application's DISPID 78 makes a new host command each call ("command1", "mouse1",
// "cmdwindow1", then 2 ...), kept in made. The command's start (position 11) fires the
// activation and its end (position 6) the termination into the advised command events
// sinks, as the host does; the test clicks with Click and reads the mouse's locate list
// and the calls in the log. Elements are "Type"d fake objects of the host. Everything on
// the test's thread.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "fakesolidedge.h"

// One host command the fake made, with its mouse and command window.
struct FakeHostCommand {
    LONG mode = 0;
    comkit::ComPtr<comhost::VtableFake> command;   // sehost::kCommandIid
    comkit::ComPtr<comhost::VtableFake> mouse;     // kMouseIid and kMouseLocateIid
    comkit::ComPtr<comhost::FakeDispatch> window;  // the source of the command window events
    int starts = 0, ends = 0;
    std::vector<LONG> locate;                      // the mouse's locate list
    // What the located point (mouse position 44) answers.
    LONG locatedFlag = 1;
    double located[3] = {0, 0, 0};
    HRESULT locatedResult = S_OK;

    // Events into the advised sinks; the first sink's result (E_UNEXPECTED with none).
    HRESULT Activate();
    HRESULT Terminate();
    // Mouse event 1 with the button and the located graphic object (may be null).
    HRESULT Click(short button, IDispatch* graphic);
    HRESULT FireCommand(const std::function<HRESULT(ISeHostCommandEvents*)>& call);
    HRESULT FireMouse(const std::function<HRESULT(ISeHostMouseEvents*)>& call);
    HRESULT FireWindow(LONG message);
    // Sinks advised on the command, the mouse and the window.
    size_t Sinks() const;
};

class FakeSePicks {
public:
    explicit FakeSePicks(FakeSolidEdge& host);

    // The commands DISPID 78 made, in order.
    std::vector<std::shared_ptr<FakeHostCommand>> made;
    FakeHostCommand& Last() { return *made.back(); }
    // What DISPID 78 answers (a failure makes nothing); whether the start activates and
    // the end terminates the command at once.
    HRESULT createResult = S_OK;
    bool startActivates = true;
    bool endTerminates = true;
    // What the start answers, and whether it terminates the command first.
    HRESULT startResult = S_OK;
    bool startTerminates = false;

    // A reference plane (assembly or not) with its root point and normal, an edge with
    // its end points, and any other element by its type.
    comkit::ComPtr<comhost::FakeDispatch> MakePlane(const std::string& name, bool assembly, const double root[3],
                                                    const double normal[3]);
    comkit::ComPtr<comhost::FakeDispatch> MakeEdge(const std::string& name, const double start[3], const double end[3]);
    comkit::ComPtr<comhost::FakeDispatch> MakeElement(const std::string& name, LONG type);
    // The active document of the type with a units object that shows a length in
    // millimetres ("1000 mm" for 1.0); without text, as a VT_R8 of millimetres.
    void SetDocumentWithUnits(LONG type, bool text = true);

private:
    FakeSolidEdge& host_;
};
