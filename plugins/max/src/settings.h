// The user settings of the plug-in and the interfaces through which the actions, the
// control panel and the navigation read and change them.
//
// KvoStudioSettings is the plain record (its setters only store); a running navigation
// keeps a copy of it. IKvoStudioControl is what CKvoStudio offers: its setters store,
// tell the running navigation, and persist where the value is kept across starts.
// Everything runs on the host's user-interface thread.
#pragma once
#include <windows.h>

// The sensitivities the control panel's slider offers, its ends: 2^(-8/3) and 2^(8/3).
const double kKvoMinSensitivity = 0.15749013123685915;
const double kKvoMaxSensitivity = 6.3496042078727978;

class IKvoStudioSettings {
public:
    virtual ~IKvoStudioSettings() {}
    virtual int GetCameraMode() = 0;
    virtual int GetDominant() = 0;
    virtual int GetAutoKey() = 0;
    virtual int GetMoveObjects() = 0;
    virtual int GetPivot() = 0;
    virtual int GetDisableRolling() = 0;
    virtual int GetAlignAxes() = 0;
    virtual void SetCameraMode(int value) = 0;
    virtual void SetDominant(int value) = 0;
    virtual void SetAutoKey(int value) = 0;
    virtual void SetMoveObjects(int value) = 0;
    virtual void SetPivot(int value) = 0;
    virtual void SetDisableRolling(int value) = 0;
    virtual void SetAlignAxes(int value) = 0;
};

class IKvoStudioViewOptions {
public:
    virtual int GetFlyMode() = 0;
    virtual int GetLockTo3DView() = 0;
    virtual void SetFlyMode(int value) = 0;
    virtual void SetLockTo3DView(int value) = 0;

protected:
    virtual ~IKvoStudioViewOptions() {}
};

class KvoStudioSettings : public IKvoStudioSettings, public IKvoStudioViewOptions {
public:
    int GetCameraMode() override { return CameraMode; }
    int GetDominant() override { return Dominant; }
    int GetAutoKey() override { return AutoKey; }
    int GetMoveObjects() override { return MoveObjects; }
    int GetPivot() override { return Pivot; }
    int GetDisableRolling() override { return DisableRolling; }
    int GetAlignAxes() override { return AlignAxes; }
    void SetCameraMode(int value) override { CameraMode = value; }
    void SetDominant(int value) override { Dominant = value; }
    void SetAutoKey(int value) override { AutoKey = value; }
    void SetMoveObjects(int value) override { MoveObjects = value; }
    void SetPivot(int value) override { Pivot = value; }
    void SetDisableRolling(int value) override { DisableRolling = value; }
    void SetAlignAxes(int value) override { AlignAxes = value; }
    int GetFlyMode() override { return FlyMode; }
    int GetLockTo3DView() override { return LockTo3DView; }
    void SetFlyMode(int value) override { FlyMode = value; }
    void SetLockTo3DView(int value) override { LockTo3DView = value; }

    int CameraMode = 1;      // 1 move the camera or view, 0 move the scene
    int Dominant = 0;
    int DisableRolling = 1;
    int MoveObjects = 0;
    int Pivot = 1;           // 0 camera or view, 1 scene or object, 2 focal point
    int AlignAxes = 0;
    int AutoKey = 0;
    int LockTo3DView = 0;
    int FlyMode = 1;         // kept and toggled only
};

class IKvoStudioControl : public virtual IKvoStudioSettings {
public:
    virtual int GetFlyMode() = 0;
    virtual int GetLockTo3DView() = 0;
    virtual double GetRotationSensitivity() = 0;
    virtual double GetTranslationSensitivity() = 0;
    virtual BOOL IsMotionSuspended() = 0;
    virtual void ShowButtonEditor() = 0;
    virtual void SetFlyMode(int value) = 0;
    virtual void SetLockTo3DView(int value) = 0;
    virtual void SetRotationSensitivity(double value) = 0;
    virtual void SuspendMotion(int suspend) = 0;
    virtual void SetTranslationSensitivity(double value) = 0;
};
