// The application's end of the driver's window-message protocol (vwmprotocol.h): one
// process-wide link record with the driver's window and the seven registered message
// ids, the attach routine, the decoding of a received message into an event, and the
// press and release of a device button posted to the application itself.
//
// A button posted to the application goes to its event window, where the driver's own
// buttons arrive: it is handled there as if the device had sent it, once the current
// command has returned (or, while the motion command runs, by its loop).
//
// AutoCAD's main thread only. OpenDriverLink attaches at start-up and again whenever the
// driver announces itself; LinkClose detaches at shutdown. Attaching again refills the
// same record. The driver window is looked up again by every post of a command, so a
// restarted driver is found without attaching again.
#pragma once
#include <windows.h>
#include <stdint.h>

namespace acadkvo {

struct AppState;

struct LinkRecord {
    HWND clientWindow;
    HWND driverWindow;
    UINT motion, press, release, command, syncCommand, syncGet, syncSet;
};

// Event kinds of LinkDecode.
enum VelarionEventKind {
    kVelarionNone = 0,
    kVelarionMotion = 0x6125,
    kVelarionButtonPress = 0x6126,
    kVelarionButtonRelease = 0x6127,
    kVelarionCommand = 0x6128,
};

struct VelarionEvent {
    HWND window;
    int kind;
    WPARAM button;     // press and release: the button number
    int32_t axes[6];   // motion: Tx, Ty, Tz, Rx, Ry, Rz as packed by the driver
    int period;        // motion: 60
};

// A model of the device table: its name and button count ("Unknown", 8 for any other type).
struct DeviceModel {
    const wchar_t* name;
    int buttons;
};
DeviceModel LookUpDevice(int type);

// The one record (zero while never attached).
LinkRecord& TheLinkRecord();

LinkRecord* LinkOpen(HWND client);
int LinkClose(LinkRecord* record);
int LinkSetClientWindow(LinkRecord* record, HWND window);
int LinkPostCommand(LinkRecord* record, WPARAM wParam, LPARAM lParam);
int LinkDecode(const LinkRecord* record, const MSG& message, VelarionEvent* event);
LinkRecord* OpenDriverLink(HWND client);
// Posts a press (lParam: the button's bit) and a release (lParam 0) to the event window:
// 1 when both were posted; 0 without a link record, its two ids or the event window.
int PostButtonToSelf(AppState& state, int button);

// Takes a device-type answer: the device type and, when the name changes, the name and
// button count, with the "attached" line. (The event window's form.)
void TakeDeviceType(LPARAM answer);

}  // namespace acadkvo
