// The hidden window through which the USB layer hears of HID interfaces arriving and
// going away, and of the machine suspending and resuming. It belongs to the thread that
// creates it (the server's), whose message dispatch delivers its messages.
#pragma once
#include <windows.h>
#include <string>

namespace hidport {

// What the window tells the layer; each call runs on the window's thread.
class DeviceEvents {
public:
    virtual ~DeviceEvents() = default;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    // Windows asks whether the device may go (removal or configuration change).
    virtual void QueryRemove() = 0;
    // The removal or configuration change asked about was cancelled.
    virtual void RemovalCancelled() = 0;
    // An interface arrived (path upper-cased); false when the layer refuses it, and the
    // window then answers as the default window procedure does.
    virtual bool Arrival(const std::wstring& path) = 0;
    virtual void RemoveComplete(const std::wstring& path) = 0;
};

// Creates the window and registers it for HID interface notifications; true when the
// class, the window and the registration were made. Nothing changes while the class exists.
bool CreateNotifyWindow(DeviceEvents& events);
// Unregisters and destroys the window and its class; the result of destroying the window.
bool DestroyNotifyWindow();
HWND NotifyWindow();

}  // namespace hidport
