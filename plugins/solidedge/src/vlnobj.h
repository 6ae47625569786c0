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
// driver; the queue is guarded by a critical section and the listener touches nothing
// else but the two window handles and the stop flag.
//
// Until the driver has sent the application's sync hash (a query command), settings are
// dropped, not queued.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <atomic>
#include <string>
#include "vlnowner.h"
#include "vlnrpc.h"

class CVlnObj {
public:
    static const int kButtons = 21;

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
    void SetButtonAssignment(int button, int function);
    void SetButtonName(int button, const std::wstring& label);
    void SetInfoLine(const std::wstring& text);
    // Posts the new overall scale (only with a hash), then asks for it back.
    void SetScaleOverall(DWORD floatBits);
    // Resets the caches and asks the driver for its functions, scale and filters.
    void QueryDriverState();

    float GetScaleOverall() const { return scaleOverall_; }
    bool TranslationFilter() const { return translations_; }
    bool RotationFilter() const { return rotations_; }
    bool DominantFilter() const { return dominant_; }
    uint16_t SyncHash() const { return hash_; }
    int FunctionCount() const { return functionCount_; }
    int ButtonFunction(int button) const { return InRange(button) ? functions_[button - 1] : 0; }
    HWND Window() const { return window_; }
    HWND DriverWindow() const { return driver_; }

private:
    struct Request;
    static bool InRange(int button) { return button >= 1 && button <= kButtons; }

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT OnMotionEvent(WPARAM wParam, LPARAM lParam);
    LRESULT OnCommandEvent(WPARAM wParam, LPARAM lParam);
    LRESULT OnSyncCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnSyncSet(WPARAM wParam, LPARAM lParam);
    LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* data);

    bool PostToDriver(UINT message, uint32_t wParam, uint32_t lParam);
    void RequestGet(uint32_t item, uint32_t index);
    void QueueText(uint32_t item, int32_t first, const std::wstring& text);
    void QueueSync(Request* request);
    Request* TakeRequest();
    void SendRequest(const Request& request);
    static DWORD WINAPI ListenerThread(void* self);
    void Listen();

    CVlnOwner* owner_;
    VlnRpc& rpc_;
    void* binding_ = nullptr;
    HWND window_ = nullptr;
    std::atomic<HWND> driver_{nullptr};
    std::atomic<bool> stop_{false};
    uint16_t hash_ = 0;
    int functionCount_ = 0;
    CRITICAL_SECTION queueLock_;
    float scaleOverall_ = 0.0f;
    bool translations_ = false, rotations_ = false, dominant_ = false;
    int functions_[kButtons] = {};
    std::wstring labels_[kButtons];
    std::wstring infoLine_;
    HANDLE wake_ = nullptr;
    HANDLE thread_ = nullptr;
    Request* head_ = nullptr;
    Request* tail_ = nullptr;
};
