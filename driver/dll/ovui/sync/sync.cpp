// Settings sync with the application in front: commands, gets and sets of every item,
// and the packets that tell the application what the user changed.
#define STRSAFE_NO_DEPRECATE
#include <math.h>
#include <string.h>
#include <strsafe.h>
#include "sync.h"
#include "functions.h"
#include "uiprompt.h"
#include "hvtsrvres.h"
#include "zisyncsize.h"

namespace {

// The parts a packet reaches.
struct Link {
    // The three references are borrowed. Each public method builds a Link on its stack for one
    // call, so nothing may keep it after the call returns.
    OvModel& model;
    OvServerLink& server;
    OvSyncHost& host;
};

const uint32_t kLogSync = 0x10;
const uint32_t kAxisFilterShift = 5;   // filter bits 5..10: Tx..Rz on
const int32_t kHashFromServer = -1;    // the server stamps the target's hash
// Indexed by item code minus ZI_SYNC_ITEM_SCALE_OVERALL, so this table and the tags below must
// keep the order of the item codes.
const wchar_t* const kScaleNames[7] = {L"ZI_SYNC_ITEM_SCALE_OVERALL", L"ZI_SYNC_ITEM_SCALE_TX", L"ZI_SYNC_ITEM_SCALE_TY",
                                       L"ZI_SYNC_ITEM_SCALE_TZ", L"ZI_SYNC_ITEM_SCALE_RX", L"ZI_SYNC_ITEM_SCALE_RY",
                                       L"ZI_SYNC_ITEM_SCALE_RZ"};
const wchar_t* const kScaleTags[7] = {L"SSO", L"STX", L"STY", L"STZ", L"SRX", L"SRY", L"SRZ"};
// The row is the filter code minus 1. A get reads the first column only, while a set writes both,
// which keeps the two boxes of a filter alike.
const int kFilterChecks[3][2] = {{OV_CHECK_TRANSLATIONS, OV_CHECK_SMALL_TRANSLATIONS},
                                 {OV_CHECK_ROTATIONS, OV_CHECK_SMALL_ROTATIONS},
                                 {OV_CHECK_DOMINANT, OV_CHECK_SMALL_DOMINANT}};
// Starts at Tx, so a scale item's place here is one less than its place in the name table, which
// begins with the overall scale.
const int kAxisSliders[TL_AXES] = {OV_SLIDER_TX, OV_SLIDER_TY, OV_SLIDER_TZ, OV_SLIDER_RX, OV_SLIDER_RY, OV_SLIDER_RZ};

// A diagnostic line of the sync traffic (the log's sync level).
template <typename... Args>
void Trace(const Link& app, const wchar_t* format, Args... args) {
    app.server.Trace(kLogSync, format, args...);
}

// A line of the plain log; `debugger` also writes it to the debugger output.
void Note(Link& app, bool debugger, const wchar_t* format, ...) {
    // A longer line is cut to 511 characters and still terminated.
    wchar_t line[512];
    va_list args;
    va_start(args, format);
    StringCchVPrintfW(line, ARRAYSIZE(line), format, args);
    va_end(args);
    if (debugger) OutputDebugStringW(line);
    app.server.Log(line);
}

TlConfig* Config(const Link& app) { return app.model.Config().Get(); }

// The gate for filter, axes, orientation, scale and assignment packets. It is false without a
// configuration, so code behind it may use Config(app) directly.
bool Synced(const Link& app) { return Config(app) && Config(app)->appControlsButtons; }
// Must hold before a per-device array of the configuration is indexed with DeviceRow().
bool RowValid(const Link& app) { return Config(app) && app.model.DeviceRow() >= 0 && app.model.DeviceRow() < TL_ROWS; }

// Clears only `size` bytes, so data has to be written after this call and must stay within the
// size. The size includes 16 bytes of header: 20 holds one data word, 24 two and 40 the six axes.
void Header(ZiSyncPacket* p, uint32_t size, int32_t hash, uint32_t op, uint32_t item) {
    memset(p, 0, size);
    p->size = size;
    p->hashCode = hash;
    p->opCode = op;
    p->itemCode = item;
}

int32_t Send(Link& app, ZiSyncPacket* p) {
    if (!app.server.tableReceived || !app.server.table.OvCtlSendSync) return HVT_FAILED;   // dropped
    return app.server.table.OvCtlSendSync(p);
}

// An answer: sent (reply length null) or copied over the request when it fits.
HvtErrorCode Answer(Link& app, const ZiSyncPacket* answer, ZiSyncPacket* request, uint32_t* replyLength) {
    if (!replyLength) {
        // The outcome of the send is not passed on: the getter returns HVT_OK even if the packet
        // was dropped.
        Send(app, const_cast<ZiSyncPacket*>(answer));
        return HVT_OK;
    }
    // A short buffer leaves the request untouched, so the caller can repeat it with the length
    // returned. An orientation answer of 40 bytes does not fit in 24, for example, and 40 is
    // reported.
    if (*replyLength < answer->size) {
        *replyLength = answer->size;
        return HVT_BUFFER_TOO_SMALL;
    }
    memmove(request, answer, answer->size);
    *replyLength = answer->size;
    return HVT_OK;
}

// A button number of a packet that the button map of the device has.
bool ButtonValid(const Link& app, int32_t n) {
    // The number is checked before it is translated, and the panel button that results is checked
    // again, since the device type may have no button for it.
    if (n < 1 || n > TL_BUTTONS) return false;
    int p = OvApplicationToPanelButton(app.model.Device().type, n);
    return p >= 1 && p <= TL_BUTTONS;
}

// The filter must be 1 to 3, as it indexes the table without a check; the get handler tests it
// first.
int FilterState(Link& app, int filter) { return app.model.Check(kFilterChecks[filter - 1][0]); }

// Moves the six axis bits down so that Tx is bit 0. Filter bits 0xE0 give 0x7, the three
// translations, and 0x7E0 gives 0x3F, all six axes. Without a configuration all axes read as off.
uint32_t AxesState(const Link& app) { return Config(app) ? (Config(app)->filterBits >> kAxisFilterShift) & 0x3Fu : 0; }

// What the layer tells the application of its filters and axes.
void SendFilterState(Link& app, int filter, int state) {
    if (!Synced(app)) return;
    ZiSyncPacket p;
    Header(&p, 24, kHashFromServer, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FILTER);
    p.data.words[0] = filter;
    p.data.words[1] = state;
    Send(app, &p);
}

// Takes the bits from the configuration at the moment of the call, so a change has to be stored
// there first.
void SendAxes(Link& app) {
    if (!Synced(app)) return;
    ZiSyncPacket p;
    Header(&p, 20, kHashFromServer, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_AXES_STATE);
    p.data.words[0] = (int32_t)AxesState(app);
    Send(app, &p);
}

// Writes each axis as a signed number counted from 1, because a source of 0 could not carry a
// sign: source 2 negated becomes -3. Without a valid device row the result is the plain order 1 to
// 6.
void OrientationWords(const Link& app, int32_t* a) {
    const TlAxisMap* map = RowValid(app) ? Config(app)->currentAxisMap[app.model.DeviceRow()] : nullptr;
    for (int k = 0; k < TL_AXES; ++k) a[k] = map ? ((int32_t)map->source[k] + 1) * (map->negate[k] ? -1 : 1) : k + 1;
}

// The user sensitivity element of a scale item (overall, then Tx..Rz by output position).
float* ScaleSlot(Link& app, int item) {
    // Null tells the caller that there is no device row to read or write. Otherwise the pointer
    // leads into the configuration itself, so a write through it changes the user's setting.
    if (!RowValid(app)) return nullptr;
    float* sens = Config(app)->sensBegUser[app.model.DeviceRow()];
    // The overall value is the last element of the row. An axis item goes through the axis map, so
    // its element need not stand at the item's own offset.
    return item == ZI_SYNC_ITEM_SCALE_OVERALL ? &sens[TL_SENS_VALUES - 1]
                                               : &sens[app.model.GetAxisMapPosition(item - ZI_SYNC_ITEM_SCALE_TX)];
}

HvtErrorCode Scale(Link& app, int item, ZiSyncPacket* request, uint32_t* replyLength) {
    float* slot = ScaleSlot(app, item);
    // No answer is made in this case: the request buffer and *replyLength stay as they were, and
    // the caller still gets HVT_OK.
    if (!Synced(app) || !slot) return HVT_OK;
    ZiSyncPacket answer;
    Header(&answer, 20, request ? request->hashCode : 0, ZI_SYNC_OP_SET, (uint32_t)item);
    answer.data.values[0] = *slot;
    return Answer(app, &answer, request, replyLength);
}

// Serves a get as well as a packet that the layer starts. Only the second passes `sent`, which
// receives the result of the send. There is no test for settings sync here, so the count goes out
// for other applications too.
HvtErrorCode NumberOfFunctions(Link& app, ZiSyncPacket* request, uint32_t* replyLength, int32_t* sent) {
    ZiSyncPacket answer;
    Header(&answer, 20, request ? request->hashCode : kHashFromServer, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS);
    answer.data.words[0] = app.model.CountSyncFunctions();
    if (!replyLength && sent) {
        *sent = Send(app, &answer);
        return HVT_OK;
    }
    return Answer(app, &answer, request, replyLength);
}

HvtErrorCode FunctionAnswer(Link& app, ZiSyncPacket* p, uint32_t* replyLength) {
    int32_t i = p->data.words[0];
    // Sync indexes count from 1, so 0 is refused, and so is anything above the count.
    if (i < 1 || i > app.model.CountSyncFunctions()) {
        Note(app, false, L"COvuiApp::HandleSyncGet:ZI_SYNC_ITEM_FUNCTION index too large\n");
        return HVT_INVALID_ARGUMENT;
    }
    // The sign picks the list and the size counts from 1: 3 means buttonNumbers[2], and -2 means
    // macros[1]. 0 means that the index was not found.
    int k = app.model.SyncIndexToListIndex(i);
    int32_t n;
    const wchar_t* label;
    if (k > 0) {
        n = Config(app)->buttonNumbers[k - 1].number;
        label = Config(app)->buttonNumbers[k - 1].label;
    } else if (k < 0) {
        // A macro has no function number, so its negative index is sent in that place.
        n = k;
        label = Config(app)->macros[-k - 1].label;
    } else {
        OutputDebugStringW(L"COvuiApp::HandleSyncGet: error getting array index from sfindex\n");
        return HVT_OK;
    }
    // Bounded, so a label that fills its field without a terminator is not read past the end.
    size_t length = wcsnlen(label, TL_NAME - 1);
    ZiSyncPacket answer;
    // The 28 bytes are 16 of header, two data words and 4 bytes behind the text, which the header
    // call has zeroed and which end the string. A label of 5 characters gives 38 bytes.
    Header(&answer, (uint32_t)(28 + 2 * length), p->hashCode, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FUNCTION);
    answer.data.words[0] = i;
    answer.data.words[1] = n;
    memcpy(&answer.data.words[2], label, length * sizeof(wchar_t));
    return Answer(app, &answer, p, replyLength);
}

HvtErrorCode HandleGet(Link& app, ZiSyncPacket* p, uint32_t* replyLength) {
    // Built apart from the request, because `d` points into the request and a reply by buffer is
    // copied over it. An answer is a set packet of the same item with the request's hash.
    ZiSyncPacket answer;
    const int32_t* d = p->data.words;
    switch (p->itemCode) {
    case ZI_SYNC_ITEM_VERSION:
        Trace(app, L"OvUi:HandleSyncGet: rec'd ZI_SYNC_ITEM_VERSION request\n");
        Header(&answer, 24, p->hashCode, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_VERSION);
        // The second data word stays 0 from the clearing in Header.
        answer.data.words[0] = 1;
        return Answer(app, &answer, p, replyLength);
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS:
        Trace(app, L"OvUi:HandleSyncGet: rec'd ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS request\n");
        return NumberOfFunctions(app, p, replyLength, nullptr);
    case ZI_SYNC_ITEM_FUNCTION:
        Trace(app, L"OvUi:HandleSyncGet: rec'd ZI_SYNC_ITEM_FUNCTION request for index %d\n", d[0]);
        return FunctionAnswer(app, p, replyLength);
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
        Trace(app, L"OvUi:HandleSyncGet: rec'd ZI_SYNC_ITEM_BUTTON_ASSIGNMENT request for button %d\n", d[0]);
        // Refused before the model is asked, so only buttons that the device's map has get that
        // far.
        if (!ButtonValid(app, d[0])) return HVT_INVALID_ARGUMENT;
        Header(&answer, 24, p->hashCode, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT);
        answer.data.words[0] = d[0];
        answer.data.words[1] = app.model.GetSyncButtonAssignment(d[0]);
        return Answer(app, &answer, p, replyLength);
    case ZI_SYNC_ITEM_BUTTON_NAME:
        Note(app, true, L"OvUi:HandleSyncGet: get item: ZI_SYNC_ITEM_BUTTON_NAME -- should never happen\n");
        return HVT_OK;
    case ZI_SYNC_ITEM_AXIS_LABEL:
        Note(app, true, L"OvUi:HandleSyncGet: get item: ZI_SYNC_ITEM_AXIS_LABEL - nop\n");
        return HVT_OK;
    case ZI_SYNC_ITEM_ORIENTATION:
        Trace(app, L"OvUi:HandleSyncGet: rec'd ZI_SYNC_ITEM_ORIENTATION request\n");
        Header(&answer, 40, p->hashCode, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_ORIENTATION);
        // Has to follow Header, which would clear the six words again.
        OrientationWords(app, answer.data.words);
        return Answer(app, &answer, p, replyLength);
    case ZI_SYNC_ITEM_FILTER: {
        static const wchar_t* const names[3] = {L"TRANSLATIONS request \n", L"ROTATIONS request \n", L"DOMINANT request\n"};
        // This also guards the lookups in `names` and in the filter check table, both indexed by
        // the code minus 1.
        if (d[0] < ZI_SYNC_FILTER_TRANSLATIONS || d[0] > ZI_SYNC_FILTER_DOMINANT) {
            Trace(app, L"COvuiApp::HandleSyncGet: Invalid Filter: = %d\n", d[0]);
            return HVT_INVALID_ARGUMENT;
        }
        Trace(app, L"OvUi:HandleSyncGet: rec'd ZI_SYNC_ITEM_FILTER.ZI_SYNC_FILTER_%s", names[d[0] - 1]);
        Header(&answer, 24, p->hashCode, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FILTER);
        answer.data.words[0] = d[0];
        answer.data.words[1] = FilterState(app, d[0]);
        return Answer(app, &answer, p, replyLength);
    }
    case ZI_SYNC_ITEM_AXES_STATE:
        Trace(app, L"OvUi:HandleSyncGet: rec'd ZI_SYNC_ITEM_AXES_STATE request \n");
        Header(&answer, 20, p->hashCode, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_AXES_STATE);
        answer.data.words[0] = (int32_t)AxesState(app);
        return Answer(app, &answer, p, replyLength);
    default:
        // The seven scale items have consecutive codes, so the range test keeps the name index
        // between 0 and 6.
        if (p->itemCode >= ZI_SYNC_ITEM_SCALE_OVERALL && p->itemCode <= ZI_SYNC_ITEM_SCALE_RZ) {
            Trace(app, L"OvUi:HandleSyncGet: rec'd %s request \n", kScaleNames[p->itemCode - ZI_SYNC_ITEM_SCALE_OVERALL]);
            return Scale(app, (int)p->itemCode, p, replyLength);
        }
        // An unknown item is logged and gets HVT_OK but no reply packet, unlike an invalid index
        // or button, which gets an error.
        Note(app, false, L"ovui:COvuiApp:HandleSyncGet:: Unhandled itemCode: %d\n", (int)p->itemCode);
        return HVT_OK;
    }
}

// The step nearest to v (the lower one on a tie).
int NearestStep(const float* steps, float v) {
    int best = 0;
    float bestDiff = (float)fabs((double)steps[0] - (double)v);
    for (int i = 1; i < TL_SPEED_STEPS; ++i) {
        float diff = (float)fabs((double)steps[i] - (double)v);
        // The strict comparison keeps the earlier step on a tie: with steps 1.0 and 2.0, a value
        // of 1.5 stays at 1.0. A NaN never compares as smaller, so it ends at step 0.
        if (diff < bestDiff) best = i, bestDiff = diff;
    }
    return best;
}

// The value is not stored as sent but snapped to the nearest speed step, so a later get may return
// a different number. Values beyond the table are logged and then take its first or last step.
void SetScale(Link& app, int item, float v) {
    int k = item - ZI_SYNC_ITEM_SCALE_OVERALL;
    const wchar_t* name = kScaleNames[k];
    Trace(app, L"Ovui:HandleSyncSet item: %s, new val=%f\n", name, (double)v);
    const float* steps = app.model.Speeds();
    // Both tests rely on the speed table rising from its first to its last entry.
    if (v < steps[0])
        Note(app, true, L"Ovui:HandleSyncSet item: %s, %s.v too low\n", name, kScaleTags[k]);
    else if (v > steps[TL_SPEED_STEPS - 1])
        Note(app, false, L"Ovui:HandleSyncSet item: %s, %s.v too high (%f), max=%f\n", name, kScaleTags[k], (double)v,
             (double)steps[TL_SPEED_STEPS - 1]);
    int step = NearestStep(steps, v);
    float* slot = ScaleSlot(app, item);
    // Without a valid device row nothing is stored, but the sliders below are still moved.
    if (slot) *slot = steps[step];
    if (item == ZI_SYNC_ITEM_SCALE_OVERALL) {
        app.model.SetSliderPosition(OV_SLIDER_SPEED, step);
        app.model.SetSliderPosition(OV_SLIDER_SMALL_SPEED, step);
    } else {
        // The slider follows the item's own axis, while the stored value went to the element that
        // the axis map gives.
        app.model.SetSliderPosition(kAxisSliders[k - 1], step);
    }
}

// The function-list label of button n's own application-button function.
void SetButtonName(Link& app, int32_t n, const wchar_t* name) {
    // Application buttons are numbered in two runs of functions: button 11 is function 11, while
    // button 12 is function 34. A negative index means that the list lacks the function, and then
    // no label changes.
    int index = app.model.FindFunctionListIndex(n <= 11 ? n : n + 22);
    // A name too long for the field is cut to TL_NAME - 1 characters. The configuration is not
    // tested here; the caller has done so.
    if (index >= 0) StringCchCopyW(Config(app)->buttonNumbers[index].label, TL_NAME, name);
    Trace(app, L"Ovui:HandleSyncSet: ButtonName: %d is %s\n", n, name);
    app.model.RebuildOneButtonList(app.model.ButtonListOfApplicationButton(n));
}

HvtErrorCode HandleSet(Link& app, ZiSyncPacket* p) {
    const int32_t* d = p->data.words;
    // In the button name and info line items the text follows the first data word directly. The
    // other items do not use this pointer.
    const wchar_t* text = reinterpret_cast<const wchar_t*>(&d[1]);
    switch (p->itemCode) {
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
        Trace(app, L"Ovui:HandleSyncSet: Set ButtonAssignment: %d to %d\n", d[0], d[1]);
        // The assignment may be from -2 up to the number of sync functions: with 40 functions, -2
        // and 40 pass, while -3 and 41 are refused.
        if (!ButtonValid(app, d[0]) || d[1] < -2 || d[1] > app.model.CountSyncFunctions()) return HVT_INVALID_ARGUMENT;
        app.model.ChangeButtonAssignment(d[0], d[1]);
        return HVT_OK;
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT_ABSOLUTE:
        Trace(app, L"Ovui:HandleSyncSet: ButtonAssignmentAbsolute: %d to %d\n", d[0], d[1]);
        if (!ButtonValid(app, d[0])) return HVT_INVALID_ARGUMENT;
        app.model.ChangeButtonAssignmentAbsolute(d[0], d[1]);
        return HVT_OK;
    case ZI_SYNC_ITEM_BUTTON_NAME:
        if (!ButtonValid(app, d[0]) || !Config(app)) return HVT_INVALID_ARGUMENT;
        SetButtonName(app, d[0], text);
        return HVT_OK;
    case ZI_SYNC_ITEM_AXIS_LABEL:
        Trace(app, L"Ovui:HandleSyncSet item: ZI_SYNC_ITEM_AXIS_LABEL - nop\n");
        return HVT_OK;
    case ZI_SYNC_ITEM_ORIENTATION: {
        Trace(app, L"Ovui:HandleSyncSet item: ZI_SYNC_ITEM_ORIENTATION, axes= %d %d %d %d %d %d\n", d[0], d[1], d[2],
              d[3], d[4], d[5]);
        // All six words are checked before the first is stored, so a bad one cannot leave the map
        // half changed.
        for (int k = 0; k < TL_AXES; ++k)
            if (d[k] == 0 || d[k] < -TL_AXES || d[k] > TL_AXES) return HVT_INVALID_ARGUMENT;
        TlAxisMap* map = RowValid(app) ? Config(app)->currentAxisMap[app.model.DeviceRow()] : nullptr;
        if (!map) return HVT_OK;
        for (int k = 0; k < TL_AXES; ++k) {
            // The reverse of OrientationWords: -3 is stored as source 2 with negate 1, and a get
            // then returns -3 again.
            map->source[k] = (uint8_t)(abs(d[k]) - 1);
            map->negate[k] = d[k] < 0 ? 1 : 0;
        }
        return HVT_OK;
    }
    case ZI_SYNC_ITEM_FILTER: {
        static const wchar_t* const names[3] = {L"TRANSLATIONS", L"ROTATIONS", L"DOMINANT"};
        if (d[0] < ZI_SYNC_FILTER_TRANSLATIONS || d[0] > ZI_SYNC_FILTER_DOMINANT) return HVT_INVALID_ARGUMENT;
        Trace(app, L"Ovui:HandleSyncSet item: ZI_SYNC_ITEM_FILTER.ZI_SYNC_FILTER_%s, value=%d\n", names[d[0] - 1], d[1]);
        // Both boxes are set before the change is applied, because the Apply calls below are not
        // given the requested state.
        for (int id : kFilterChecks[d[0] - 1]) app.model.SetCheck(id, d[1]);
        // Applied as the large form applies its box; the application hears the result,
        // the device shows it.
        const bool dominant = d[0] == ZI_SYNC_FILTER_DOMINANT, translations = d[0] == ZI_SYNC_FILTER_TRANSLATIONS;
        OvFilterChange change = dominant ? app.model.ApplyDominant(false) : app.model.ApplyFilterGroup(translations, false);
        if (change.turnedOn) app.host.BeepClick();
        // The application asked for one group only, so it has to be told separately when the other
        // one came on as well.
        if (change.otherGroupOn) SendFilterState(app, translations ? ZI_SYNC_FILTER_ROTATIONS : ZI_SYNC_FILTER_TRANSLATIONS, 1);
        app.host.ShowDeviceFilterState(change.deviceState);
        if (!dominant) SendAxes(app);   // a group change ends a single-axis mode
        // Sends the state that resulted, which may differ from the value requested in d[1].
        SendFilterState(app, d[0], change.state);
        return HVT_OK;
    }
    case ZI_SYNC_ITEM_AXES_STATE: {
        static const int checks[TL_AXES] = {OV_CHECK_TX, OV_CHECK_TY, OV_CHECK_TZ, OV_CHECK_RX, OV_CHECK_RY, OV_CHECK_RZ};
        Trace(app, L"Ovui:HandleSyncSet item: ZI_SYNC_ITEM_AXES_STATE, state=0x%x\n", d[0]);
        // Bit 0 is Tx and bit 5 is Rz, as in AxesState: 0x7 checks the three translations and
        // clears the three rotations. Higher bits are ignored.
        for (int a = 0; a < TL_AXES; ++a) app.model.SetCheck(checks[a], (d[0] >> a) & 1);
        // Must come after the loop: the call is given no state of its own, so the checks have to
        // be in place first.
        app.host.GuiChecksToConfig();
        return HVT_OK;
    }
    case ZI_SYNC_ITEM_INFO_LINE:
        Trace(app, L"Ovui:HandleSyncSet item: ZI_SYNC_ITEM_INFO_LINE, duration=%d, string=%s\n", d[0], text);
        app.host.Services().ShowDeviceText(d[0], text);
        return HVT_OK;
    default:
        if (p->itemCode >= ZI_SYNC_ITEM_SCALE_OVERALL && p->itemCode <= ZI_SYNC_ITEM_SCALE_RZ) {
            // Scale items carry a float, read through the `values` view of the data instead of the
            // integer words.
            SetScale(app, (int)p->itemCode, p->data.values[0]);
            return HVT_OK;
        }
        Note(app, false, L"COvuiApp:HandleSyncGet:: Unhandled itemCode: %d\n", (int)p->itemCode);
        return HVT_OK;
    }
}

// Tests the table itself instead of leaving that to Send, so that a missing connection is logged
// and not dropped silently.
void QueryApp(Link& app) {
    if (!app.server.tableReceived || !app.server.table.OvCtlSendSync) {
        app.server.Log(L"ovui:QueryAppForGuiSync: ERROR: pfnOvCtlSendSync == \n");
        return;
    }
    ZiSyncPacket p;
    // The query has no data, so the packet is the 16-byte header alone.
    Header(&p, 16, kHashFromServer, ZI_SYNC_OP_COMMAND, ZI_SYNC_ITEM_QUERY);
    Trace(app, L"ovui:QueryAppForGuiSync: Calling OvCtlSendSync\n");
    app.server.table.OvCtlSendSync(&p);
}

// A query from the application is answered with a query back, and only if it takes part in
// settings sync. Items other than the two handled here are ignored without a log line.
void HandleCommand(Link& app, const ZiSyncPacket* p) {
    if (p->itemCode == ZI_SYNC_ITEM_QUERY) {
        Trace(app, L"OvUi:HandleSyncCommand: rec'd ZI_SYNC_ITEM_QUERY\n");
        if (Synced(app)) QueryApp(app);
        else Trace(app, L"OvUi:HandleSyncCommand: ZI_SYNC_ITEM_QUERY rejected.  APP_CONTROLS_BUTTONS==FALSE\n");
    } else if (p->itemCode == ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION) {
        Trace(app, L"OvUi:HandleSyncCommand: rec'd ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION, function=%d\n",
              p->data.words[0]);
        app.host.InvokeAbsoluteFunction(p->data.words[0]);
    }
}

}  // namespace

