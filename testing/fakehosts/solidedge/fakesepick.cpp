/*
 * Answers the application's create-command call with fake host commands and builds the planes,
 * edges and units that a pick needs. Each call makes a command, its mouse and its window as one
 * entry in made; the code under test fetches mouse and window from the command, advises its sinks
 * and starts it. Start and end can fire activation and termination from inside the call, so the
 * sinks must be advised before the start. The test then fires clicks and window messages itself,
 * and gets the first sink's result back.
 */
#include "fakesepick.h"
#include <stdio.h>
#include "sehost.h"
#include "sehostcommand.h"

using comhost::FakeDispatch;
using comhost::Invocation;
using comhost::Kind;
using comkit::ComPtr;

namespace {

// Fills the arrays of three doubles the caller passed by reference.
HRESULT FillPoints(Invocation& call, const std::vector<std::vector<double>>& points) {
    // One array argument for each point: a plane's root point or normal takes one, an edge's end
    // points two. Each inner vector must hold three values, which Point guarantees.
    if (call.args.size() != points.size()) return DISP_E_BADPARAMCOUNT;
    for (size_t k = 0; k < points.size(); ++k) {
        VARIANT* v = call.args[k];
        // Arguments are checked one by one as they are filled. The caller must have created the
        // array; the fake does not allocate one.
        if (V_VT(v) != (VT_ARRAY | VT_R8 | VT_BYREF) || !*V_ARRAYREF(v)) return DISP_E_TYPEMISMATCH;
        for (LONG i = 0; i < 3; ++i) {
            HRESULT hr = SafeArrayPutElement(*V_ARRAYREF(v), &i, const_cast<double*>(&points[k][i]));
            if (FAILED(hr)) return hr;
        }
    }
    return S_OK;
}

// Copies the three values, so the handlers do not depend on the test's arrays.
std::vector<double> Point(const double p[3]) { return std::vector<double>(p, p + 3); }

// The first sink's result of an event; E_UNEXPECTED when no sink is advised.
HRESULT First(const std::vector<HRESULT>& results) { return results.empty() ? E_UNEXPECTED : results.front(); }

}  // namespace

// The result is the first sink's alone; results of further sinks are dropped.
HRESULT FakeHostCommand::FireCommand(const std::function<HRESULT(ISeHostCommandEvents*)>& call) {
    return First(command->FireVtable<ISeHostCommandEvents>(IID_ISeHostCommandEvents, call));
}

HRESULT FakeHostCommand::FireMouse(const std::function<HRESULT(ISeHostMouseEvents*)>& call) {
    return First(mouse->FireVtable<ISeHostMouseEvents>(IID_ISeHostMouseEvents, call));
}

// Only the message number carries information; the other arguments are zero.
HRESULT FakeHostCommand::FireWindow(LONG message) {
    return First(window->FireVtable<ISeHostCommandWindowEvents>(
        IID_ISeHostCommandWindowEvents, [&](ISeHostCommandWindowEvents* s) { return s->OnWindowMessage(0, message, 0, 0); }));
}

HRESULT FakeHostCommand::Activate() {
    return FireCommand([](ISeHostCommandEvents* s) { return s->OnActivate(); });
}

HRESULT FakeHostCommand::Terminate() {
    return FireCommand([](ISeHostCommandEvents* s) { return s->OnTerminate(); });
}

// The event itself has zero coordinates and no window. A handler that asks the mouse for the
// located point gets located, so a test sets that before the click.
HRESULT FakeHostCommand::Click(short button, IDispatch* graphic) {
    return FireMouse([&](ISeHostMouseEvents* s) { return s->OnMouseEvent(button, 0, 0.0, 0.0, 0.0, nullptr, 0, graphic); });
}

// Zero means the code under test has let go of all three event sources, which is how a test can
// check its clean-up.
size_t FakeHostCommand::Sinks() const {
    return command->SinkCount(IID_ISeHostCommandEvents) + mouse->SinkCount(IID_ISeHostMouseEvents) +
           window->SinkCount(IID_ISeHostCommandWindowEvents);
}

