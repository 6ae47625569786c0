// The display of the display-equipped device: button labels, the text line, refreshes,
// the layout and the level bar, each one out-of-band record handed to the server, which
// passes it to the device layer. Devices without a display ignore them.
#include <cstring>
#include "shell.h"

namespace {

enum : uint8_t { kButtonLabel = 6, kDeviceText = 7, kRefresh = 8, kLayout = 9, kLevelBar = 10 };
enum { kDisplayButtons = 6 };

// The record is used only during the call: the receiver copies what it keeps.
struct OutOfBandRecord {
    ZiHvtEvent event;
    explicit OutOfBandRecord(uint8_t subCommand) {
        memset(&event, 0, sizeof(event));
        event.type = ZI_EVENT_OUT_OF_BAND;
        event.u.outOfBand.subCommand = subCommand;
    }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(&event); }
};

void Send(const OvServerLink& server, OutOfBandRecord& record) {
    if (server.table.OvCtlOutOfBand) server.table.OvCtlOutOfBand(&record.event);
}

}  // namespace

void OvShell::SendButtonLabel(int button, int value, const wchar_t* text) {
    if (button > kDisplayButtons) return;
    OutOfBandRecord record(kButtonLabel);
    record.event.u.outOfBand.args[0] = (uint8_t)button;
    record.event.u.outOfBand.args[1] = (uint8_t)value;
    record.event.u.outOfBand.text = text ? text : L"";
    Send(server_, record);
}

void OvShell::ShowDeviceText(int tenths, const wchar_t* text) {
    OutOfBandRecord record(kDeviceText);
    record.event.u.outOfBand.args[0] = (uint8_t)tenths;
    record.event.u.outOfBand.text = text ? text : L"";
    Send(server_, record);
}

void OvShell::RefreshDeviceDisplay(int flags) {
    OutOfBandRecord record(kRefresh);
    record.event.u.outOfBand.args[0] = (uint8_t)flags;
    Send(server_, record);
}

void OvShell::SendDisplayLayout(const int values[9], const wchar_t* face) {
    OutOfBandRecord record(kLayout);
    // Nine bytes from offset 8 in the order given; the face name's pointer at 32.
    for (int i = 0; i < 9; ++i) record.Bytes()[8 + i] = (uint8_t)values[i];
    record.event.u.outOfBand.text2 = face ? face : L"";
    Send(server_, record);
}

void OvShell::ShowLevelBar(int position, int steps, int tenths) {
    OutOfBandRecord record(kLevelBar);
    record.event.u.outOfBand.args[0] = (uint8_t)position;
    record.event.u.outOfBand.args[1] = (uint8_t)steps;
    record.event.u.outOfBand.args[2] = (uint8_t)tenths;
    Send(server_, record);
}

void OvShell::OnButtonSelectionChanged(int list) {
    const OvFunctionList* l = model_.ButtonList(list);
    if (l && l->shown) SendButtonLabel(list + 1, 1, l->label.c_str());
    if (list <= 5) RefreshDeviceDisplay(1 << list);
}

void OvShell::OnButtonSelectionsChanged() {
    for (int p = 0; p < model_.ButtonListCount(); ++p) {
        const OvFunctionList* l = model_.ButtonList(p);
        if (l->shown) SendButtonLabel(p + 1, 1, l->label.c_str());
    }
    RefreshDeviceDisplay(128);
}
