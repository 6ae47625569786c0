// The NX plug-in's one object: the motion controller it registers with the framework's
// device, owner of the NX button mappings, the button editor, the about box and the
// device-settings dialog, and the place of the plug-in's own device functions
// (sensitivity up and down, the filter toggles, the next mapping, the fit of the work
// view, the editor). Motion and buttons 1 to 15 stay with NX's own 3D-device support,
// which asks GetButtonCommand which NX command a button runs.
//
// Lifecycle: construct (module) -> Connect once (1: connected for the rest of the
// process; the device stays open) -> the framework's notifications, the entry points'
// calls -> the device interface closes the device at process end -> destructor.
// Threads: NX's user-interface thread for everything; Connect waits dispatching this
// thread's messages so that the driver's answers arrive meanwhile.
#pragma once
#include <windows.h>
#include "kvoframework/kvoaboutdialog.h"
#include "kvoframework/kvodevicesetdlg.h"
#include "kvoframework/kvomotioncontroller.h"
#include "kvolib/kvosync.h"
#include "nxbuttonmapping.h"
#include "nxhost.h"
#include "nxmappingdialog.h"

// The main window of the calling thread's process: the root owner of the thread's active
// window, else of its first window whose root owner is visible and enabled (five
// attempts, waiting a second while that root owner is disabled), else the first
// visible and enabled top-level window of the process. Null when none.
HWND FindHostMainWindow();

class CKvoNX : public CKvoMotionController, public CKvoNXEditorOwner, public CDeviceSetOwner {
public:
    explicit CKvoNX(HINSTANCE module);
    ~CKvoNX() override;
    CKvoNX(const CKvoNX&) = delete;
    CKvoNX& operator=(const CKvoNX&) = delete;

    // 1 when the driver answers with device type 29 (then connected), else 0.
    int Connect();
    bool IsConnected() const { return m_hConnectedHost != INVALID_HANDLE_VALUE; }
    // 0 when not connected; else the current application's default mappings again, 1.
    int ActivateActionInterface();
    HWND GetHostWindow();

    // --- the device's notifications
    int OnButton(CKvoEvent& event) override;
    int OnConnected() override;
    int OnFunctionsChanged() override;
    int OnMotion(CKvoEvent&) override { return 1; }
    int OnButtonFunctionChanged(int button, const CKvoFunction& function) override;
    int OnUnusedNotification1() override { return 1; }
    int OnDominantChanged(int on) override;
    int OnTranslationsChanged(int on) override;
    int OnRotationsChanged(int on) override;
    int OnUnusedNotification2() override { return 1; }
    int OnSensitivityChanged(float scale) override;
    // A zero event straight to OnMotion.
    int OnSuspended() override;

    // --- the device functions; 0 each
    int IncreaseSensitivity();
    int DecreaseSensitivity();
    int ToggleDominant();
    int ToggleRotations();
    // The mapping after the current one (the first after the last); 0 with fewer than two.
    int NextMapping();
    // 0 without a session; 1 otherwise (also without a work part or view, or on a host error).
    int FitView();

    // --- windows
    int ToggleEditor();
    int ShowEditor();
    int ShowDeviceSettings() override;
    int ToggleAbout();
    // 1 when the shell opened the help file.
    int ShowHelp();
    int ShowHomePage();

    // --- NX's callbacks
    int OnApplicationChanged(const NXApplicationRecord* record);
    // The ANSI NX command name of a pressed button 1 to 15 into the buffer; 1 written, 0 not.
    int GetButtonCommand(int button, int pressed, char* buffer, int size);

    // --- the device-settings dialog
    CDeviceSettings GetDeviceSettings() override { return m_settings; }
    void ApplyDeviceSettings(const CDeviceSettings& settings) override;

    CKvoNXButtonMapping& Mapping() { return m_mapping; }
    const _Kvo::CString& HelpLanguage() const { return m_strHelpLanguage; }
    bool EditorExists() const { return ::IsWindow(m_editor.m_hWnd) != FALSE; }

private:
    // The settings dialog shows the value, when it has a window.
    CDeviceSetDlg* OpenSettingsDialog();

    HWND m_hConnectedHost;   // INVALID_HANDLE_VALUE until connected
    HWND m_hHostCache;
    int m_bRotationsSuspended;
    CKvoNXButtonMapping m_mapping;
    _Kvo::CEvent m_connected;
    _Kvo::CString m_strHelpLanguage;
    CAboutDialog m_about;
    CKvoNXButtonMappingDialog m_editor;
    CDeviceSettings m_settings;
    CDeviceSetDlg* m_pSettingsDialog;
    HINSTANCE m_hModule;
};
