// The plug-in's one main object: it finds the host's main window, opens the device
// through the framework and keeps it only when it is of the Helmora class (type 29),
// installs the plug-in's host menu, polls the host once a second (the host's mode picks
// the button mappings, "config.pro" the mapkeys) and serves the device buttons: 1 to 15
// run what the current mapping assigns them, 16 to 31 fixed plug-in functions. Motion is
// not handled; the host navigates by itself.
//
// Lifecycle: user_initialize creates it and calls Init; Init's 0 means the object must be
// deleted again. user_terminate deletes it; the destructor kills the poll's timer and
// closes the device, so no tick or event reaches a deleted object or a freed module. At
// most one object exists (CKvoProE::Current()).
// Threads: the host's user-interface thread for the host entries, the command callbacks
// and the timer; device notifications come from the framework's device (also from the
// client library's callback thread), and no lock is taken for them.
#pragma once
#include <windows.h>
#include <string>
#include <memory>
#include "kvoframework/kvoaboutdialog.h"
#include "kvoframework/kvodevicesetdlg.h"
#include "kvoframework/kvomotioncontroller.h"
#include "kvoframework/kvorecords.h"
#include "kvolib/kvostring.h"
#include "proemapping.h"
#include "proemappingdialog.h"

// The host's main window: the calling thread's active window's root owner when it is
// visible and enabled, else the first such window of the thread, seven passes with a
// second's wait; then the first such top-level window of the process. Null while the host
// shows a modal dialog (its main window is disabled).
HWND FindHostMainWindow();

// Whether the toolkit application's text folder may be deleted and filled again from the
// install directory home. The folder is judged as the system resolves it: a full path
// (drive and root, or network share; a long-path prefix taken off), "." and ".." resolved,
// no trailing separator, shorter than MAX_PATH, no wildcard. Refused: a root or a folder
// less than two levels below its drive or share; the Windows and system folders and
// anything in them; the profile, user-profiles, program and program-data folders and
// anything around them; home itself, inside it or around it. False without a home.
// When it may, normal (if given) receives the resolved path: the one to delete.
bool MayReplaceTextFolder(const std::wstring& folder, const std::wstring& home, std::wstring* normal = nullptr);

class CKvoProE : public CKvoMotionController, public CDeviceSetOwner {
public:
    explicit CKvoProE(HINSTANCE module);
    ~CKvoProE() override;
    CKvoProE(const CKvoProE&) = delete;
    CKvoProE& operator=(const CKvoProE&) = delete;

    // The object while one exists.
    static CKvoProE* Current();

    // 1 when the plug-in runs, 0 when it must be unloaded (no device, or not type 29).
    int Init();
    // The host main window as last found; searched again when it is gone.
    HWND GetHostWindow();
    // Replaces the toolkit application's text folder with the plug-in's own text files
    // from its install directory; the result of the copy, 0 when the folder is refused.
    int CopyTextFolder();
    const _Kvo::CString& GetTextDirectory() const { return m_strTextDirectory; }
    // Installs the menu "KvoProE" with its four commands; 1 when the last button was added.
    int CreateMenu();
    // The help page in the host's browser. 0.
    int ShowHelp();
    // The modeless device-settings dialog under the host window (shown again when it is
    // there already); 1 when a window was made.
    int ShowDeviceSettings();
    // The modal About box under the active window, or its window closed when it is up.
    int ToggleAbout();
    // The button mapping editor under the host window: made, shown again, or made again
    // when it belongs to another window.
    void ShowButtonMappingEditor();
    // Closes the editor when it is visible, else shows it.
    void ToggleButtonMappingEditor();
    // The mapping after the current one (the first after the last); 0 with fewer than two.
    int NextMapping();
    CKvoProEButtonMapping& GetButtonMapping() { return m_mapping; }
    CKvoProEButtonMappingDialog& GetEditor() { return m_editor; }
    CDeviceSetDlg* GetSettingsDialog() const { return m_pSettingsDialog.get(); }

    // Device-setting functions of buttons 17 to 20. 0.
    int DoubleSensitivity();
    int HalveSensitivity();
    int ToggleRotations();
    int ToggleDominant();
    // Stores and sends each field that differs (dominant, rotations, translations,
    // sensitivity). 1.
    int ApplySettings(const CDeviceSettings& settings);

    // --- CDeviceSetOwner
    CDeviceSettings GetDeviceSettings() override { return m_settings; }
    void ApplyDeviceSettings(const CDeviceSettings& settings) override { ApplySettings(settings); }

    // The 1000 ms poll; 0 while one runs already or when it failed.
    int OnTimer();
    static void CALLBACK TimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

    // --- CKvoMotionController
    int OnButton(CKvoEvent& event) override;
    int OnConnected() override;
    int OnFunctionsChanged() override;
    int OnMotion(CKvoEvent&) override { return 1; }
    int OnButtonFunctionChanged(int, const CKvoFunction&) override { return 1; }
    int OnUnusedNotification1() override { return 1; }
    int OnDominantChanged(int on) override;
    int OnTranslationsChanged(int on) override;
    int OnRotationsChanged(int on) override;
    int OnUnusedNotification2() override { return 1; }
    int OnSensitivityChanged(float scale) override;
    // Motion resumed or suspended: an empty event to OnMotion, no filter.
    int OnResumed() override;
    int OnSuspended() override;

    const _Kvo::CString& GetHomeDirectory() const { return m_strHomeDirectory; }

private:
    void PollHost();
    // The editor's categories, commands and mappings again, while it has a window.
    void RefreshEditor();
    // The settings dialog while it has a window.
    CDeviceSetDlg* OpenSettingsDialog() const;

    HINSTANCE m_hModule;
    HWND m_hHostWindow;
    HANDLE m_hConnected;   // manual reset
    CAboutDialog m_about;
    CKvoProEButtonMapping m_mapping;
    CKvoProEButtonMappingDialog m_editor;
    CDeviceSettings m_settings;
    std::unique_ptr<CDeviceSetDlg> m_pSettingsDialog;
    _Kvo::CString m_strHomeDirectory;
    _Kvo::CString m_strTextDirectory;
    // The 1000 ms poll: the window it was set on and its id, 0 without one.
    HWND m_hTimerWindow;
    UINT_PTR m_nTimer;
    volatile LONG m_nTimerBusy;
};
