// The device a plug-in talks to: a driver link completed with the plug-in's event
// receiver (a CKvoMotionController), the driver's function list, the function or host
// command assigned to each button, an information line and the scales of motion.
//
// The device is written once, over the link the plug-in supplies as the template
// argument: CKvoDeviceT<Link> derives from the link and implements CKvoDeviceBase
// (kvodevicebase.h), through which the device interface reaches it. A link is a
// CKvoTransport that also declares the reports the device implements (those of
// CKvoDeviceLink, kvodevicelink.h) and offers SetButtonAbsolute (button, value) and the
// suspension counter m_nSuspended, above 0 while it drops motion. CKvoDevice
// (kvodevice.h) is the device over the window-message link.
//
// Lifecycle: construct -> Connect (the link's) -> SetController -> events and requests
// -> Shutdown (also run by the destructor): disconnected, both lists empty. The device
// never owns the controller.
// Threads: the plug-in's calls and every callback of the link come on the host's
// user-interface thread. The lists, the info line and the controller pointer are not
// locked; the suspension counter changes atomically.
//
// How an assignment reaches the driver, by its id:
//   above 0  an absolute function number (SetButtonAbsolute with the id)
//   0        a host command known by its name (SetButtonName with the name)
//   below 0  a driver function known by its id (SetButtonFunction with its 1-based
//            position in the driver's list, -1 when the driver has no such id)
#pragma once
#include <type_traits>
#include <vector>
#include "kvodevicebase.h"

template <class Link>
class CKvoDeviceT : public Link, public CKvoDeviceBase {
    static_assert(std::is_base_of<CKvoTransport, Link>::value, "a device sits on a CKvoTransport");

public:
    CKvoDeviceT() : m_dOverallScale(1.0), m_dTranslationScale(0.5), m_dRotationScale(0.5), m_pController(NULL) {}
    ~CKvoDeviceT() override { Shutdown(); }

    CKvoTransport& GetLink() override { return *this; }

    // A non-null controller replaces the current one; null is refused (false).
    BOOL SetController(CKvoMotionController* controller) override
    {
        if (controller == NULL)
            return FALSE;
        m_pController = controller;
        return TRUE;
    }
    BOOL ClearController() override
    {
        m_pController = NULL;
        return TRUE;
    }
    CKvoMotionController* GetController() const override { return m_pController; }

    // Driver function index (from 0); false when there is none.
    BOOL GetFunction(int index, CKvoFunction& out) override
    {
        if (index < 0 || index >= m_functions.GetCount())
            return FALSE;
        out = m_functions.GetAt(index);
        return TRUE;
    }
    int GetFunctionCount() const override { return m_functions.GetCount(); }

    // Stores the function (id and name) for button (from 1) and sends it. Buttons the
    // device does not have are refused (false) and change nothing; buttons below
    // without an entry get fillers (id -1), which are never sent.
    BOOL AssignButton(int button, const CKvoFunction& function) override
    {
        if (button < 1 || button > this->GetDeviceInfo().GetButtonCount())
            return FALSE;
        if (!GrowButtons(button))
            return FALSE;
        m_buttons.SetAt(button - 1, CKvoFunction(function.m_nId, function.m_strName));
        m_assigned[(size_t)button - 1] = true;
        return SendAssignment(button, function);
    }

    // Sends the text with duration -1 unless it equals the last one (then true).
    BOOL SetInfoLine(const _Kvo::CString& text) override
    {
        if (m_strInfoLine.Compare(text) == 0)
            return TRUE;
        m_strInfoLine = text;
        return this->SendInfoLine(-1, m_strInfoLine);
    }

    BOOL Shutdown() override
    {
        this->Disconnect();
        m_functions.RemoveAll();
        m_buttons.RemoveAll();
        m_assigned.clear();
        return TRUE;
    }

    // Scales relative to the overall scale: changing the overall scale changes both
    // applied factors in proportion; the getters and setters see them relative to it.
    BOOL SetOverallScale(double x) override
    {
        if (!(x > 0.0))
            return FALSE;
        m_dTranslationScale *= x / m_dOverallScale;
        m_dRotationScale *= x / m_dOverallScale;
        m_dOverallScale = x;
        return TRUE;
    }
    double GetTranslationScale() const override { return m_dTranslationScale / m_dOverallScale; }
    double GetRotationScale() const override { return m_dRotationScale / m_dOverallScale; }
    BOOL SetTranslationScale(double x) override
    {
        if (!(x > 0.0))
            return FALSE;
        m_dTranslationScale = x * m_dOverallScale;
        return TRUE;
    }
    BOOL SetRotationScale(double x) override
    {
        if (!(x > 0.0))
            return FALSE;
        m_dRotationScale = x * m_dOverallScale;
        return TRUE;
    }

    // Motion is dropped while suspended; the first Suspend and the Resume that ends the
    // last one tell the controller. Resume is true exactly when the counter reached 0
    // (never below it).
    BOOL Suspend() override
    {
        if (::InterlockedIncrement(&this->m_nSuspended) == 1)
            NotifySuspended();
        return TRUE;
    }
    BOOL Resume() override
    {
        const LONG n = ::InterlockedDecrement(&this->m_nSuspended);
        if (n < 0) {
            ::InterlockedIncrement(&this->m_nSuspended);
            return FALSE;
        }
        if (n != 0)
            return FALSE;
        NotifyResumed();
        return TRUE;
    }

