/*
 * Turns display records and connection events into calls on the display that a device record
 * holds. LcdCommand decodes the fields of a record and picks the call. Carry-over copies one
 * display's contents into another by the same route as the layout command, so both records must be
 * alive while it runs.
 */
#include "lcdcommands.h"
#include "lcddisplay.h"
#include "lcdtext.h"

namespace hidport {
namespace {

const wchar_t kReconnecting[] = L"Reconnecting...";
const int kReconnectingTenths = 10;

LcdSend SenderOf(HidInterface& device) {
    // The display keeps a reference to this record, so it must not outlive the record; moved to
    // another one, it would still send to the old device.
    return [&device](const uint8_t* report, uint32_t length) { device.SendFeatureNow(report, length); };
}

int8_t Signed(uint8_t byte) { return (int8_t)byte; }

// The layout command's fields: bytes 8 to 16 of the record and the face name at 32.
LcdLayout LayoutOf(const ZiHvtEvent& event) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&event);
    LcdLayout l;
    l.columns = b[8];
    l.rows = b[9];
    l.lines = b[10];
    l.textLine = b[11] != 0;
    l.grid = b[12] != 0;
    l.screenFlag = b[13] != 0;
    l.blackOnWhite = b[14] != 0;
    l.level = b[15];
    l.fontHeight = b[16];
    l.face = LcdBoundedText(event.u.outOfBand.text2, kLcdMaxFace);
    return l;
}

void ApplyLayout(HidInterface& device, const LcdLayout& layout) {
    if (layout.columns == 0 || layout.rows == 0 || layout.lines == 0) return;
    if (device.display) {
        device.display->SetLayout(layout);
        return;
    }
    LcdLayout grid;
    grid.columns = layout.columns;
    grid.rows = layout.rows;
    grid.lines = layout.lines;
    grid.textLine = layout.textLine;
    // The new display starts with the grid and default flags; SetFirstLayout then adds colours and
    // fonts, and sends report 16 again only if the screen flag is clear.
    device.display.reset(new LcdDisplay(grid, SenderOf(device)));
    device.display->SetFirstLayout(layout);
}

}  // namespace

void LcdCreate(HidInterface& device) { device.display.reset(new LcdDisplay(LcdLayout(), SenderOf(device))); }

void LcdCommand(HidInterface& device, const ZiHvtEvent& event) {
    const OvOutOfBand& oob = event.u.outOfBand;
    if (oob.subCommand == kOobLayout) {
        ApplyLayout(device, LayoutOf(event));
        return;
    }
    LcdDisplay* display = device.display.get();
    if (!display) return;
    switch (oob.subCommand) {
    case kOobButtonText:
        display->SetButtonText(oob.args[0], LcdBoundedText(oob.text, kLcdMaxText));
        break;
    case kOobInfoText:
        // Byte 255 becomes -1 and sets a permanent text; 20 shows a timed one for 2 seconds.
        display->SetInfoText(Signed(oob.args[0]), LcdBoundedText(oob.text, kLcdMaxText));
        break;
    case kOobRefresh:
        display->Refresh(oob.args[0]);
        break;
    case kOobLevel:
        display->ShowLevel(Signed(oob.args[0]), Signed(oob.args[1]), Signed(oob.args[2]));
        break;
    default:
        break;
    }
}

void LcdSetFilterIcons(HidInterface& device, bool translations, bool rotations, bool dominant) {
    if (device.display) device.display->SetFilterIcons(translations, rotations, dominant);
}

void LcdClose(HidInterface& device) {
    if (device.display) device.display->Close();
}

void LcdReconnecting(HidInterface& device) {
    if (!device.display) return;
    device.display->SetInfoText(kReconnectingTenths, kReconnecting);
    // The text line's thread may have converted this text already; an unforced frame would then
    // count as unchanged and not be sent.
    device.display->SendFrame(true);
}

void LcdCarryOver(HidInterface& from, HidInterface& to) {
    if (!from.display) return;
    ApplyLayout(to, from.display->Layout());
    if (!to.display) return;
    // -1 stores it as the permanent text, which also ends a timed text on the new display.
    to.display->SetInfoText(-1, from.display->PermanentText());
    std::vector<std::wstring> texts = from.display->ButtonTexts();
    for (size_t i = 0; i < texts.size(); ++i) to.display->SetButtonText((int)i + 1, texts[i]);
}

void LcdSendFrame(HidInterface& device, bool force) {
    if (device.display) device.display->SendFrame(force);
}

}  // namespace hidport