// The handler keeps this pointer, so the object must stay in place for as long as the application
// can be asked for a command. Its settings are read at the time of each call and may change
// between commands.
FakeSePicks::FakeSePicks(FakeSolidEdge& host) : host_(host) {
    host.App().Add(sehost::app::kCreateCommand, Kind::Call, [this](Invocation& call) {
        // Comes first, so a prepared failure adds nothing to made and uses up no number.
        if (FAILED(createResult)) return createResult;
        auto entry = std::make_shared<FakeHostCommand>();
        // The handlers below use this raw pointer because the entry owns the objects that own the
        // handlers; a shared pointer in them would form a cycle that is never freed. The entry in
        // made keeps it valid.
        FakeHostCommand* c = entry.get();
        comkit::Variant mode(*call.args.at(0));
        if (FAILED(mode.ChangeType(VT_I4))) return DISP_E_TYPEMISMATCH;
        c->mode = V_I4(mode.Get());
        // Numbers start at 1: with two commands in made the next one is "command3", "mouse3" and
        // "cmdwindow3" in the log.
        const std::string n = std::to_string(made.size() + 1);
        comhost::CallLog* log = &host_.Log();
        c->command = comkit::Make<comhost::VtableFake>("command" + n, log, std::vector<IID>{sehost::kCommandIid});
        c->mouse = comkit::Make<comhost::VtableFake>("mouse" + n, log, std::vector<IID>{sehost::kMouseIid, sehost::kMouseLocateIid});
        c->window = comkit::Make<FakeDispatch>("cmdwindow" + n, log);
        c->command->AddEvents(IID_ISeHostCommandEvents, "CommandEvents");
        c->mouse->AddEvents(IID_ISeHostMouseEvents, "MouseEvents");
        c->window->AddEvents(IID_ISeHostCommandWindowEvents, "CommandWindowEvents");

        // The out pointer carries a reference of its own, which the caller releases.
        c->command->On<sehost::kSlotCommandMouse>(std::function<sehost::SlotCommandMouse>([c](IUnknown** out) {
            *out = c->mouse->Interface();
            (*out)->AddRef();
            return S_OK;
        }));
        c->command->On<sehost::kSlotCommandWindow>(std::function<sehost::SlotCommandWindow>([c](IUnknown** out) {
            *out = c->window->Identity();
            (*out)->AddRef();
            return S_OK;
        }));
        // Counted before the termination fires, so a sink that looks at ends already sees this
        // call. The flag argument is ignored.
        c->command->On<sehost::kSlotCommandDone>(std::function<sehost::SlotCommandDone>([this, c](VARIANT_BOOL) {
            ++c->ends;
            if (endTerminates) c->Terminate();
            return S_OK;
        }));
        // Termination takes precedence over activation, and a failing startResult suppresses the
        // activation. Either event reaches the sinks before the start has returned, so the code
        // under test must cope with being called back inside its own call.
        c->command->On<sehost::kSlotCommandStart>(std::function<sehost::SlotCommandStart>([this, c]() {
            ++c->starts;
            if (startTerminates) c->Terminate();
            else if (startActivates && SUCCEEDED(startResult)) c->Activate();
            return startResult;
        }));
        // The four setup calls accept any value and do not keep it in the entry.
        auto accept = std::function<sehost::SlotMouseValue>([](LONG) { return S_OK; });
        c->mouse->On<sehost::kSlotMouseSetup1>(accept);
        c->mouse->On<sehost::kSlotMouseSetup2>(accept);
        c->mouse->On<sehost::kSlotMouseSetup3>(accept);
        c->mouse->On<sehost::kSlotMouseSetup4>(accept);
        c->mouse->On<sehost::kSlotMouseClearLocate>(std::function<sehost::SlotMouseClearLocate>([c]() {
            c->locate.clear();
            return S_OK;
        }));
        // Kinds are kept in call order, duplicates included, until the list is cleared.
        c->mouse->On<sehost::kSlotMouseAddLocate>(std::function<sehost::SlotMouseValue>([c](LONG kind) {
            c->locate.push_back(kind);
            return S_OK;
        }));
        c->mouse->On<sehost::kSlotMouseLocated>(std::function<sehost::SlotMouseLocated>(
            [c](LONG* flag, double* x, double* y, double* z) {
                // On a prepared failure the caller's flag and coordinates stay unwritten.
                if (FAILED(c->locatedResult)) return c->locatedResult;
                *flag = c->locatedFlag;
                *x = c->located[0], *y = c->located[1], *z = c->located[2];
                return S_OK;
            }));
        made.push_back(entry);
        if (call.result) {
            V_VT(call.result) = VT_DISPATCH;
            V_DISPATCH(call.result) = reinterpret_cast<IDispatch*>(c->command->Interface());
            // This reference belongs to the caller's result; the entry keeps its own, so the test
            // can still inspect the command after the caller has released it.
            c->command->AddRef();
        }
        return S_OK;
    });
}

