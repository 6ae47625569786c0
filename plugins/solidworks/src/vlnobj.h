// The add-in's driver link over the window-message protocol (vwmprotocol.h): a hidden
// window (CVlnObj) that registers with the driver window and receives motion, button,
// command and settings messages; a hidden top-level window (CBroadcast) that hears the
// driver's start broadcast and connects the link again; the full-resolution motion
// sample of every motion message through the driver's local RPC interface; settings
// changes to the driver through the send queue. The protocol itself is the client core's
// (client/vwmclientcore): decoding, the RPC fetch, the settings exchange and its send queue.
//
// Threads: the host's user-interface thread creates the link, owns both windows and
// runs every handler, setter and the destruction; the send thread only delivers queued
// packets. The cached settings (scale, filters, names, assignments) are touched on the
// user-interface thread only.
//
// Lifecycle: construct (windows, events, send thread) -> Connect(title) (0 connected,
// 1 no link window, 2 no driver window, 3 no RPC binding, 4 and 5 a registration post
// failed) -> the driver answers with the device type and, on its own schedule, the
// query command that starts the settings exchange (settings, function count, functions
// 1..n, button assignments 1..21) -> destruction (the driver is told, the send thread
// ends within 10 s or is left to end by itself, the windows go).
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "comkit/comptr.h"
#include "kvolib/kvownd.h"
#include "ratestep.h"
#include "vwmclientdecode.h"
#include "vwmclientsettings.h"
#include "vwmrpcbinding.h"

namespace vlnsw {

class CVlnObj;

// Six signed 16-bit values, Tx, Ty, Tz, Rx, Ry, Rz, as the driver's RPC procedure 3
// gives them.
struct MotionSample {
    int16_t v[6];
    bool Zero() const { return !v[0] && !v[1] && !v[2] && !v[3] && !v[4] && !v[5]; }
};

// What the link hands to the add-in object, always on the user-interface thread.
class LinkOwner {
public:
    virtual bool HasMotionCallback() const = 0;
    virtual void CallMotionCallback(const MotionSample& sample) = 0;
    // The motion handler; the sample may be changed in place.
    virtual int HandleMotion(CVlnObj* link, MotionSample* sample) = 0;
    virtual bool HasButtonCallback() const = 0;
    virtual void CallButtonCallback(int button, int pressed) = 0;
    // The button dispatch: non-zero when the button was handled.
    virtual int OnButtonPress(int button) = 0;
    virtual int OnButtonRelease(int button) = 0;
    virtual void OnDeviceNotification(int deviceType, int deviceData) = 0;
    // Driver functions and button assignments, for the command catalog.
    virtual void SetFunctionCount(int count) = 0;
    virtual void AddDriverFunction(const std::wstring& name, int number, int code) = 0;
    virtual void OnButtonFunction(int button, int function) = 0;

protected:
    ~LinkOwner() = default;
};

// The state of a part drag, which the motion handler keeps in the link; a drag runs
// while dragger is set.
struct PartDragState {
    comkit::ComPtr<IDispatch> dragger;
    comkit::ComPtr<IDispatch> component;
    std::vector<comkit::ComPtr<IDispatch>> collisionSet;
    double dragCentre[3] = {0, 0, 0};
    short dragOk = 0;
};

// The registered message ids, registered when the module is loaded.
using VlnMessages = VwmClientMessages;
const VlnMessages& Messages();

class CBroadcast : public _Kvo::CWnd {
public:
    // Without an owner no window is made.
    explicit CBroadcast(CVlnObj* owner);
    ~CBroadcast() override;

protected:
    BOOL OnRegisteredMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CVlnObj* owner_;
};

class CVlnObj : public _Kvo::CWnd, private CVwmClientSettings::Listener {
public:
    static const int kButtons = CVwmClientSettings::kButtons;

    explicit CVlnObj(LinkOwner* owner);
    ~CVlnObj() override;

    int Connect(const wchar_t* title);
    bool Beep(int duration);

    float GetScale() const { return settings_.Scale(); }
    void SetScale(float scale);
    int GetTranslations() const { return settings_.Translations(); }
    int GetRotations() const { return settings_.Rotations(); }
    int GetDominant() const { return settings_.Dominant(); }
    void SetTranslations(bool on) { SetFilter(1, on); }
    void SetRotations(bool on) { SetFilter(2, on); }
    void SetDominant(bool on) { SetFilter(3, on); }
    void SetFilter(int filter, bool on);
    void SetButtonAssignment(int button, DWORD function) { settings_.SetButtonAssignment(button, static_cast<int32_t>(function)); }
    void SetButtonName(int button, const std::wstring& name) { settings_.SetButtonName(button, name); }
    void SetInfoLine(const std::wstring& text) { settings_.SetInfoLine(text); }

    HWND DriverWindow() const { return settings_.Driver(); }
    HWND HostMainWindow() const { return hostMainWindow_; }
    HWND BroadcastWindow() const { return broadcast_ ? broadcast_->GetSafeHwnd() : nullptr; }
    uint16_t SyncHash() const { return settings_.Hash(); }
    int FunctionCount() const { return settings_.FunctionCount(); }
    DWORD ButtonFunction(int button) const { return static_cast<DWORD>(settings_.ButtonFunction(button)); }
    // Packets waiting for the send thread (none without one).
    size_t PendingPackets() const { return settings_.PendingPackets(); }

    // The motion handler's part-drag state and its tree scrolling's step counters.
    PartDragState drag;
    CRateAccumulator scrollHorizontal{80};
    CRateAccumulator scrollVertical{80};

    // CommandEvent codes other than the start broadcast (and that one, from the
    // broadcast listener): 1 handled, 0 not.
    int OnCommandEvent(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnRegisteredMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    LRESULT OnMotionEvent(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonEvent(int button, bool pressed);
    // CVwmClientSettings::Listener: the driver's functions and assignments, to the owner.
    void OnFunctionCount(int count) override { owner_->SetFunctionCount(count); }
    void OnFunctionEntry(const VwmFunctionEntry& e) override { owner_->AddDriverFunction(e.name, e.number, e.code); }
    void OnButtonFunction(int button, int32_t function) override { owner_->OnButtonFunction(button, function); }

    LinkOwner* owner_;
    HWND hostMainWindow_ = nullptr;
    bool closing_ = false;
    CBroadcast* broadcast_ = nullptr;
    CVwmRpcBinding rpc_;
    CVwmClientSettings settings_{this, false, true};
};

}  // namespace vlnsw