OvSync::OvSync(OvModel& model, OvServerLink& server, OvSyncHost& host) : model_(model), server_(server), host_(host) {}

HvtErrorCode OvSync::HandlePacket(ZiSyncPacket* p, uint32_t* replyLength) {
    Link app{model_, server_, host_};
    if (!p) return HVT_INVALID_ARGUMENT;
    // Has to come before the handlers, since they read the data words without looking at the
    // packet's size.
    if (!ZiSyncWellFormed(p)) {
        Note(app, false, L"OvUi: sync packet refused: size %u does not hold item %u\n", p->size, p->itemCode);
        return HVT_INVALID_ARGUMENT;
    }
    switch (p->opCode) {
    case ZI_SYNC_OP_COMMAND:
        // With a reply buffer a command is not carried out, yet the result is still HVT_OK. Sets
        // follow the same rule below; only a get makes use of the buffer.
        if (!replyLength) HandleCommand(app, p);
        return HVT_OK;
    case ZI_SYNC_OP_GET:
        return HandleGet(app, p, replyLength);
    case ZI_SYNC_OP_SET:
        if (replyLength) return HVT_OK;
        return HandleSet(app, p);
    default:
        return HVT_OK;
    }
}

// The body needs the leading :: because the plain name would find this method and not the function
// in the unnamed namespace.
void OvSync::QueryApp() {
    Link app{model_, server_, host_};
    ::QueryApp(app);
}

