/*
 * Runs the motion command: MotionLoop begins a hold and pumps the messages itself until user
 * input, an end request or a quit. While a hold is open, messages go first to FilterMotionMessage
 * and from there to ProcessDriverEvents, which folds queued motion messages into one view update.
 * A motion message is only a signal; the values applied are asked from the driver by ReadSample. A
 * button press may close the hold and leave its number in pendingButton, which MotionCommand posts
 * after the loop.
 */
#include "motion.h"
#include <stdint.h>
#include "appstate.h"
#include "buttonactions.h"
#include "cmdstate.h"
#include "eventwindow.h"
#include "hold.h"
#include "link.h"
#include "loopmessages.h"
#include "navmath.h"
#include "rpclink.h"
#include "viewcontext.h"

namespace acadkvo {

namespace {

// The sample of the last motion, as the driver keeps it (Tx, Ty, -Tz, Rx, Ry, -Rz): all
// six axes in 3D motion; in 2D motion the pan and zoom of the flat and paper-space paths
// (the driver's third value, negated, as the second, its second as the third), no
// rotation. Zeros when the driver cannot be asked.
void ReadSample(int32_t s[6]) {
    int16_t b[6];
    for (int i = 0; i < 6; ++i) s[i] = 0;
    if (OvRpcGetMotion(b) != 0) return;
    if (App().motionDimension) {
        for (int i = 0; i < 6; ++i) s[i] = b[i];
        return;
    }
    // Driver values 10, 20, 30 give 10, -30, 20, and the rotations stay 0.
    s[0] = b[0];
    s[1] = -(int32_t)b[2];
    s[2] = b[1];
}

void Dispatch(MSG& message) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// A device button pressed while the motion command runs.
void PressButton(const MSG& message) {
    AppState& app = App();
    const int button = (int)message.wParam;
    // A press that arrives while another is being acted on is dropped, not queued.
    if (app.buttonBusy) return;
    app.buttonBusy = 1;
    if (app.holdDocument) {
        if (app.holdKind == 1) EndModelHold(1, FindViewContext());
        else if (ViewContext* record = FindViewContext()) EndPaperHold(1, record);
        // A view button waits in pendingButton until the loop has ended; other buttons act at
        // once.
        if (IsViewButton(button)) app.pendingButton = button;
        else ButtonCommands(message);
    } else if (IsViewButton(button)) {
        if (ViewContext* record = FindViewContext()) {
            if (GetCurrentViewport() != 1) ModelButtonAction(button);
            else PaperButtonAction(button, record);
        }
    } else {
        int kind = app.holdKind;
        // Without a hold the current viewport decides: 1 is treated as paper space (kind 2), any
        // other as model space (kind 1).
        if (kind == 0) kind = GetCurrentViewport() == 1 ? 2 : 1;
        if (kind == 1) ModelButtonAction(button);
        else PaperButtonAction(button, nullptr);
    }
    app.buttonBusy = 0;
}

}  // namespace

void MotionCommand() {
    AppState& app = App();
    app.commandActive = 1;
    app.commandStarting = 1;
    MotionLoop();
    if (app.pendingButton != -1) {
        // Again as a press of the device: the event window handles it once the command ended.
        if (app.linkRecord && app.eventWindow)
            PostMessageW(app.eventWindow, app.linkRecord->press, (WPARAM)app.pendingButton, 0);
        app.pendingButton = -1;
        DrainMotionMessages();
    }
    app.commandStarting = 0;
    app.commandActive = 0;
}

void MotionLoop() {
    AppState& app = App();
    if (!app.linkRecord) return;
    app.commandActive = 1;
    app.commandStarting = 0;
    const UINT press = app.linkRecord->press;
    // A stored button press is handled on its own: no hold is begun and no loop is run for it.
    if (press && app.storedMessage.message == press) {
        FindViewContext();
        const MSG stored = {app.hostMainWindow, press, app.storedMessage.wParam, app.storedMessage.lParam, 0, {0, 0}};
        app.storedMessage.message = kStoredMessageConsumed;
        FilterMotionMessage(stored);
        app.commandActive = 0;
        return;
    }
    ViewContext* context = FindViewContext();
    const int kind = BeginNavigationHold();
    int ending = kLoopEnd;
    MSG last = {};
    bool quit = false;
    if (kind != 0) {
        wchar_t names[256] = {};
        const int active = ReadCommandState(names, 256);
        app.translationOnly = IsTranslationOnly(active, names);
        app.viewRotated = 0;
        app.storedMessage.message = kStoredMessageConsumed;
        for (;;) {
            MSG msg;
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0 || got == -1) {
                // WM_QUIT (or a failure) ends the loop as an end request; the quit goes
                // on to the host's own loop.
                quit = got == 0;
                last = msg;
                break;
            }
            if ((app.holdKind == 1 || app.holdKind == 2) && FilterMotionMessage(msg)) continue;
            // Tested before the classification, so that keys and clicks in the configuration
            // dialog do not end the loop.
            if (app.configDialog && msg.hwnd == app.configDialog) {
                Dispatch(msg);
                continue;
            }
            const int k = ClassifyLoopMessage(msg);
            if (k == kLoopHandle) {
                Dispatch(msg);
                continue;
            }
            ending = k;
            last = msg;
            // Escape is the only end request that puts the view back; Space, Return and the
            // stop-motion message leave it as moved.
            if (k == kLoopEnd && IsEscapeMessage(msg)) {
                if (app.holdKind == 1) RestoreModelView(context);
                else if (app.holdKind == 2) RestorePaperView(context);
            }
            break;
        }
        DrainMotionMessages();
    }
    // The kind is read again, since a button or an automatic stop inside the loop may already have
    // ended the hold.
    if (app.holdKind == 1) EndModelHold(0, context);
    else if (app.holdKind == 2) EndPaperHold(0, context);
    app.commandActive = 0;
    // The click or key that ended the loop is passed on only now, so that it acts after the hold
    // has been closed. End requests are not passed on.
    if (ending == kLoopUserInput) Dispatch(last);
    if (quit) PostQuitMessage((int)last.wParam);
}