    // The driver's "no function" for the button.
    BOOL ClearButtonFunction(int button) override { return this->SetButtonFunction(button, -1); }

    // --- what the link calls: forwarded to the controller; nothing (0) without one
    int DeliverMotion(CKvoEvent& event) override { return m_pController ? m_pController->OnMotion(event) : 0; }
    int DeliverButton(CKvoEvent& event) override { return m_pController ? m_pController->OnButton(event) : 0; }
    bool NotifySuspended() override { return m_pController && m_pController->OnSuspended() != 0; }
    bool NotifyResumed() override { return m_pController && m_pController->OnResumed() != 0; }
    int NotifyFunctionsChanged() override { return m_pController ? m_pController->OnFunctionsChanged() : 0; }
    int NotifyConnected() override { return m_pController ? m_pController->OnConnected() : 0; }
    int AcceptButton(CKvoEvent& event) override { return m_pController ? m_pController->AcceptButton(event) : 0; }
    void OnDominantChanged(bool on) override
    {
        if (m_pController)
            m_pController->OnDominantChanged(on ? 1 : 0);
    }
    void OnRotationsChanged(bool on) override
    {
        if (m_pController)
            m_pController->OnRotationsChanged(on ? 1 : 0);
    }
    void OnTranslationsChanged(bool on) override
    {
        if (m_pController)
            m_pController->OnTranslationsChanged(on ? 1 : 0);
    }
    void OnSensitivityChanged(float scale) override
    {
        if (m_pController)
            m_pController->OnSensitivityChanged(scale);
    }

    // The controller's filter, then the scales; without a controller the event stays.
    bool PrepareMotion(CKvoEvent& event) override
    {
        if (m_pController == NULL)
            return true;
        m_pController->FilterMotion(event);
        for (int axis = 0; axis < 6; ++axis)
            event.SetAxis(axis, event.GetAxis(axis) * (axis < 3 ? m_dTranslationScale : m_dRotationScale));
        return true;
    }

    // The driver reports the function of a button (function 0 or below: none).
    void OnButtonFunction(int button, int function) override
    {
        if (m_buttons.IsEmpty() || button < 1 || button > this->GetDeviceInfo().GetButtonCount())
            return;
        if (function <= 0) {
            if (button <= m_buttons.GetCount() && m_buttons.GetAt(button - 1).m_nId != 0 && m_pController)
                m_pController->OnButtonFunctionChanged(button, CKvoFunction());
            return;
        }
        CKvoFunction driver;
        if (!GetFunction(function - 1, driver) || !GrowButtons(button))
            return;
        const CKvoFunction& stored = m_buttons.GetAt(button - 1);
        if (stored.m_nId != driver.m_nId || stored.m_strName.CompareNoCase(driver.m_strName) != 0)
            m_buttons.SetAt(button - 1, driver);
        m_assigned[(size_t)button - 1] = true;
        if (m_pController)
            m_pController->OnButtonFunctionChanged(button, driver);
    }

    // Driver function index (from 0); the list grows to hold it.
    void SetFunction(int index, const CKvoFunction& function) override
    {
        if (index < 0)
            return;
        if (index >= m_functions.GetCount())
            m_functions.SetSize(index + 1);
        m_functions.SetAt(index, CKvoFunction(function.m_nId, function.m_strName));
    }
    void SetFunctionCount(int n) override
    {
        if (n != m_functions.GetCount())
            m_functions.SetSize(n);
    }

    // The info line (when there is one), then every button that was assigned or that
    // the driver reported, from the last to the first. Fillers stay unsent: the driver
    // keeps what it has for those buttons.
    void ResendAssignments() override
    {
        if (!m_strInfoLine.IsEmpty())
            this->SendInfoLine(-1, m_strInfoLine);
        for (int button = m_buttons.GetCount(); button >= 1; --button) {
            if (IsAssigned(button))
                SendAssignment(button, m_buttons.GetAt(button - 1));
        }
    }

protected:
    // Grows the button functions with fillers until button has an entry.
    BOOL GrowButtons(int button)
    {
        while (m_buttons.GetCount() < button) {
            if (!m_buttons.Add(CKvoFunction(-1, _Kvo::CString())))
                return FALSE;
        }
        if (m_assigned.size() < (size_t)m_buttons.GetCount())
            m_assigned.resize((size_t)m_buttons.GetCount(), false);
        return TRUE;
    }
    bool IsAssigned(int button) const { return (size_t)button - 1 < m_assigned.size() && m_assigned[(size_t)button - 1]; }

    BOOL SendAssignment(int button, const CKvoFunction& function)
    {
        if (function.m_nId > 0)
            return this->SetButtonAbsolute(button, function.m_nId);
        if (function.m_nId == 0)
            return this->SetButtonName(button, function.m_strName);
        UINT position = 0;
        const bool known = m_functions.Find(function) && m_functions.GetCurrentIndex(position);
        return this->SetButtonFunction(button, known ? (int)position + 1 : -1);
    }

    double m_dOverallScale;
    double m_dTranslationScale;
    double m_dRotationScale;
    CKvoMotionController* m_pController;
    CKvoFunctionList m_functions;   // the driver's, in its order: position i is function i + 1
    _Kvo::CString m_strInfoLine;
    CKvoFunctionList m_buttons;     // position i is button i + 1; fillers have id -1
    std::vector<bool> m_assigned;   // position i: button i + 1 holds an assignment, not a filler
};
