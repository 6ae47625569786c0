/*
 * Turns the driver's window messages into scale changes, commands and queued motion.
 * EventWindowProc compares each message with the ids in the link record; a button press goes first
 * to ButtonCommands and then to DispatchDriverEvent, while cap motion goes to the latter alone.
 * DispatchDriverEvent feeds a running motion command through its filter, and otherwise runs a
 * button action or queues KVO_MOTION. Scales travel both ways as raw float bits, tagged with the
 * code from the driver's last query.
 */
#include "eventwindow.h"
#include <htmlhelp.h>
#include <string.h>
#include <string>
#include "appstate.h"
#include "buttonactions.h"
#include "cmdstate.h"
#include "configdialog.h"
#include "hvtdata.h"
#include "link.h"
#include "motion.h"
#include "options.h"
#include "resource.h"
#include "uiseams/uiseams.h"
#include "vwmprotocol.h"
#include "zi.h"

namespace acadkvo {

namespace {

// An id of 0 matches nothing; without that test an unset id would match WM_NULL.
bool Is(UINT message, UINT id) { return id != 0 && message == id; }

// Takes the low 32 bits as a float, the reverse of BitsOf, so 0x3F800000 becomes 1.0.
float FloatOf(LPARAM bits) {
    const uint32_t raw = (uint32_t)bits;
    float value;
    memcpy(&value, &raw, sizeof value);
    return value;
}

LPARAM BitsOf(float value) {
    uint32_t raw;
    memcpy(&raw, &value, sizeof raw);
    return (LPARAM)(LONG)raw;
}

// The scale item of an axis (0 Tx ... 5 Rz), or -1.
int ScaleAxis(WPARAM wParam) {
    const int item = LOWORD(wParam);
    return item >= ZI_SYNC_ITEM_SCALE_TX && item <= ZI_SYNC_ITEM_SCALE_RZ ? item - ZI_SYNC_ITEM_SCALE_TX : -1;
}

void OnQuery(WPARAM wParam) {
    AppState& app = App();
    // Kept even when no scales are pending, because each scale message sent later carries this
    // code in its high word.
    app.driverSyncCode = HIWORD(wParam);
    if (!app.current->scalesPending) return;
    for (int i = 0; i < 6; ++i) SendScales();
    app.current->scalesPending = 0;
}

void OnScale(WPARAM wParam, LPARAM lParam) {
    AppState& app = App();
    DrawingRecord& record = *app.current;
    const int axis = ScaleAxis(wParam);
    if (axis < 0) return;
    const float value = FloatOf(lParam);
    if (record.scalesPending) {
        // The driver disagrees with scales not yet sent: they go out now.
        if (app.driverSyncCode != 0 && !(value == record.scales[axis])) {
            // While scales are pending, the driver's value is never stored. A code of 0 means
            // there is nothing yet to tag an answer with, so the scales keep waiting; after that,
            // a differing value triggers the send. The flag is cleared first, so later values from
            // the driver are accepted.
            record.scalesPending = 0;
            SendScales();
        }
        return;
    }
    record.scales[axis] = value;
    if (app.configDialog) MoveScaleSlider(axis, value);
}

void ToggleHelp() {
    AppState& app = App();
    // The stored handle decides: null opens the contents page, anything else closes the help
    // windows.
    if (!app.helpWindow) {
        const std::wstring path = std::wstring(app.appFolder) + L"\\help\\acadkvo.chm";
        app.helpWindow = uiseams::Ui().HtmlHelpW(nullptr, path.c_str(), HH_DISPLAY_TOC, 0);
    } else {
        app.helpWindow = uiseams::Ui().HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
    }
}

// The buttons of a Helmora.
void HelmoraButton(int button) {
    switch (button) {
    case 6: ToggleHelp(); break;
    case 7: QueueCommand(L"'KVO_TOPVIEW\n"); break;
    case 8: QueueCommand(L"'KVO_LEFTVIEW\n"); break;
    case 9: QueueCommand(L"'KVO_RIGHTVIEW\n"); break;
    case 10: QueueCommand(L"'KVO_FRONTVIEW\n"); break;
    case 16:
    case 30: QueueCommand(L"KVO_CONFIG\n"); break;
    case 20: ToggleMotionMode(); break;
    default: break;
    }
}

// No current document counts as waiting too, so callers can stop on one answer and need no null
// test.
bool CurrentDocumentWaits() {
    AcApDocManager* manager = acDocManagerPtr();
    AcApDocument* document = manager ? manager->curDocument() : nullptr;
    return !document || manager->inputPending(document);
}

}  // namespace

HWND CreateEventWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = EventWindowProc;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = ACADKVO_EVENT_CLASS;
    if (!RegisterClassW(&wc)) return nullptr;
    // A child window needs its parent, so hostMainWindow must be set before this runs.
    return CreateWindowExW(0, ACADKVO_EVENT_CLASS, ACADKVO_EVENT_TITLE, WS_CHILD, 0, 0, 0, 0, App().hostMainWindow,
                           nullptr, ModuleInstance(), nullptr);
}

