/*
 * Keeps a client's settings in step with the driver by messages. A query from the driver brings
 * the hash, without which RequestSettings and the setters do nothing. RequestSettings posts gets,
 * and the answers return through OnSyncSet and OnCopyData to the fields and the listener. Changes
 * of the client go the other way: a setter compares with its cached value, stores the new one and
 * hands a packet to the send queue, which exists between Start and Close.
 */
#include "vwmclientsettings.h"
#include <string.h>
#include "vwmclientlink.h"
#include "vwmprotocol.h"
#include "vwmsendqueue.h"

namespace {
// What the caches hold after a query, so that the next value of each goes out.
const wchar_t kNothing[] = L"nothing_here";
}  // namespace

CVwmClientSettings::CVwmClientSettings(Listener* listener, bool signedFunctions, bool dominant)
    : listener_(listener), signedFunctions_(signedFunctions), dominant_(dominant) {}

CVwmClientSettings::~CVwmClientSettings() { Close(0); }

bool CVwmClientSettings::Start(HWND window) {
    queue_ = CVwmSendQueue::Create();
    if (!queue_) return false;
    queue_->SetLinkWindow(window, VwmClientIds().syncSet);
    // A driver set before Start is passed on here, one set later by SetDriver, so the two may come
    // in either order.
    queue_->SetDriverWindow(driver_);
    return queue_->Start();
}

void CVwmClientSettings::Close(DWORD waitMs) {
    if (queue_) queue_->Close(waitMs);
    // Cleared so that a second Close, such as the destructor's, finds nothing to close.
    queue_ = nullptr;
}

void CVwmClientSettings::SetDriver(HWND driver) {
    driver_ = driver;
    if (queue_) queue_->SetDriverWindow(driver);
}

size_t CVwmClientSettings::PendingPackets() const { return queue_ ? queue_->Pending() : 0; }

bool CVwmClientSettings::PostSet(uint32_t item, LPARAM lParam) {
    return VwmClientPostSync(driver_, VwmClientIds().syncSet, hash_, item, lParam);
}

bool CVwmClientSettings::PostGet(uint32_t item, LPARAM lParam) {
    return VwmClientPostSync(driver_, VwmClientIds().syncGet, hash_, item, lParam);
}

void CVwmClientSettings::OnSyncCommand(const VwmClientEvent& e) {
    if (e.item == ZI_SYNC_ITEM_QUERY)
        OnQuery(static_cast<uint16_t>(e.hash));
    else if (e.item == 3)
        OutputDebugStringW(L"Save Config command from driver\n");
}

void CVwmClientSettings::OnQuery(uint16_t hash) {
    hash_ = hash;
    RequestSettings();
}

void CVwmClientSettings::RequestSettings() {
    if (!hash_) return;
    // The marker is an unlikely text and not an empty one, as an empty line is a value a client
    // may want sent.
    infoLine_ = kNothing;
    for (int b = 1; b <= kButtons; ++b) {
        functions_[b] = 0;
        names_[b] = kNothing;
    }
    PostGet(ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS, 0);
    PostGet(ZI_SYNC_ITEM_SCALE_OVERALL, 0);
    for (uint32_t filter = ZI_SYNC_FILTER_TRANSLATIONS; filter <= ZI_SYNC_FILTER_DOMINANT; ++filter)
        PostGet(ZI_SYNC_ITEM_FILTER, filter);
}