// Assembly planes and ordinary ones have their own type and their own DISPIDs for the same two
// calls, so each is chosen by the flag. The name "top" gives "asmplane.top" or "plane.top".
ComPtr<FakeDispatch> FakeSePicks::MakePlane(const std::string& name, bool assembly, const double root[3],
                                            const double normal[3]) {
    ComPtr<FakeDispatch> plane = host_.MakeTyped((assembly ? "asmplane." : "plane.") + name,
                                                 assembly ? sehost::kTypeAssemblyReferencePlane : sehost::kTypeReferencePlane);
    const std::vector<std::vector<double>> r{Point(root)}, n{Point(normal)};
    plane->Add(assembly ? sehost::assemblyplane::kRootPoint : sehost::referenceplane::kRootPoint, Kind::Call,
               [r](Invocation& call) { return FillPoints(call, r); });
    plane->Add(assembly ? sehost::assemblyplane::kNormal : sehost::referenceplane::kNormal, Kind::Call,
               [n](Invocation& call) { return FillPoints(call, n); });
    return plane;
}

// The end points call takes two arrays and fills the start into the first and the end into the
// second.
ComPtr<FakeDispatch> FakeSePicks::MakeEdge(const std::string& name, const double start[3], const double end[3]) {
    ComPtr<FakeDispatch> edge = host_.MakeTyped("edge." + name, sehost::kTypeEdge);
    const std::vector<std::vector<double>> points{Point(start), Point(end)};
    edge->Add(sehost::edge::kEndPoints, Kind::Call, [points](Invocation& call) { return FillPoints(call, points); });
    return edge;
}

// No prefix is added, so the object is found and logged under exactly this name.
ComPtr<FakeDispatch> FakeSePicks::MakeElement(const std::string& name, LONG type) { return host_.MakeTyped(name, type); }

// Makes the units object, hangs it on a new document and makes that document the active one.
void FakeSePicks::SetDocumentWithUnits(LONG type, bool text) {
    ComPtr<FakeDispatch> units = host_.MakeTyped("units", 0);
    units->Add(sehost::units::kFormat, Kind::Call, [text](Invocation& call) {
        // Accepts just one form of the call: a length, a VT_R8 value and an omitted third
        // argument. Anything else is a type mismatch, so a wrong call shows up in the test.
        if (call.args.size() != 3 || V_VT(call.args[0]) != VT_I4 || V_I4(call.args[0]) != sehost::units::kLength ||
            V_VT(call.args[1]) != VT_R8 || !comkit::Variant(*call.args[2]).IsOmitted())
            return DISP_E_TYPEMISMATCH;
        // The value comes in metres: 0.0254 becomes 25.4.
        const double mm = V_R8(call.args[1]) * 1000;
        if (!call.result) return S_OK;
        if (text) {
            wchar_t shown[64];
            // %g keeps six significant digits: 0.0123456789 is shown as "12.3457 mm". _snwprintf
            // writes no terminator when the text fills the count, so the last element is set by
            // hand.
            _snwprintf(shown, 63, L"%g mm", mm);
            shown[63] = 0;
            V_VT(call.result) = VT_BSTR;
            V_BSTR(call.result) = SysAllocString(shown);
        } else {
            V_VT(call.result) = VT_R8;
            V_R8(call.result) = mm;
        }
        return S_OK;
    });
    ComPtr<FakeDispatch> document = host_.MakeDocument("units", type);
    document->Property(sehost::document::kUnits, comkit::Variant(static_cast<IDispatch*>(units.Get())));
    // The application keeps the document and its type as separate properties, so both have to be
    // set.
    host_.SetActiveDocument(document.Get());
    host_.SetDocumentType(type);
}
