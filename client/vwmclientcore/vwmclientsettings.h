// The settings a client keeps in step with the driver over the sync messages: the
// driver's overall scale and three filters, its function list, the function of each of
// the device's 21 buttons, and the client's button names and information line. The
// values last sent or received are cached: a set that changes nothing sends nothing.
//
// Lifecycle: construct -> Start (the send queue and its thread, for the client window)
// -> SetDriver at every connect -> the driver's query command brings the application's
// hash (OnQuery: the caches are reset so that the next value of each goes out, and the
// count of functions, the overall scale and the three filters are asked for) -> the
// driver's replies: OnSyncSet (the count asks for each function) and OnCopyData (a
// function entry; the last asks for the 21 button assignments) -> the Set* calls as the
// user changes settings -> Close (the send thread ends within the wait given; what is
// still queued is dropped). Until the query, settings are dropped, not queued.
//
// Threads: the thread that owns the client window makes every call and every call of
// the listener; button assignments, names and the information line leave from the send
// queue's thread (vwmsendqueue.h), everything else is posted on the calling thread.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include "vwmclientdecode.h"
#include "vwmclientpacket.h"

class CVwmSendQueue;

class CVwmClientSettings {
public:
    static const int kButtons = 21;

    // What the driver's replies tell the client's owner.
    class Listener {
    public:
        virtual void OnFunctionCount(int count) = 0;
        virtual void OnFunctionEntry(const VwmFunctionEntry& entry) = 0;
        // The driver's function for a button 1 to 21.
        virtual void OnButtonFunction(int button, int32_t function) = 0;

    protected:
        ~Listener() = default;
    };

    // signedFunctions: a function the driver reports for a button is the high half of
    // lParam sign-extended (else zero-extended); dominant: the dominant filter's state
    // until the driver reports it.
    CVwmClientSettings(Listener* listener, bool signedFunctions, bool dominant);
    ~CVwmClientSettings();
    CVwmClientSettings(const CVwmClientSettings&) = delete;
    CVwmClientSettings& operator=(const CVwmClientSettings&) = delete;

    // The send queue and its thread; false (packets then never leave) when they cannot
    // be made.
    bool Start(HWND window);
    void Close(DWORD waitMs);
    void SetDriver(HWND driver);
    HWND Driver() const { return driver_; }

    // A "SyncCommandEvent" of the driver: its query (ZI_SYNC_ITEM_QUERY) brings the hash
    // of the application, then RequestSettings; its save command (3) is written to the
    // debug output.
    void OnSyncCommand(const VwmClientEvent& event);
    void OnQuery(uint16_t hash);
    // With a hash: the caches reset, and the count of functions, the overall scale and
    // the three filters asked for.
    void RequestSettings();
    // A "SyncSetEvent" of the driver.
    void OnSyncSet(const VwmClientEvent& event);
    // Any of the three sync messages of the driver, as the client window answers it: a
    // command as OnSyncCommand, a set as OnSyncSet while the client listens (else it is
    // answered 1 and dropped), a get is the driver's own. The answer.
    LRESULT OnSyncEvent(const VwmClientEvent& event, bool listening);
    // A WM_COPYDATA: a function entry from the driver window is replied to at once (the
    // driver need not wait while the listener takes it) and handed on. False when the
    // message carried no such entry.
    bool OnCopyData(WPARAM sender, LPARAM copyData);

    // Queued unless there is no hash, the button is outside 1 to 21 or the value is the
    // one last sent (or received).
    void SetButtonAssignment(int button, int32_t function);
    void SetButtonName(int button, const std::wstring& name);
    // The information line, shown for as long as it stands.
    void SetInfoLine(const std::wstring& text);
    // Posts "SyncSetEvent" or "SyncGetEvent" of an item with the hash (also without one).
    bool PostSet(uint32_t item, LPARAM lParam);
    bool PostGet(uint32_t item, LPARAM lParam);

    uint16_t Hash() const { return hash_; }
    int FunctionCount() const { return functionCount_; }
    float Scale() const { return scale_; }
    bool Translations() const { return translations_; }
    bool Rotations() const { return rotations_; }
    bool Dominant() const { return dominant_; }
    int32_t ButtonFunction(int button) const { return InRange(button) ? functions_[button] : 0; }
    size_t PendingPackets() const;

private:
    static bool InRange(int button) { return button >= 1 && button <= kButtons; }
    void Queue(const ZiSyncPacket& packet);

    Listener* listener_;
    const bool signedFunctions_;
    CVwmSendQueue* queue_ = nullptr;
    HWND driver_ = nullptr;
    uint16_t hash_ = 0;
    int functionCount_ = 0;
    float scale_ = 0.0f;
    bool translations_ = false, rotations_ = false, dominant_;
    int32_t functions_[kButtons + 1] = {};
    std::wstring names_[kButtons + 1];
    std::wstring infoLine_;
};
