// Settings sync: gets travel as reply requests and come back as set packets of the UI
// layer; sets and commands are sent without waiting. Every packet carries the hash of
// this process's executable name, which the driver checks against the current target.
#include <string.h>
#include "zilib.h"

using namespace zilib;

namespace {

// Builds settings packets, sends them to the driver and unpacks the packets that answer. A Packet
// grows in order, words first and a text last, while its size field counts the header and all data
// written; WithHandle sends exactly that many bytes behind the driver's handle. Setters go through
// SendSet and getters through Get, which checks the answer's item and size before GetWord,
// GetScale or CopyText takes values from it. A setter's success means that the driver took the
// request, not that it accepted the value.
struct Packet {
    ZiSyncPacket p;
    uint32_t words = 0;   // data words written so far
    Packet(uint32_t op, uint32_t item) {
        // Clears the header and the first 64 data bytes only; what lies beyond is sent only after
        // Word, Float or Text has written it.
        memset(&p, 0, ZI_SYNC_HEADER_BYTES + 64);
        p.size = ZI_SYNC_HEADER_BYTES;
        p.hashCode = OwnHashField();
        p.opCode = op;
        p.itemCode = item;
    }
    Packet& Word(int32_t v) {
        p.data.words[words++] = v;
        p.size += 4;
        return *this;
    }
    Packet& Float(float v) {
        // A float counts as one word, so it shares the counter with Word.
        p.data.values[words++] = v;
        p.size += 4;
        return *this;
    }
    // A UTF-16 text with its terminator after the words; false when it does not fit.
    bool Text(const wchar_t* text) {
        // The room is what the request can hold after the 4-byte handle and the packet so far. A
        // room of 10 characters takes 9 plus the terminator; "Fit" adds 8 bytes. The word counter
        // does not move, so nothing may be appended after a text.
        size_t room = (H80_DATA_BYTES - 4 - p.size) / sizeof(wchar_t);
        size_t n = wcsnlen(text, room);
        if (n >= room) return false;
        memcpy(p.data.bytes + words * 4, text, (n + 1) * sizeof(wchar_t));
        p.size += (uint32_t)((n + 1) * sizeof(wchar_t));
        return true;
    }
};

Request WithHandle(const Connection* c, const Packet& packet) {
    Request r;
    r.U32(c->hdl).Raw(&packet.p, packet.p.size);
    return r;
}

int32_t SendSet(ZiHandle handle, const Packet& packet) {
    Connection* c = Find(handle);
    if (!c) return HvtErrorVal;
    return Result(Send(MMapZiSyncPacket, WithHandle(c, packet), false, nullptr));
}

// Asks for one item; on success the answer packet (a set packet of that item) is in *answer.
int32_t Get(ZiHandle handle, uint32_t item, const int32_t* first, ZiSyncPacket* answer) {
    Connection* c = Find(handle);
    if (!c) return HvtErrorVal;
    Packet question(ZI_SYNC_OP_GET, item);
    if (first) question.Word(*first);
    Reply reply;
    int32_t rc = Send(MMapZiSyncPacketReply, WithHandle(c, question), true, &reply);
    if (rc != HVT_OK) return Result(rc);
    if (reply.code == H80_SHORT_REQUEST) return Result(HVT_INVALID_ARGUMENT);
    if (reply.code != H80_ANSWER_PRESENT || reply.data.size() < 4) return Result(HVT_DRIVER_NOT_RESPONDING);
    // Status 0 alone is not enough for success; the packet behind it is still checked.
    int32_t status = (int32_t)reply.U32(0);
    if (status != 0) return Result(status);
    // n is the length of the packet as it arrived, without the status word. The size field inside
    // the packet is held against it below, so a packet that claims more than arrived is refused.
    size_t n = reply.data.size() - 4;
    if (n < ZI_SYNC_HEADER_BYTES) return Result(HVT_FAILED);
    memset(answer, 0, sizeof *answer);
    memcpy(answer, reply.data.data() + 4, n);
    // Only a set packet of the item asked for answers the question; anything else (the
    // question sent back unanswered) means the driver has no value for it.
    if (answer->opCode != ZI_SYNC_OP_SET || answer->itemCode != item || answer->size > n) return Result(HVT_UNSUPPORTED);
    // HvtErrorVal is left alone on success, since callers still check the data and then set it.
    return HVT_OK;
}

int32_t DataWords(const ZiSyncPacket& p) {
    // The size test keeps the unsigned subtraction from wrapping. Leftover bytes are dropped: 10
    // bytes after the header count as 2 words.
    return p.size < ZI_SYNC_HEADER_BYTES ? 0 : (int32_t)((p.size - ZI_SYNC_HEADER_BYTES) / 4);
}

int32_t GetWord(ZiHandle handle, uint32_t item, const int32_t* first, int index, int32_t* out) {
    ZiSyncPacket answer;
    int32_t rc = Get(handle, item, first, &answer);
    if (rc != HVT_OK) return rc;
    // Index 1 needs at least two words; with fewer, *out keeps its old value.
    if (DataWords(answer) <= index) return Result(HVT_FAILED);
    *out = answer.data.words[index];
    return Result(HVT_OK);
}

int32_t GetScale(ZiHandle handle, uint32_t item, float* value) {
    if (!value) return Result(HVT_INVALID_ARGUMENT);
    ZiSyncPacket answer;
    int32_t rc = Get(handle, item, nullptr, &answer);
    if (rc != HVT_OK) return rc;
    if (DataWords(answer) < 1) return Result(HVT_FAILED);
    *value = answer.data.values[0];
    return Result(HVT_OK);
}

int32_t SetScale(ZiHandle handle, uint32_t item, float value) {
    Packet p(ZI_SYNC_OP_SET, item);
    p.Float(value);
    return SendSet(handle, p);
}

// A UTF-16 text of an answer, from byte offset `at` of its data, into a caller's buffer.
int32_t CopyText(const ZiSyncPacket& answer, size_t at, wchar_t* out, int32_t* length) {
    size_t bytes = answer.size - ZI_SYNC_HEADER_BYTES;
    // The text gets the bytes from `at` on: 20 data bytes with at = 8 leave 6 characters. When
    // nothing is left, chars is 0 and the result is an empty string.
    size_t chars = at < bytes ? (bytes - at) / sizeof(wchar_t) : 0;
    const wchar_t* text = (const wchar_t*)(answer.data.bytes + at);
    // The text need not be terminated in the packet; the search stops at chars.
    size_t n = wcsnlen(text, chars);
    // *length counts the terminator both ways. Six letters with *length 4 set it to 7 and leave
    // out untouched, so a caller can retry with a larger buffer.
    if ((int32_t)n + 1 > *length) {
        *length = (int32_t)n + 1;
        return Result(HVT_BUFFER_TOO_SMALL);
    }
    memcpy(out, text, n * sizeof(wchar_t));
    out[n] = 0;
    *length = (int32_t)n + 1;
    return Result(HVT_OK);
}

}  // namespace

