/*
 * Turns the ways out of a COvuiApp into recorders, so a test can check what the layer did, and in
 * what order, by comparing lines of text. SetUp connects the callback table, key output, panel,
 * services and prompt, and hands the app a configuration held by the fixture. A test shapes that
 * configuration with SetFunctions, SetMacros and Assign, drives it through Buttons or
 * InvokeFromApplication, then reads g_out with Has and Matching. Log text goes to a list of its
 * own.
 */
#include "dispatch_fixture.h"
#include "tlalloc.h"

namespace ovt {

std::vector<std::wstring> g_out;
std::vector<std::wstring> g_logLines;

namespace {

void OVAPI Log(const wchar_t* text) { g_logLines.push_back(text); }
HvtErrorCode OVAPI Beep(const char* pattern) {
    Out(L"beep " + std::wstring(pattern, pattern + strlen(pattern)));
    return 0;
}
HvtErrorCode OVAPI Rezero() {
    Out(L"rezero");
    return 0;
}
// Formats the event as its type in decimal, then the last, current, pressed and released masks in
// hex.
int32_t OVAPI SendEvent(ZiHvtEvent* e) {
    const ZiMotionData& m = e->u.motion;
    wchar_t line[128];
    swprintf(line, 128, L"send %u %x %x %x %x", e->type, m.buttonsLast, m.buttonsCurrent, m.buttonsPressed,
             m.buttonsReleased);
    Out(line);
    return 0;
}
HvtErrorCode OVAPI OutOfBand(ZiHvtEvent* e) {
    Out(L"device filter state " + std::to_wstring(e->u.outOfBand.args[0]));
    return 0;
}

}  // namespace

void InstallRecordingTable(COvuiApp& app) {
    app.Server().tableReceived = 1;
    app.Server().table.OvCtlLog = Log;
    app.Server().table.OvCtlBeep = Beep;
    app.Server().table.OvCtlRezero = Rezero;
    app.Server().table.OvCtlSendEvent = SendEvent;
    app.Server().table.OvCtlOutOfBand = OutOfBand;
}

// Returns count, as SendInput does when it has inserted everything. Virtual key 65 gives "key 65
// down", then "key 65 up" with KEYEVENTF_KEYUP.
UINT WINAPI RecordInput(UINT count, LPINPUT inputs, int size) {
    EXPECT_EQ(sizeof(INPUT), (size_t)size);
    for (UINT i = 0; i < count; ++i) {
        const KEYBDINPUT& k = inputs[i].ki;
        EXPECT_EQ((DWORD)INPUT_KEYBOARD, inputs[i].type);
        EXPECT_EQ(0, k.wScan);
        EXPECT_EQ(0u, k.time);
        Out(L"key " + std::to_wstring(k.wVk) + ((k.dwFlags & KEYEVENTF_KEYUP) ? L" up" : L" down"));
    }
    return count;
}

HvtErrorCode InvokeFromApplication(COvuiApp& app, int number) {
    ZiSyncPacket p;
    memset(&p, 0, sizeof(p));
    // The size covers the header and the one four-byte word that carries the function number.
    p.size = ZI_SYNC_HEADER_BYTES + 4;
    p.opCode = ZI_SYNC_OP_COMMAND;
    p.itemCode = ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION;
    p.data.words[0] = number;
    return app.Sync().HandlePacket(&p, nullptr);
}

void SetFunctions(TlConfig* c, const std::vector<Function>& functions) {
    TlRelease(c->buttonNumbers);
    c->buttonNumberCount = (int)functions.size();
    c->buttonNumbers = static_cast<TlFunctionEntry*>(TlAlloc(functions.size() * sizeof(TlFunctionEntry)));
    for (size_t i = 0; i < functions.size(); ++i) {
        wcscpy(c->buttonNumbers[i].label, functions[i].label);
        c->buttonNumbers[i].number = functions[i].number;
    }
}

void SetMacros(TlConfig* c, const std::vector<const wchar_t*>& labels, bool withEvents) {
    // The event lists hang off the macro array, so they go first, under the old count.
    for (int i = 0; i < c->macroCount; ++i) TlRelease(c->macros[i].events);
    TlRelease(c->macros);
    c->macroCount = (int)labels.size();
    c->macros = static_cast<TlMacro*>(TlAlloc(labels.size() * sizeof(TlMacro)));
    for (size_t i = 0; i < labels.size(); ++i) {
        wcscpy(c->macros[i].label, labels[i]);
        if (withEvents) {
            c->macros[i].events = static_cast<TlMacroEvent*>(TlAlloc(2 * sizeof(TlMacroEvent)));
            c->macros[i].events[0].value = 1;
            c->macros[i].events[1].kind = TL_EVENT_KEY_DOWN;
            c->macros[i].events[1].value = 65;
        }
    }
}

void Assign(TlConfig* c, int row, int i, int type, int index) {
    c->buttonMapUser[row][i].type = type;
    c->buttonMapUser[row][i].index = index;
}

void DispatchTest::SetUp() {
    // Both lists are globals and would otherwise carry lines over from the previous test.
    g_out.clear();
    g_logLines.clear();
    panel = new RecordingPanel(&panelCalls);
    panel->recordSelections = true;
    app->SetPanel(panel);
    services = new RecordingServices;
    app->SetServices(services);
    InstallRecordingTable(*app);
    OvSetSendInput(RecordInput);
    UiSetPrompt(&prompt);
    app->Model().initialised = 1;
    app->Model().beepsDisabled = 0;
    app->Model().config = record.r;
    app->Model().deviceRow = row;
    app->Model().device.type = OV_DEVICE_ORB3;
    wcscpy(app->Texts().onText, L" on");
    wcscpy(app->Texts().offText, L" off");
    // With each button of the row undefined, a test's own Assign calls decide what a press runs.
    for (int i = 0; i < TL_BUTTONS; ++i) Assign(C(), row, i, TL_UNDEFINED, 0);
}

void DispatchTest::TearDown() {
    OvSetSendInput(nullptr);
    UiSetPrompt(nullptr);
    // Members are destroyed in reverse order, so record goes before app; clearing the pointers
    // here keeps the app from holding a configuration that is gone.
    app->Model().config = nullptr;
    app->Model().savedConfig = nullptr;
    app->Model().initialised = 0;
}

// Takes the whole button state, not a change: Buttons(1) followed by Buttons(0) presses and
// releases the lowest bit. The event is returned after FilterEvent, so a test sees what the filter
// changed in it.
ZiHvtEvent DispatchTest::Buttons(uint32_t current) {
    ZiHvtEvent e;
    memset(&e, 0, sizeof(e));
    e.type = ZI_EVENT_BUTTON;
    e.u.motion.buttonsCurrent = current;
    app->FilterEvent(&e);
    return e;
}

bool DispatchTest::Has(const std::wstring& line) const {
    for (const std::wstring& l : g_out)
        if (l == line) return true;
    return false;
}

std::vector<std::wstring> DispatchTest::Matching(const std::wstring& prefix) const {
    std::vector<std::wstring> out;
    for (const std::wstring& l : g_out)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

}  // namespace ovt
