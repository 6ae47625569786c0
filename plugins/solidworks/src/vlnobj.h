// The add-in's driver link over the window-message protocol (vwmprotocol.h): a hidden
// window (CVlnObj) that registers with the driver window and receives motion, button,
// command and settings messages; a hidden top-level window (CBroadcast) that hears the
// driver's start broadcast and connects the link again; the full-resolution motion
// sample of every motion message through the driver's local RPC interface; settings
// changes to the driver through the send queue (sendqueue.h).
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
#include "zi.h"

namespace vlnsw {

class CVlnObj;
class SendChannel;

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
struct VlnMessages {
    UINT motion, press, release, command, syncCommand, syncGet, syncSet;
};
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

class CVlnObj : public _Kvo::CWnd {
public:
    static const int kButtons = 21;

    explicit CVlnObj(LinkOwner* owner);
    ~CVlnObj() override;

    int Connect(const wchar_t* title);
    bool Beep(int duration);

    float GetScale() const { return scale_; }
    void SetScale(float scale);
    int GetTranslations() const { return translations_; }
    int GetRotations() const { return rotations_; }
    int GetDominant() const { return dominant_; }
    void SetTranslations(bool on) { SetFilter(1, on); }
    void SetRotations(bool on) { SetFilter(2, on); }
    void SetDominant(bool on) { SetFilter(3, on); }
    void SetFilter(int filter, bool on);
    void SetButtonAssignment(int button, DWORD function);
    void SetButtonName(int button, const std::wstring& name);
    void SetInfoLine(const std::wstring& text);

    HWND DriverWindow() const { return driverWindow_; }
    HWND HostMainWindow() const { return hostMainWindow_; }
    HWND BroadcastWindow() const { return broadcast_ ? broadcast_->GetSafeHwnd() : nullptr; }
    uint16_t SyncHash() const { return syncHash_; }
    int FunctionCount() const { return functionCount_; }
    DWORD ButtonFunction(int button) const { return button >= 1 && button <= kButtons ? buttonFunctions_[button] : 0; }
    // Packets waiting for the send thread (none without one).
    size_t PendingPackets() const;

    // The motion handler's part-drag state.
    PartDragState drag;

    // CommandEvent codes other than the start broadcast (and that one, from the
    // broadcast listener): 1 handled, 0 not.
    int OnCommandEvent(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnRegisteredMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    LRESULT OnMotionEvent(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonEvent(int button, bool pressed);
    LRESULT OnSyncCommandEvent(WPARAM wParam);
    LRESULT OnSyncSetEvent(WPARAM wParam, LPARAM lParam);
    LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* data);
    void RequestSettings();
    void PostToDriver(UINT message, WPARAM wParam, LPARAM lParam);
    void PostSyncGet(uint32_t item, LPARAM lParam);
    void Queue(const ZiSyncPacket& packet);

    LinkOwner* owner_;
    uint16_t syncHash_ = 0;
    int functionCount_ = 0;
    HWND driverWindow_ = nullptr;
    HWND hostMainWindow_ = nullptr;
    bool closing_ = false;
    CBroadcast* broadcast_ = nullptr;
    float scale_ = 0.0f;
    int translations_ = 0, rotations_ = 0, dominant_ = 1;
    DWORD buttonFunctions_[kButtons + 1] = {};
    std::wstring buttonNames_[kButtons + 1];
    std::wstring infoLine_;
    SendChannel* channel_ = nullptr;
};

}  // namespace vlnsw