extern "C" {

int32_t OVAPI ZiSyncSendQuery(ZiHandle handle) { return SendSet(handle, Packet(ZI_SYNC_OP_COMMAND, ZI_SYNC_ITEM_QUERY)); }

int32_t OVAPI ZiSyncGetVersion(ZiHandle handle, int32_t* major, int32_t* minor) {
    if (!major || !minor) return Result(HVT_INVALID_ARGUMENT);
    ZiSyncPacket answer;
    int32_t rc = Get(handle, ZI_SYNC_ITEM_VERSION, nullptr, &answer);
    if (rc != HVT_OK) return rc;
    if (DataWords(answer) < 2) return Result(HVT_FAILED);
    *major = answer.data.words[0];
    *minor = answer.data.words[1];
    return Result(HVT_OK);
}

int32_t OVAPI ZiSyncGetNumberOfFunctions(ZiHandle handle, int32_t* count) {
    if (!count) return Result(HVT_INVALID_ARGUMENT);
    return GetWord(handle, ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS, nullptr, 0, count);
}

int32_t OVAPI ZiSyncGetFunction(ZiHandle handle, int32_t index, int32_t* function, wchar_t* name, int32_t* length) {
    if (!name || !length || *length <= 0) return Result(HVT_INVALID_ARGUMENT);
    ZiSyncPacket answer;
    int32_t rc = Get(handle, ZI_SYNC_ITEM_FUNCTION, &index, &answer);
    if (rc != HVT_OK) return rc;
    // Word 0 is not used; word 1 is the function and the name starts at byte 8. The function is
    // stored before the copy, so it is valid even when the name does not fit.
    if (DataWords(answer) < 2) return Result(HVT_FAILED);
    if (function) *function = answer.data.words[1];
    return CopyText(answer, 8, name, length);
}

int32_t OVAPI ZiSyncGetButtonAssignment(ZiHandle handle, int32_t button, int32_t* index) {
    if (!index || button == 0) return Result(HVT_INVALID_ARGUMENT);
    return GetWord(handle, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, &button, 1, index);
}

int32_t OVAPI ZiSyncSetButtonAssignment(ZiHandle handle, int32_t button, int32_t index) {
    // Indexes -1 and -2 are let through and are the driver's to interpret; -3 is refused.
    if (button == 0 || index < -2) return Result(HVT_INVALID_ARGUMENT);
    Packet p(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT);
    p.Word(button).Word(index);
    return SendSet(handle, p);
}

int32_t OVAPI ZiSyncSetButtonAssignmentAbsolute(ZiHandle handle, int32_t button, int32_t function) {
    if (button == 0) return Result(HVT_INVALID_ARGUMENT);
    Packet p(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT_ABSOLUTE);
    p.Word(button).Word(function);
    return SendSet(handle, p);
}

int32_t OVAPI ZiSyncSetButtonName(ZiHandle handle, int32_t button, const wchar_t* name) {
    if (button == 0 || !name) return Result(HVT_INVALID_ARGUMENT);
    Packet p(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_BUTTON_NAME);
    // The button must be written first, because Text places itself after the words written so far.
    p.Word(button);
    if (!p.Text(name)) return Result(HVT_BUFFER_TOO_SMALL);
    return SendSet(handle, p);
}

int32_t OVAPI ZiSyncGetAxisLabel(ZiHandle handle, int32_t axis, wchar_t* label, int32_t* length) {
    if (axis < 1 || axis > 6 || !label || !length || *length <= 0) return Result(HVT_INVALID_ARGUMENT);
    ZiSyncPacket answer;
    int32_t rc = Get(handle, ZI_SYNC_ITEM_AXIS_LABEL, &axis, &answer);
    if (rc != HVT_OK) return rc;
    return CopyText(answer, 4, label, length);
}

int32_t OVAPI ZiSyncSetAxisLabel(ZiHandle handle, int32_t axis, const wchar_t* label) {
    if (axis < 1 || axis > 6 || !label) return Result(HVT_INVALID_ARGUMENT);
    Packet p(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_AXIS_LABEL);
    p.Word(axis);
    if (!p.Text(label)) return Result(HVT_BUFFER_TOO_SMALL);
    return SendSet(handle, p);
}

int32_t OVAPI ZiSyncGetFilter(ZiHandle handle, int32_t filter, int32_t* value) {
    if (filter < 1 || filter > 3 || !value) return Result(HVT_INVALID_ARGUMENT);
    // The filter's number is sent as the word of the question; its value is taken from word 1 of
    // the answer.
    return GetWord(handle, ZI_SYNC_ITEM_FILTER, &filter, 1, value);
}

int32_t OVAPI ZiSyncSetFilter(ZiHandle handle, int32_t filter, int32_t value) {
    if (filter < 1 || filter > 3 || value < 0 || value > 2) return Result(HVT_INVALID_ARGUMENT);
    Packet p(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FILTER);
    p.Word(filter).Word(value);
    return SendSet(handle, p);
}

int32_t OVAPI ZiSyncGetOrientation(ZiHandle handle, int32_t* axes) {
    if (!axes) return Result(HVT_INVALID_ARGUMENT);
    ZiSyncPacket answer;
    int32_t rc = Get(handle, ZI_SYNC_ITEM_ORIENTATION, nullptr, &answer);
    if (rc != HVT_OK) return rc;
    if (DataWords(answer) < 6) return Result(HVT_FAILED);
    memcpy(axes, answer.data.words, 6 * sizeof(int32_t));
    return Result(HVT_OK);
}

int32_t OVAPI ZiSyncSetOrientation(ZiHandle handle, const int32_t* axes) {
    if (!axes) return Result(HVT_INVALID_ARGUMENT);
    Packet p(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_ORIENTATION);
    for (int k = 0; k < 6; ++k) {
        // Each entry is 1 to 6 or its negative, as in {1, 2, -3, 4, 5, -6}. Nothing is sent until
        // all six have passed; an axis named twice is not noticed here.
        if (axes[k] == 0 || axes[k] < -6 || axes[k] > 6) return Result(HVT_INVALID_ARGUMENT);
        p.Word(axes[k]);
    }
    return SendSet(handle, p);
}

int32_t OVAPI ZiSyncGetAxesState(ZiHandle handle, int32_t* state) {
    if (!state) return Result(HVT_INVALID_ARGUMENT);
    return GetWord(handle, ZI_SYNC_ITEM_AXES_STATE, nullptr, 0, state);
}

int32_t OVAPI ZiSyncSetAxesState(ZiHandle handle, int32_t state) {
    Packet p(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_AXES_STATE);
    p.Word(state);
    return SendSet(handle, p);
}

int32_t OVAPI ZiSyncSetInfoLine(ZiHandle handle, int32_t duration, const wchar_t* text) {
    if (!text) return Result(HVT_INVALID_ARGUMENT);
    Packet p(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_INFO_LINE);
    p.Word(duration);
    if (!p.Text(text)) return Result(HVT_BUFFER_TOO_SMALL);
    return SendSet(handle, p);
}

// Each use makes a getter and a setter: Tx gives ZiSyncGetScaleTx and ZiSyncSetScaleTx. The axis
// is pasted into the name, so changing its spelling renames the functions that applications link
// with.
#define ZILIB_SCALE(Axis, Item)                                                                              \
    int32_t OVAPI ZiSyncGetScale##Axis(ZiHandle handle, float* value) { return GetScale(handle, Item, value); } \
    int32_t OVAPI ZiSyncSetScale##Axis(ZiHandle handle, float value) { return SetScale(handle, Item, value); }
ZILIB_SCALE(Overall, ZI_SYNC_ITEM_SCALE_OVERALL)
ZILIB_SCALE(Tx, ZI_SYNC_ITEM_SCALE_TX)
ZILIB_SCALE(Ty, ZI_SYNC_ITEM_SCALE_TY)
ZILIB_SCALE(Tz, ZI_SYNC_ITEM_SCALE_TZ)
ZILIB_SCALE(Rx, ZI_SYNC_ITEM_SCALE_RX)
ZILIB_SCALE(Ry, ZI_SYNC_ITEM_SCALE_RY)
ZILIB_SCALE(Rz, ZI_SYNC_ITEM_SCALE_RZ)
#undef ZILIB_SCALE

int32_t OVAPI ZiSyncInvokeAbsoluteFunction(ZiHandle handle, int32_t function) {
    // Negative numbers are refused. The function goes out as a command packet, not a set packet,
    // though through the same SendSet.
    if (function < 0) return Result(HVT_INVALID_ARGUMENT);
    Packet p(ZI_SYNC_OP_COMMAND, ZI_SYNC_ITEM_INVOKE_ABSOLUTE_FUNCTION);
    p.Word(function);
    return SendSet(handle, p);
}

// The settings sync has no item for a button's state.
int32_t OVAPI ZiSyncSetButtonState(ZiHandle, int32_t, int32_t) { return Result(HVT_UNSUPPORTED); }

}  // extern "C"
