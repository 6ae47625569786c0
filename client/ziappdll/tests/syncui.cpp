// A UI layer for the client library's tests: events pass unchanged with their pressed and
// released button masks filled; settings-sync packets of the current application are
// answered from a small set of values that sets change, and recorded ("syncui: ...").
#include <string.h>
#include "fakecommon.h"

namespace {

// Keeps a small settings store in global variables and lets packets write it and read it back.
// OvUiInit must run first, because it supplies the function table through which packet hashes are
// checked; until then packets are refused. OvUiHandleSyncPacket applies sets and answers a query
// with another query, while OvUiHandleSyncPacketReply turns a get into its answer inside the
// caller's buffer. Events take a separate path through OvUiFilter, which derives button changes
// from the previous button mask.
const OvCtlFunctionTable* g_table;
uint32_t g_lastButtons;
// Filters are numbered from 1, so slot 0 is padding that lets the number serve directly as the
// index.
int32_t g_filters[4] = {0, 1, 1, 0};
int32_t g_axes = 0x3F;
int32_t g_orientation[6] = {1, 2, 3, 4, 5, 6};
// Slots 1 to 32 belong to buttons. They start at zero, which is also the answer for a button that
// was never assigned.
int32_t g_assignments[33];
// Indexed by item code minus ZI_SYNC_ITEM_SCALE_OVERALL, which relies on the scale item codes
// being consecutive.
float g_scales[7] = {1, 1, 1, 1, 1, 1, 1};

void Record(const std::wstring& text) { fake::Record(L"syncui", text); }

// Only the low 16 bits take part, so a sign-extended hash compares the same as a plain one.
// Without a table or its check function the answer is no.
bool HashAccepted(const ZiSyncPacket* p) {
    return g_table && g_table->OvCtlCheckSyncHash && g_table->OvCtlCheckSyncHash((uint16_t)(p->hashCode & 0xFFFF));
}

// Builds the answer {size, hash, set, item, words...} in the caller's packet.
HvtErrorCode Answer(ZiSyncPacket* p, uint32_t* length, const int32_t* words, int n, const wchar_t* text = nullptr) {
    // For function 3 there are two words, 8 bytes, and the text "Function 3", 11 characters with
    // its terminator or 22 bytes, so the size is the header plus 30.
    uint32_t size = ZI_SYNC_HEADER_BYTES + 4 * n + (text ? (uint32_t)(wcslen(text) + 1) * 2 : 0);
    if (*length < size) {
        *length = size;
        // The caller learns the needed size through length, and the packet is still untouched, so
        // the same question can be repeated with a larger buffer.
        return HVT_BUFFER_TOO_SMALL;
    }
    p->size = size;
    // Changing the operation from get to set marks the packet as an answer. Hash and item code
    // stay as they came in the question.
    p->opCode = ZI_SYNC_OP_SET;
    memcpy(p->data.words, words, 4 * n);
    if (text) memcpy(p->data.bytes + 4 * n, text, (wcslen(text) + 1) * 2);
    *length = size;
    return HVT_OK;
}

}  // namespace