void CVwmClientSettings::OnSyncSet(const VwmClientEvent& e) {
    const int lo = static_cast<int>(e.low);
    // The same 16 bits 0xFFFF become -1 or 65535, depending on signedFunctions_.
    const int32_t hi = signedFunctions_ ? static_cast<int16_t>(e.high) : static_cast<int32_t>(e.high);
    switch (e.item) {
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS:
        functionCount_ = lo;
        listener_->OnFunctionCount(lo);
        for (int n = 1; n <= functionCount_; ++n) PostGet(ZI_SYNC_ITEM_FUNCTION, n);
        break;
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
        if (InRange(lo)) {
            // Stored as well as reported, so that SetButtonAssignment with the driver's own value
            // sends nothing back.
            functions_[lo] = hi;
            listener_->OnButtonFunction(lo, hi);
        }
        break;
    case ZI_SYNC_ITEM_FILTER:
        if (lo == ZI_SYNC_FILTER_TRANSLATIONS) translations_ = hi == 1;
        else if (lo == ZI_SYNC_FILTER_ROTATIONS) rotations_ = hi == 1;
        else if (lo == ZI_SYNC_FILTER_DOMINANT) dominant_ = hi == 1;
        break;
    case ZI_SYNC_ITEM_SCALE_OVERALL: {
        // The value is a bit pattern in the low 32 bits of lParam; memcpy moves the bits unchanged
        // where a cast could convert the number.
        const uint32_t bits = static_cast<uint32_t>(e.lParam);
        memcpy(&scale_, &bits, sizeof scale_);
        break;
    }
    case ZI_SYNC_ITEM_VERSION:
        OutputDebugStringW(L" item: ZI_SYNC_ITEM_VERSION\n");
        break;
    case ZI_SYNC_ITEM_AXIS_LABEL:
        OutputDebugStringW(L" item: ZI_SYNC_ITEM_AXIS_LABEL\n");
        break;
    case ZI_SYNC_ITEM_ORIENTATION:
        OutputDebugStringW(L" item: ZI_SYNC_ITEM_ORIENTATION\n");
        break;
    case ZI_SYNC_ITEM_AXES_STATE:
        OutputDebugStringW(L" item: ZI_SYNC_ITEM_AXES_STATE\n");
        break;
    default:
        break;
    }
}

LRESULT CVwmClientSettings::OnSyncEvent(const VwmClientEvent& e, bool listening) {
    if (e.kind == VWM_EVENT_SYNC_COMMAND) {
        OnSyncCommand(e);
    } else if (e.kind == VWM_EVENT_SYNC_SET) {
        // Commands are taken even when the client is not listening, so a query still updates the
        // hash; a set is then ignored and answered with 1.
        if (!listening) return 1;
        OnSyncSet(e);
    }
    return 0;
}

bool CVwmClientSettings::OnCopyData(WPARAM sender, LPARAM copyData) {
    const ZiSyncPacket* packet = VwmClientDriverPacket(driver_, sender, copyData, ZI_SYNC_OP_SET);
    VwmFunctionEntry entry;
    // The name is copied into entry here, before the reply, since the packet must not be read
    // after it.
    if (!packet || !VwmClientFunctionEntry(packet, &entry)) return false;
    // The driver is not held (and may free the data) while the listener takes the entry.
    ReplyMessage(1);
    listener_->OnFunctionEntry(entry);
    // Entries are requested in ascending order, so the one whose number equals the count is taken
    // as the end of the list, and the assignments are asked for then.
    if (entry.number == functionCount_)
        for (int b = 1; b <= kButtons; ++b) PostGet(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, b);
    return true;
}

void CVwmClientSettings::Queue(const ZiSyncPacket& packet) {
    if (queue_) queue_->Queue(packet);
}

void CVwmClientSettings::SetButtonAssignment(int button, int32_t function) {
    if (!hash_ || !InRange(button) || functions_[button] == function) return;
    functions_[button] = function;
    ZiSyncPacket packet;
    VwmClientAssignmentPacket(&packet, hash_, static_cast<uint32_t>(button), static_cast<uint32_t>(function));
    Queue(packet);
}

void CVwmClientSettings::SetButtonName(int button, const std::wstring& name) {
    if (!hash_ || !InRange(button) || names_[button] == name) return;
    names_[button] = name;
    ZiSyncPacket packet;
    VwmClientTextPacket(&packet, hash_, ZI_SYNC_ITEM_BUTTON_NAME, static_cast<uint32_t>(button), name);
    Queue(packet);
}

void CVwmClientSettings::SetInfoLine(const std::wstring& text) {
    if (!hash_ || infoLine_ == text) return;
    infoLine_ = text;
    ZiSyncPacket packet;
    // An info line belongs to no button; the word that holds the button number in a name packet is
    // 0xFFFFFFFF.
    VwmClientTextPacket(&packet, hash_, ZI_SYNC_ITEM_INFO_LINE, 0xFFFFFFFFu, text);
    Queue(packet);
}
