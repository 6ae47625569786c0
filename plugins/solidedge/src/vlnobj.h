// The add-in's link to the driver over the window-message protocol (vwmprotocol.h).
//
// Lifecycle: construct (the hidden top-level window "Marovin Interface", the wake event
// and the listener thread) -> Connect (the RPC binding, then the driver window found by its
// class, registration and a device-type request) -> the driver's messages arrive on the
// window -> destroy (stops the listener within 10 s, destroys the window). A
// "CommandEvent" 27704 from a restarted driver connects again; every Connect frees the
// binding of the one before.
//
// Threads: the window, every message handler, Connect, the Set* calls and every report
// to the owner run on the host's user-interface thread, which created the object. The
// listener thread only sends queued settings requests (button functions, button labels,
// the information line) to the driver, so the user-interface thread never waits on the
// driver. The protocol itself is the client core's (client/vwmclientcore): decoding, the
// settings exchange with its send queue and listener thread (vwmclientsettings.h).
//
// Until the driver has sent the application's sync hash (a query command), settings are
// dropped, not queued.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include "vlnowner.h"
#include "vlnrpc.h"
#include "vwmclientsettings.h"

class CVlnObj : private CVwmClientSettings::Listener {
public:
    static const int kButtons = CVwmClientSettings::kButtons;

    explicit CVlnObj(CVlnOwner* owner, VlnRpc& rpc = DefaultRpc());
    ~CVlnObj();
    CVlnObj(const CVlnObj&) = delete;
    CVlnObj& operator=(const CVlnObj&) = delete;

    // 0 connected; 1 no window of its own; -2 the RPC binding failed; -3 no driver
    // window; -4 or -5 a registration message could not be posted.
    int Connect();
    // 1 without a post when the Beep option is off; else whether the post succeeded.
    int Beep(int duration);
    // Queued for the driver unless no hash is known, the button is outside 1 to 21, or
    // the value is the one last sent (or received).
    void SetButtonAssignment(int button, int function) { settings_.SetButtonAssignment(button, function); }
    void SetButtonName(int button, const std::wstring& label) { settings_.SetButtonName(button, label); }
    void SetInfoLine(const std::wstring& text) { settings_.SetInfoLine(text); }
    // Posts the new overall scale (only with a hash), then asks for it back.
    void SetScaleOverall(DWORD floatBits);
    // Resets the caches and asks the driver for its functions, scale and filters.
    void QueryDriverState() { settings_.RequestSettings(); }

    float GetScaleOverall() const { return settings_.Scale(); }
    bool TranslationFilter() const { return settings_.Translations(); }
    bool RotationFilter() const { return settings_.Rotations(); }
    bool DominantFilter() const { return settings_.Dominant(); }
    uint16_t SyncHash() const { return settings_.Hash(); }
    int FunctionCount() const { return settings_.FunctionCount(); }
    int ButtonFunction(int button) const { return settings_.ButtonFunction(button); }
    HWND Window() const { return window_; }
    HWND DriverWindow() const { return settings_.Driver(); }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT OnMotionEvent(WPARAM wParam, LPARAM lParam);
    LRESULT OnCommandEvent(WPARAM wParam, LPARAM lParam);
    // CVwmClientSettings::Listener: the driver's functions and assignments, to the owner.
    void OnFunctionCount(int count) override { owner_->OnFunctionCount(count); }
    void OnFunctionEntry(const VwmFunctionEntry& e) override { owner_->OnFunctionEntry(e.name.c_str(), e.number, e.code); }
    void OnButtonFunction(int button, int32_t function) override { owner_->OnDriverButtonAssignment(button, function); }

    CVlnOwner* owner_;
    VlnRpc& rpc_;
    void* binding_ = nullptr;
    HWND window_ = nullptr;
    CVwmClientSettings settings_{this, true, false};
};
