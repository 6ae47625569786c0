/*
 * Gives the process one shared device and forwards calls to it or to its link. Adopt takes over a
 * device object and connects it, and Close shuts it down and deletes it. Between Close and the
 * next Adopt the forwarding calls still work: they answer FALSE, 0 or a scale of 1.0, so callers
 * need not ask first whether a device is open.
 */
#include "kvoframework/kvodeviceinterface.h"

CKvoDeviceBase* CKvoDeviceInterface::s_pDevice = NULL;

namespace {
// The module's instance: its destruction at unload closes a device still open.
CKvoDeviceInterface g_deviceInterface;
}  // namespace

// The device pointer is static, so the destruction of an instance closes the device for the whole
// module.
CKvoDeviceInterface::~CKvoDeviceInterface()
{
    if (s_pDevice != NULL)
        Close();
}

// Takes ownership of a device that is not NULL, whatever the result: if the connection fails,
// Close deletes it, and the caller must not use the pointer again. A NULL device changes nothing.
BOOL CKvoDeviceInterface::Adopt(CKvoDeviceBase* device, HINSTANCE instance, HWND owner, HWND hostWindow)
{
    if (device == NULL)
        return FALSE;
    s_pDevice = device;
    if (device->GetLink().Connect(instance, owner, hostWindow))
        return TRUE;
    Close();
    return FALSE;
}

BOOL CKvoDeviceInterface::Close()
{
    CKvoDeviceBase* device = s_pDevice;
    if (device == NULL)
        return FALSE;
    // Shutdown runs while the shared pointer is still set. The pointer is cleared before the
    // delete, so that forwarding calls made during destruction find no device.
    const BOOL result = device->Shutdown();
    s_pDevice = NULL;
    delete device;
    return result;
}

BOOL CKvoDeviceInterface::AssignButton(int button, const CKvoFunction& function)
{
    return s_pDevice != NULL && s_pDevice->AssignButton(button, function);
}

// Unless the lookup is skipped, the device's own function of the same name, ignoring case, is
// assigned in place of the given one. The first match wins, and without a match the given function
// is used as it is.
BOOL CKvoDeviceInterface::AssignButton(int button, const CKvoFunction& function, BOOL skipLookup)
{
    if (s_pDevice == NULL)
        return FALSE;
    CKvoFunction driver;
    if (!skipLookup)
        for (int i = 0; s_pDevice->GetFunction(i, driver); ++i)
            if (driver.m_strName.CompareNoCase(function.m_strName) == 0)
                return s_pDevice->AssignButton(button, driver);
    return s_pDevice->AssignButton(button, function);
}

BOOL CKvoDeviceInterface::ClearButtonFunction(int button)
{
    return s_pDevice != NULL && s_pDevice->ClearButtonFunction(button);
}

BOOL CKvoDeviceInterface::GetFunction(int index, CKvoFunction& out)
{
    return s_pDevice != NULL && s_pDevice->GetFunction(index, out);
}

int CKvoDeviceInterface::GetFunctionCount() { return s_pDevice != NULL ? s_pDevice->GetFunctionCount() : 0; }

BOOL CKvoDeviceInterface::GetButtonNames(_Kvo::CStringList& out)
{
    return s_pDevice != NULL && s_pDevice->GetLink().GetDeviceInfo().GetButtonNames(out);
}

// The 0 returned without a device also reaches CKvoButtonMapping, which then treats the type as an
// ordinary one.
int CKvoDeviceInterface::GetDeviceType()
{
    return s_pDevice != NULL ? s_pDevice->GetLink().GetDeviceInfo().GetDeviceType() : 0;
}

// Returns the mappable buttons, not the physical ones: 15 for the type that has 21. Without a
// device the 0 makes CKvoButtonAssignment::Setup refuse to load.
int CKvoDeviceInterface::GetButtonCount()
{
    return s_pDevice != NULL ? s_pDevice->GetLink().GetDeviceInfo().GetMappableCount() : 0;
}

BOOL CKvoDeviceInterface::SetController(CKvoMotionController* controller)
{
    return s_pDevice != NULL && s_pDevice->SetController(controller);
}

BOOL CKvoDeviceInterface::ClearController() { return s_pDevice != NULL && s_pDevice->ClearController(); }

BOOL CKvoDeviceInterface::SetInfoLine(const _Kvo::CString& text)
{
    return s_pDevice != NULL && s_pDevice->SetInfoLine(text);
}

BOOL CKvoDeviceInterface::SetDominant(bool on)
{
    return s_pDevice != NULL && s_pDevice->GetLink().SetDominant(on);
}

BOOL CKvoDeviceInterface::SetRotations(bool on)
{
    return s_pDevice != NULL && s_pDevice->GetLink().SetRotations(on);
}

BOOL CKvoDeviceInterface::SetTranslations(bool on)
{
    return s_pDevice != NULL && s_pDevice->GetLink().SetTranslations(on);
}

BOOL CKvoDeviceInterface::SetSensitivity(float scale)
{
    return s_pDevice != NULL && s_pDevice->GetLink().SetSensitivity(scale);
}

BOOL CKvoDeviceInterface::SetOverallScale(double x) { return s_pDevice != NULL && s_pDevice->SetOverallScale(x); }

// A scale of 1.0 leaves a multiplied value unchanged, which makes it a neutral answer without a
// device.
double CKvoDeviceInterface::GetTranslationScale() { return s_pDevice != NULL ? s_pDevice->GetTranslationScale() : 1.0; }

double CKvoDeviceInterface::GetRotationScale() { return s_pDevice != NULL ? s_pDevice->GetRotationScale() : 1.0; }

BOOL CKvoDeviceInterface::SetTranslationScale(double x)
{
    return s_pDevice != NULL && s_pDevice->SetTranslationScale(x);
}

BOOL CKvoDeviceInterface::SetRotationScale(double x) { return s_pDevice != NULL && s_pDevice->SetRotationScale(x); }

BOOL CKvoDeviceInterface::Suspend() { return s_pDevice != NULL && s_pDevice->Suspend(); }

BOOL CKvoDeviceInterface::Resume() { return s_pDevice != NULL && s_pDevice->Resume(); }
