// A driver link whose device half records every call it receives, with the thread it
// arrived on, for the tests of the window, the hook and the link, and for the test host.
#pragma once
#include <stdio.h>
#include <functional>
#include <string>
#include <vector>
#include "kvoframework/kvovelarion.h"
#include "callrecord.h"
#include "eventtext.h"

class RecordingLink : public CKvoVelarion, public CallRecord {
public:
    explicit RecordingLink(DWORD startMs = 2000, DWORD requestMs = 1000)
    {
        m_dwStartDelay = startMs;
        m_dwRequestDelay = requestMs;
    }
    ~RecordingLink() override { Disconnect(); }

    // (The record holds what the device half was told: "NotifyConnected",
    // "SetFunction 0 -5 Fit", ...)

    // NotifyConnected's answer.
    int connectedResult = 1;
    // Runs inside DeliverMotion (a plug-in that pumps messages there).
    std::function<void()> duringMotion;
    // Messages that reached the window procedure: message id, wParam, lParam.
    std::vector<MSG> windowMessages;
    // Runs for each message the hook sees, before the link looks at it.
    std::function<void(MSG*)> onHooked;

    void SetDeviceType(int type) { m_deviceInfo.SetType(type); }
    void Suspend() { ::InterlockedIncrement(&m_nSuspended); }
    void Resume() { ::InterlockedDecrement(&m_nSuspended); }

    LRESULT PreTranslate(int code, WPARAM wParam, MSG* msg) override
    {
        if (onHooked)
            onHooked(msg);
        return CKvoVelarion::PreTranslate(code, wParam, msg);
    }
    LRESULT OnWindowMessage(MSG* msg) override
    {
        windowMessages.push_back(*msg);
        return CKvoVelarion::OnWindowMessage(msg);
    }

    int DeliverMotion(CKvoEvent& e) override
    {
        Record(fwtest::MotionText("DeliverMotion", e));
        if (duringMotion)
            duringMotion();
        return 1;
    }
    int DeliverButton(CKvoEvent& e) override
    {
        Record(e.m_nPressed > 0 ? "DeliverButton press " + std::to_string(e.m_nPressed)
                                : "DeliverButton release " + std::to_string(e.m_nReleased));
        return 1;
    }
    int NotifyFunctionsChanged() override { return Record("NotifyFunctionsChanged"), 1; }
    int NotifyConnected() override { return Record("NotifyConnected"), connectedResult; }
    bool PrepareMotion(CKvoEvent&) override { return true; }
    int AcceptButton(CKvoEvent& e) override { return Record("AcceptButton"), 1; }
    void OnButtonFunction(int button, int function) override
    {
        Record("OnButtonFunction " + std::to_string(button) + " " + std::to_string(function));
    }
    void SetFunction(int index, const CKvoFunction& f) override
    {
        Record(fwtest::FunctionText("SetFunction", index, f));
    }
    void SetFunctionCount(int n) override { Record("SetFunctionCount " + std::to_string(n)); }
    void OnDominantChanged(bool on) override { Record(std::string("OnDominantChanged ") + (on ? "1" : "0")); }
    void OnRotationsChanged(bool on) override { Record(std::string("OnRotationsChanged ") + (on ? "1" : "0")); }
    void OnTranslationsChanged(bool on) override { Record(std::string("OnTranslationsChanged ") + (on ? "1" : "0")); }
    void ResendAssignments() override { Record("ResendAssignments"); }
    void OnSensitivityChanged(float scale) override
    {
        char text[64];
        snprintf(text, sizeof text, "OnSensitivityChanged %g", scale);
        Record(text);
    }

};