void OvSync::SendFilter(int filter, int state) {
    Link app{model_, server_, host_};
    SendFilterState(app, filter, state);
}

void OvSync::SendAxesState() {
    Link app{model_, server_, host_};
    SendAxes(app);
}

// Reads the assignment from the model, so it is to be called after the change. `n` is a button
// number as the application counts them, not a panel button.
void OvSync::SendButtonAssignment(int n) {
    Link app{model_, server_, host_};
    if (!Synced(app)) return;
    ZiSyncPacket p;
    Header(&p, 24, kHashFromServer, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT);
    p.data.words[0] = n;
    p.data.words[1] = app.model.GetSyncButtonAssignment(n);
    Send(app, &p);
}

// Sends the map as it stands, in the same signed form that an orientation get returns.
void OvSync::SendOrientation() {
    Link app{model_, server_, host_};
    if (!Synced(app)) return;
    ZiSyncPacket p;
    Header(&p, 40, kHashFromServer, ZI_SYNC_OP_SET, ZI_SYNC_ITEM_ORIENTATION);
    OrientationWords(app, p.data.words);
    Send(app, &p);
}

void OvSync::SendScale(int item) {
    Link app{model_, server_, host_};
    // Both pointers are null, as there is no request to answer, so the value goes out through the
    // server. Codes outside the scale range are dropped here because ScaleSlot does not check
    // them.
    if (item >= ZI_SYNC_ITEM_SCALE_OVERALL && item <= ZI_SYNC_ITEM_SCALE_RZ) Scale(app, item, nullptr, nullptr);
}

int OvSync::SendNumberOfFunctions() {
    Link app{model_, server_, host_};
    // Starts as a failure and is overwritten with the result of the send, which is again
    // HVT_FAILED if the server's table has not arrived.
    int32_t sent = HVT_FAILED;
    NumberOfFunctions(app, nullptr, nullptr, &sent);
    return sent;
}