extern "C" {

void OVAPI OvUiGetInfo(wchar_t* name) {
    if (name) wcsncpy(name, L"Sync test UI", OV_UI_NAME_CHARS - 1);
}

HvtErrorCode OVAPI OvUiInit(const OvCtlFunctionTable* table, const OvDriverVersion*, const wchar_t* const*, uint32_t*) {
    // The pointer is kept, not the contents, so the table must outlive the packets handled here.
    g_table = table;
    return 0;
}

HvtErrorCode OVAPI OvUiFilter(ZiHvtEvent* e) {
    ZiMotionData& m = e->u.motion;
    if (e->type == ZI_EVENT_BUTTON || e->type == ZI_EVENT_MOTION || e->type == ZI_EVENT_ZERO) {
        m.buttonsLast = g_lastButtons;
        // With last mask 1 and current mask 3, pressed is 2 and released is 0; going from 1 to 0
        // gives pressed 0 and released 1. The stored mask may be replaced only after both are
        // computed.
        m.buttonsPressed = m.buttonsCurrent & ~g_lastButtons;
        m.buttonsReleased = g_lastButtons & ~m.buttonsCurrent;
        g_lastButtons = m.buttonsCurrent;
    }
    return 0;
}

HvtErrorCode OVAPI OvUiSetMode(int32_t mode) {
    Record(fake::Format(L"mode %d", mode));
    return 0;
}

HvtErrorCode OVAPI OvUiServiceRequest(MSG*) { return 0; }
uint32_t OVAPI OvUiIsForeground(void) { return 0; }
HvtErrorCode OVAPI OvUiSetAppHdl(const OvAppHdl*) { return 0; }
HvtErrorCode OVAPI OvUiCloseAppHdl(const OvAppHdl*) {
    Record(L"close");
    return 0;
}
void OVAPI OvUiTerm(void) {}
HvtErrorCode OVAPI OvUiOutOfBand(ZiHvtEvent*) { return 0; }
HvtErrorCode OVAPI OvUiCheckForConfig(const wchar_t*, wchar_t*) { return HVT_NOT_FOUND; }
HvtErrorCode OVAPI OvUiGetConfigProtocol(const wchar_t*, int32_t*) { return HVT_NOT_FOUND; }
HvtErrorCode OVAPI OvUiGetConfigProtocolEx(const wchar_t*, int32_t*) { return HVT_NOT_FOUND; }
HvtErrorCode OVAPI OvUiGetConfigInt32Value(const OvAppHdl*, const wchar_t*, int32_t*) { return HVT_INVALID_ARGUMENT; }
HvtErrorCode OVAPI OvUiMatchConfigProtocol(const wchar_t*, int32_t, wchar_t*, int32_t) { return HVT_NOT_FOUND; }

HvtErrorCode OVAPI OvUiHandleSyncPacket(ZiSyncPacket* p) {
    if (!p) return HVT_INVALID_ARGUMENT;
    if (!HashAccepted(p)) {
        Record(L"refused hash");
        return HVT_BAD_SYNC_HASH;
    }
    const int32_t* w = p->data.words;
    // The size is tested first because the subtraction is unsigned and would wrap for a packet
    // shorter than its header. The division drops a partial word: 10 bytes of data count as 2
    // words.
    const int words = p->size >= ZI_SYNC_HEADER_BYTES ? (int)(p->size - ZI_SYNC_HEADER_BYTES) / 4 : 0;
    Record(fake::Format(L"packet op %u item %u words %d", p->opCode, p->itemCode, words));
    // g_table needs no null test here, since HashAccepted has already required it. The answer is a
    // bare header without data words.
    if (p->opCode == ZI_SYNC_OP_COMMAND && p->itemCode == ZI_SYNC_ITEM_QUERY && g_table->OvCtlSendSync) {
        ZiSyncPacket answer = {};
        answer.size = ZI_SYNC_HEADER_BYTES;
        answer.hashCode = -1;
        answer.opCode = ZI_SYNC_OP_COMMAND;
        answer.itemCode = ZI_SYNC_ITEM_QUERY;
        Record(fake::Format(L"query answered %d", g_table->OvCtlSendSync(&answer)));
    }
    if (p->opCode != ZI_SYNC_OP_SET) return 0;
    switch (p->itemCode) {
    case ZI_SYNC_ITEM_FILTER:
        // A set with too few words or a filter outside 1 to 3 is ignored, and the function still
        // returns 0.
        if (words >= 2 && w[0] >= 1 && w[0] <= 3) g_filters[w[0]] = w[1];
        break;
    case ZI_SYNC_ITEM_AXES_STATE:
        if (words >= 1) g_axes = w[0];
        break;
    case ZI_SYNC_ITEM_ORIENTATION:
        if (words >= 6) memcpy(g_orientation, w, sizeof g_orientation);
        break;
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
        if (words >= 2 && w[0] >= 1 && w[0] <= 32) g_assignments[w[0]] = w[1];
        break;
    case ZI_SYNC_ITEM_BUTTON_NAME:
        // The name follows the button number, which takes the first 4 bytes of the data.
        if (words >= 1) Record(fake::Format(L"button %d name %s", w[0], (const wchar_t*)(p->data.bytes + 4)));
        break;
    default:
        if (p->itemCode >= ZI_SYNC_ITEM_SCALE_OVERALL && p->itemCode <= ZI_SYNC_ITEM_SCALE_RZ && words >= 1)
            g_scales[p->itemCode - ZI_SYNC_ITEM_SCALE_OVERALL] = p->data.values[0];
        break;
    }
    return 0;
}

HvtErrorCode OVAPI OvUiHandleSyncPacketReply(ZiSyncPacket* p, uint32_t* length) {
    if (!p || !length) return HVT_INVALID_ARGUMENT;
    if (!HashAccepted(p)) {
        Record(L"refused hash");
        return HVT_BAD_SYNC_HASH;
    }
    if (p->opCode != ZI_SYNC_OP_GET) return 0;
    // A question without a data word counts as 0, which the function and filter cases reject as
    // out of range.
    const int32_t first = p->size >= ZI_SYNC_HEADER_BYTES + 4 ? p->data.words[0] : 0;
    Record(fake::Format(L"get item %u", p->itemCode));
    switch (p->itemCode) {
    case ZI_SYNC_ITEM_VERSION: {
        const int32_t v[2] = {1, 0};
        return Answer(p, length, v, 2);
    }
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS: {
        const int32_t v[1] = {7};
        return Answer(p, length, v, 1);
    }
    case ZI_SYNC_ITEM_FUNCTION: {
        if (first < 1 || first > 7) return HVT_INVALID_ARGUMENT;
        // Number 3 is answered with the words 3 and 103, so the position and the function's own
        // number can be told apart in a test.
        const int32_t v[2] = {first, 100 + first};
        std::wstring label = fake::Format(L"Function %d", first);
        return Answer(p, length, v, 2, label.c_str());
    }
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT: {
        // An unknown button yields 0 instead of an error, unlike an unknown filter or function.
        const int32_t v[2] = {first, first >= 1 && first <= 32 ? g_assignments[first] : 0};
        return Answer(p, length, v, 2);
    }
    case ZI_SYNC_ITEM_FILTER: {
        if (first < 1 || first > 3) return HVT_INVALID_ARGUMENT;
        const int32_t v[2] = {first, g_filters[first]};
        return Answer(p, length, v, 2);
    }
    case ZI_SYNC_ITEM_AXES_STATE:
        return Answer(p, length, &g_axes, 1);
    case ZI_SYNC_ITEM_ORIENTATION:
        return Answer(p, length, g_orientation, 6);
    default:
        if (p->itemCode >= ZI_SYNC_ITEM_SCALE_OVERALL && p->itemCode <= ZI_SYNC_ITEM_SCALE_RZ) {
            int32_t v;
            // Copies the float's bits, because Answer sends plain words. A conversion would turn
            // 2.5 into 2.
            memcpy(&v, &g_scales[p->itemCode - ZI_SYNC_ITEM_SCALE_OVERALL], 4);
            return Answer(p, length, &v, 1);
        }
        // The operation is still get and length is not changed, which is how the asker can tell
        // that no value was supplied.
        return 0;   // nothing to say: the question goes back unchanged
    }
}

}  // extern "C"
