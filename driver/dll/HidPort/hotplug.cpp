// What the notification window does: suspend and resume, removal, and arrival of a
// device that comes back or takes over slot 0.
#include <windows.h>
#include "debuglog.h"
#include "layer.h"
#include "lcdcommands.h"

namespace hidport {
namespace {
const char kOtherModel[] =
    "The Tarnvik driver currently does not allow hot swapping to a different Kvo device.  You must now restart the driver.\n";
const wchar_t kServerClass[] = L"Hovanta Driver Class";
enum { kArrived = 1, kGone = 2 };
const uint16_t kDisplayProduct = 0xC625;
}  // namespace

int Layer::FindByPath(const std::wstring& path) {
    TableLock lock(*this);
    for (int i = 0; i < kSlots; ++i)
        if (slots_[i] && slots_[i]->Path() == path) return i;
    return -1;
}

void Layer::DeviceChanged(int slot, int what) {
    if (deviceChangeHook_) deviceChangeHook_(slot, what);
}

void Layer::Refuse() {
    DebugLog(kOtherModel);
    HWND server = FindWindowW(kServerClass, nullptr);
    if (server) SendMessageW(server, WM_QUIT, 0, 0);
}

void Layer::Suspend() {
    AllLedsOff();
    TableLock lock(*this);
    for (auto& slot : slots_)
        if (slot) slot->Stop();
}

void Layer::Resume() {
    for (int i = 0; i < kSlots; ++i) {
        bool started = false;
        {
            TableLock lock(*this);
            if (!slots_[i]) continue;
            started = slots_[i]->Start();
        }
        if (started) InitDevice();
    }
}

void Layer::QueryRemove() {
    {
        TableLock lock(*this);
        if (!slots_[0]) return;
    }
    AllLedsOff();
    {
        TableLock lock(*this);
        if (slots_[0]) slots_[0]->Stop();
    }
    DeviceChanged(0, kGone);
}

void Layer::RemovalCancelled() {
    // The device stopped for the question stays: it is started and set up again.
    bool started = false;
    {
        TableLock lock(*this);
        if (!slots_[0] || slots_[0]->Running()) return;
        started = slots_[0]->Start();
    }
    if (!started) return;
    InitDevice();
    DeviceChanged(0, kArrived);
}

bool Layer::Arrival(const std::wstring& path) {
    int slot = FindByPath(path);
    if (slot >= 0) {
        // A device that was stopped comes back.
        bool started = false;
        bool otherModel = false;
        {
            TableLock lock(*this);
            HidInterface* record = slots_[slot].get();
            otherModel = slots_[0] && slots_[0]->Caps().productId != record->Caps().productId;
            if (!otherModel) started = record->Start();
        }
        if (otherModel) {
            Refuse();
            return false;
        }
        if (!started) return true;
        InitDevice();
        HidInterface* back = slots_[slot].get();  // only this thread changes the table
        if (back->Caps().productId == kDisplayProduct) LcdReconnecting(*back);
        DeviceChanged(slot, kArrived);
        return true;
    }

    HidBackend& backend = Backend();
    HidCaps caps;
    {
        std::unique_ptr<HidDevice> probe = backend.Open(path);
        if (!probe || !probe->GetCaps(&caps)) return true;
    }
    AcceptResult accept = AcceptInterface(caps.vendorId, caps.productId, caps.usagePage, caps.usage);
    if (accept == AcceptResult::Forbidden) {
        if (forbidden_) forbidden_();
        else ExitProcess((UINT)-1);
        return true;
    }
    if (accept != AcceptResult::Accepted) return true;
    std::unique_ptr<HidInterface> record = HidInterface::Create(backend, path, *this);
    if (!record) return true;
    bool otherModel = false;
    {
        TableLock lock(*this);
        otherModel = slots_[0] && slots_[0]->Caps().productId != record->Caps().productId;
    }
    if (otherModel) {
        Refuse();
        return false;  // the new record is discarded
    }
    // The new device takes slot 0. The timer stops first, and the old record's threads
    // end before it is deleted; the pacing thread reaches slot 0 only under the lock.
    timer_.Stop();
    if (slots_[0]) LcdCarryOver(*slots_[0], *record);
    std::unique_ptr<HidInterface> old;
    {
        TableLock lock(*this);
        old = std::move(slots_[0]);
        record->slot = 0;
        slots_[0] = std::move(record);
    }
    old.reset();
    LcdSendFrame(*slots_[0], false);
    UpdateTimer();
    DeviceChanged(0, kArrived);
    return true;
}

void Layer::RemoveComplete(const std::wstring& path) {
    int slot = FindByPath(path);
    if (slot < 0) return;
    AllLedsOff();
    {
        TableLock lock(*this);
        if (slots_[slot]) slots_[slot]->Stop();
    }
    DeviceChanged(slot, kGone);
}

}  // namespace hidport