LRESULT CALLBACK EventWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Answered before the link record is touched; 0 lets the creation go on.
    if (message == WM_CREATE) return 0;
    try {
        const LinkRecord& link = TheLinkRecord();
        // Rebuilt as a MSG for the handlers, with time and cursor position left at zero.
        const MSG msg = {window, message, wParam, lParam, 0, {0, 0}};
        if (Is(message, link.command)) DeviceTypeChanged(msg);
        if (Is(message, link.syncCommand) && LOWORD(wParam) == ZI_SYNC_ITEM_QUERY) OnQuery(wParam);
        if (Is(message, link.syncSet)) OnScale(wParam, lParam);
        if (Is(message, link.press)) ButtonCommands(msg);
        if ((Is(message, link.motion) && !App().dialogDragging) || Is(message, link.press)) DispatchDriverEvent(msg);
    } catch (...) {
    }
    // Reached after an exception as well, so the default handling is not skipped.
    return DefWindowProcW(window, message, wParam, lParam);
}

void SendScales() {
    const AppState& app = App();
    const LinkRecord& link = TheLinkRecord();
    if (!link.driverWindow) return;   // not attached: the scales go nowhere
    // The low word names the axis and the high word the driver's code: with code 3, Ty goes out as
    // 3 shifted left by 16, plus the Tx item plus 1.
    for (int i = 0; i < 6; ++i)
        PostMessageW(link.driverWindow, link.syncSet, ((WPARAM)app.driverSyncCode << 16) | (ZI_SYNC_ITEM_SCALE_TX + i),
                     BitsOf(app.current->scales[i]));
}

void DeviceTypeChanged(const MSG& message) {
    if (message.wParam == VWM_CMD_DEVICE_TYPE) TakeDeviceType(message.lParam);
}

void ButtonCommands(const MSG& message) {
    AppState& app = App();
    const int button = (int)message.wParam;
    if (app.hostMainWindow) PostMessageW(app.hostMainWindow, WM_LBUTTONDOWN, 0, 0);
    // With input pending, a queued command would land in the middle of it, so the press is dropped
    // here.
    if (CurrentDocumentWaits()) return;
    if (button == 31) {
        wchar_t name[64] = {};
        LoadStringW(ModuleInstance(), IDS_KVO_FITVIEW, name, 64);
        QueueCommand((L"'" + std::wstring(name) + L"\n").c_str());
    }
    switch (app.deviceType) {
    case OV_DEVICE_TACTIMO_PLUS:
        // Buttons 1 to 5 become view codes 0 to 4, so button 3 stores 2.
        if (button >= 1 && button <= 5) app.pendingViewCode = button - 1;
        break;
    case OV_DEVICE_DRAFTEL:
        if (button == 1) ToggleConfigDialog();
        break;
    case OV_DEVICE_HELMORA: HelmoraButton(button); break;
    default: break;
    }
}

int DispatchDriverEvent(const MSG& message) {
    AppState& app = App();
    // A button action can pump messages and bring the next driver event in here; the flag keeps
    // such an event from starting a second action.
    if (app.buttonBusy) return 0;
    AcApDocManager* manager = acDocManagerPtr();
    if (!manager || manager->documentCount() == 0) return 0;
    const int viewport = GetCurrentViewport();
    if (viewport == -1) return 0;
    // While the motion command runs, its filter takes the message and nothing is queued.
    if (app.commandActive) return FilterMotionMessage(message);
    app.foregroundDialog = 0;
    if (!app.linkRecord) return 0;
    const bool press = Is(message.message, app.linkRecord->press);
    const int button = (int)message.wParam;
    // View buttons are left out here and go on to the motion command below.
    if (press && !IsViewButton(button)) {
        app.buttonBusy = 1;
        if (viewport == 1) PaperButtonAction(button, nullptr);
        else ModelButtonAction(button);
        app.buttonBusy = 0;
        return 1;
    }
    if (!app.autoFire) return 0;
    // Stored before the remaining checks, so the press is kept even when no command is queued for
    // it.
    if (press) app.storedMessage = {message.message, message.wParam, message.lParam};
    else if (message.wParam == 0 && message.lParam == 0) return 0;   // the cap at rest
    // Cap messages arrive in quick succession; this holds back further KVO_MOTION commands while
    // one is starting.
    if (app.commandStarting) return 0;
    if (CurrentDocumentWaits()) return 0;
    app.foregroundDialog = ForegroundIsHostDialog();
    if (app.foregroundDialog == 1) return 0;
    QueueCommand(L"'KVO_MOTION\n");
    return 0;
}

void QueueCommand(const wchar_t* text) {
    AcApDocManager* manager = acDocManagerPtr();
    AcApDocument* document = manager ? manager->curDocument() : nullptr;
    if (document) manager->sendStringToExecute(document, text, false, true, true);
}

}  // namespace acadkvo
