// CKvoStudio, the plug-in's one object: for the host the utility object of the utility
// panel, for the framework the receiver of the device's events, for the control panel
// and the actions the keeper of the user settings. It opens the device link when the
// host first creates it, keeps the settings in HKCU\SOFTWARE\Marovin\KvoStudio, suspends
// device motion between paired host notifications and owns the button mapping, the
// button editor, the control panel and the navigation state.
//
// Lifecycle: the class descriptor constructs it on the first create request and calls
// LoadSettings on every one (the first that opens the device initialises it; until then
// each tries again); the descriptor deletes it when the module unloads.
// Threads: every call comes on the host's user-interface thread; nothing is locked.
#pragma once
#include "classdesc.h"
#include "mapping.h"
#include "notify.h"
#include "panel.h"
#include "settings.h"
#include "tracker.h"
#include "kvoframework/kvomotioncontroller.h"

class CKvoStudio;
class CKvoMover;

// Runs the plug-in's own actions for the host.
class KvoStudioActionCallback : public ActionCallback {
public:
    explicit KvoStudioActionCallback(CKvoStudio* owner) : m_pOwner(owner) {}
    BOOL ExecuteAction(int id) override;

private:
    CKvoStudio* m_pOwner;
};

class CKvoStudio : public UtilityObj, public CKvoViewBase, public CKvoMotionController, public IKvoStudioControl {
public:
    enum { STATE_IDLE = 0, STATE_VIEW = 1, STATE_OBJECT = 2, STATE_MOUSE = 3 };

    explicit CKvoStudio(HINSTANCE instance);
    ~CKvoStudio() override;

    // Connects and reads the settings once; true once initialised.
    bool LoadSettings(Interface* core);

    // --- UtilityObj
    void BeginEditParams(Interface* ip, IUtil* iu) override;
    void EndEditParams(Interface*, IUtil*) override {}
    void SelectionSetChanged(Interface*, IUtil*) override {}
    void DeleteThis() override {}
    void SetStartupParam(MSTR) override {}

    // --- CKvoMotionController
    int OnButton(CKvoEvent& event) override;
    int OnConnected() override;
    int OnFunctionsChanged() override;
    int OnMotion(CKvoEvent& event) override;
    int OnButtonFunctionChanged(int button, const CKvoFunction& function) override;
    int OnUnusedNotification1() override { return 1; }
    int OnDominantChanged(int) override { return 1; }
    int OnTranslationsChanged(int) override { return 1; }
    int OnRotationsChanged(int) override { return 1; }
    int OnUnusedNotification2() override { return 1; }
    int OnSensitivityChanged(float) override { return 1; }
    int OnResumed() override { return StopNavigation(); }
    int OnSuspended() override { return StopNavigation(); }
    int AcceptButton(CKvoEvent&) override { return 1; }

    // --- IKvoStudioSettings (read the record; the setters are IKvoStudioControl's)
    int GetCameraMode() override { return m_settings.CameraMode; }
    int GetDominant() override { return m_settings.Dominant; }
    int GetAutoKey() override { return m_settings.AutoKey; }
    int GetMoveObjects() override { return m_settings.MoveObjects; }
    int GetPivot() override { return m_settings.Pivot; }
    int GetDisableRolling() override { return m_settings.DisableRolling; }
    int GetAlignAxes() override { return m_settings.AlignAxes; }

    // --- IKvoStudioControl
    int GetFlyMode() override { return m_settings.FlyMode; }
    int GetLockTo3DView() override { return m_settings.LockTo3DView; }
    double GetRotationSensitivity() override;
    double GetTranslationSensitivity() override;
    BOOL IsMotionSuspended() override;
    void ShowButtonEditor() override;
    void SetCameraMode(int value) override;
    void SetAutoKey(int value) override;
    void SetDominant(int value) override;
    void SetFlyMode(int value) override;
    void SetLockTo3DView(int value) override;
    void SetMoveObjects(int value) override;
    void SetPivot(int value) override;
    void SetDisableRolling(int value) override;
    void SetAlignAxes(int value) override;
    void SetRotationSensitivity(double value) override;
    void SuspendMotion(int suspend) override;
    void SetTranslationSensitivity(double value) override;

    // --- the plug-in's commands
    int ShowStandardView(int viewType, int hostCommand);
    int ShowPanel();
    int TogglePanel();
    int ToggleButtonEditor();
    int ToggleCameraMode();
    int CyclePivot();
    int ToggleDominant();
    int ToggleAlignAxes();
    int ToggleMoveObjects();
    int ToggleRolling();
    int ToggleLockTo3DView();
    int ToggleFlyMode();
    int IncreaseSensitivity();
    int DecreaseSensitivity();
    int NextMapping();
    int ShowHelp();
    int StopNavigation();
    // The navigation of a kind (1 view, 2 objects) for the window; false when it did not begin.
    bool StartNavigation(int action, HWND window);
    // Mouse emulation: the host's command mode, the left button held in the viewport, the
    // device's motion as relative mouse moves, ended with the right button.
    bool StartMouseEmulation(int selector);
    void MouseEmulationMove(const Point3& T, const Point3& R);
    void StopMouseEmulation();
    static void EmulateMouseMove(int x, int y, int rx, int ry);
    static void EmulateMouse(int button, bool down);
    int LoadDefaultMappings();
    // The base scale and the default tables of the connected device's type.
    void ApplyDeviceType();

    CKvoMover* GetNavigation() const { return m_pNavigation; }
    int GetState() const { return m_nState; }
    CKvoViewportTracker& GetTracker() { return m_tracker; }
    CKvoStudioButtonMapping& GetMapping() { return m_mapping; }
    HWND GetRollupPage() const { return m_hRollup; }
    int GetLastNotification() const { return m_nLastNotification; }

    // The host's notifications: the last code, and device motion suspended or resumed by pairs.
    static void HostNotifyProc(void* param, NotifyInfo* info);

private:
    static INT_PTR CALLBACK RollupDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RegisterHostNotifications();
    void ReadRegistry();
    void WriteDword(const _Kvo::KCHAR* name, DWORD value);
    void WriteFloat(const _Kvo::KCHAR* name, double value);
    HWND HostWindow() const;
    int RunAssignedAction(int button, bool hostEnabled);
    // The viewport motion goes to: the last 3D one when locked to it, else the active one.
    HWND MotionWindow();
    // Ends the navigation or the mouse emulation that runs; state 0.
    void EndNavigation(bool redraw);
    // A changed setting reaches the running navigation's copy.
    void TellNavigation(void (CKvoMover::*set)(int), int value);
    static int ToggleWindow(HWND window, int (CKvoStudio::*show)(), CKvoStudio* self, bool panel);

    HINSTANCE m_hInstance;
    _Kvo::CString m_strKey;
    bool m_bInitialized;
    CKvoStudioMappingDialog m_editor;
    CKvoStudioPanel m_panel;
    HWND m_hRollup;
    KvoStudioActionCallback* m_pCallback;
    KvoStudioSettings m_settings;
    HWND m_hLastViewport;
    CKvoMover* m_pNavigation;   // the running navigation, null when none
    CKvoStudioButtonMapping m_mapping;
    CKvoViewportTracker m_tracker;
    int m_nState;
    int m_nLastNotification;
    int m_nMappingType;   // the device type whose default tables the mapping has, -1 none
    POINT m_ptMouseStart;  // the cursor where mouse emulation started
};