int FilterMotionMessage(const MSG& msg) {
    AppState& app = App();
    ++app.filterDepth;
    // A greater depth means that this message came in while an earlier one was still being
    // handled. It only updates zeroMotionSeen when it is a motion, and is reported as handled, so
    // the view is not moved from within another move.
    if (app.filterDepth != 1) {
        const LinkRecord* link = app.linkRecord;
        if (link && link->motion && msg.message == link->motion)
            app.zeroMotionSeen = msg.wParam == 0 && msg.lParam == 0 ? 1 : 0;
        return 1;
    }
    app.zeroMotionSeen = 0;
    int result = 0;
    switch (msg.message) {
    case WM_COMMAND:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        break;
    case WM_MOUSEMOVE:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        result = 1;
        break;
    default:
        result = ProcessDriverEvents(msg);
        break;
    }
    // Nested calls count up but not down: after two of them the depth is 3, and a plain decrement
    // would leave every later message treated as nested.
    app.filterDepth = 0;
    return result;
}

int ProcessDriverEvents(const MSG& msg) {
    AppState& app = App();
    const LinkRecord* link = app.linkRecord;
    if (!link) return 0;
    int handled = 0, count = 0;
    ViewContext* context = nullptr;
    int32_t sample[6] = {};
    bool zero = false;
    MSG m = msg;
    do {
        VelarionEvent event = {};
        const int kind = LinkDecode(link, m, &event);
        if (kind == kVelarionMotion || kind == kVelarionButtonPress || kind == kVelarionButtonRelease) handled = 1;
        if (kind == kVelarionButtonPress) {
            PressButton(m);
        } else if (kind == kVelarionMotion) {
            // Each motion overwrites the sample, so three queued motions give one update with the
            // newest values, not a sum.
            ReadSample(sample);
            zero = !(sample[0] | sample[1] | sample[2] | sample[3] | sample[4] | sample[5]);
            // The first motion of a batch checks the hold; one that fails is dropped.
            if (count > 0 || CheckNavigationHold(&context) == kHoldValid) ++count;
        }
    } while (TakeQueuedMotion(msg.hwnd, &m));
    if (!handled || count == 0) return handled;
    // All six values at 0 mean that the motion has stopped; only with autoRegen on does that end
    // the hold.
    const bool autoRegenStop = app.current->autoRegen && zero;
    if (app.holdKind == 1) {
        ApplyMotionToView(sample, *context);
        if (autoRegenStop) {
            // A motion that follows within the 20 ms shows that the stop was only a brief one, and
            // the hold stays open.
            Sleep(20);
            MSG next;
            if (!TakeQueuedMotion(msg.hwnd, &next)) EndModelHold(1, context);
        }
    } else if (app.holdKind == 2) {
        ApplyPaperSpaceMotion(sample, context);
        if (autoRegenStop) EndPaperHold(1, context);
    }
    return handled;
}

}  // namespace acadkvo
