// A plug-in's event receiver that records every call it gets, with the thread it came
// on, for the device tests and the device test host.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "kvoframework/kvomotioncontroller.h"
#include "callrecord.h"
#include "eventtext.h"

class RecordingController : public CKvoMotionController, public CallRecord {
public:
    // (The record holds "OnConnected", "OnMotion 2 5 0 0 0 0 0",
    // "OnButtonFunctionChanged 3 -9 Panel", ...)

    // OnConnected's answer.
    int connectedResult = 1;
    // Runs after each recorded call.
    std::function<void(const std::string&)> onCall;

    int OnButton(CKvoEvent& e) override
    {
        return Record(e.m_nPressed > 0 ? "OnButton press " + std::to_string(e.m_nPressed)
                                       : "OnButton release " + std::to_string(e.m_nReleased));
    }
    int OnConnected() override { return Record("OnConnected"), connectedResult; }
    int OnFunctionsChanged() override { return Record("OnFunctionsChanged"); }
    int OnMotion(CKvoEvent& e) override { return Record(fwtest::MotionText("OnMotion", e)); }
    int OnButtonFunctionChanged(int button, const CKvoFunction& f) override
    {
        return Record(fwtest::FunctionText("OnButtonFunctionChanged", button, f));
    }
    int OnUnusedNotification1() override { return Record("OnUnusedNotification1"); }
    int OnDominantChanged(int on) override { return Record("OnDominantChanged " + std::to_string(on)); }
    int OnTranslationsChanged(int on) override { return Record("OnTranslationsChanged " + std::to_string(on)); }
    int OnRotationsChanged(int on) override { return Record("OnRotationsChanged " + std::to_string(on)); }
    int OnUnusedNotification2() override { return Record("OnUnusedNotification2"); }
    int OnSensitivityChanged(float scale) override
    {
        char text[64];
        snprintf(text, sizeof text, "OnSensitivityChanged %g", scale);
        return Record(text);
    }
    int OnResumed() override { return Record("OnResumed"), CKvoMotionController::OnResumed(); }
    int OnSuspended() override { return Record("OnSuspended"), CKvoMotionController::OnSuspended(); }
    // The event as the driver sent it, before the device scales it.
    bool FilterMotion(CKvoEvent& e) override
    {
        Record(fwtest::MotionText("FilterMotion", e));
        return CKvoMotionController::FilterMotion(e);
    }
    int AcceptButton(CKvoEvent&) override { return Record("AcceptButton"); }

private:
    int Record(const std::string& call)
    {
        CallRecord::Record(call);
        if (onCall)
            onCall(call);
        return 1;
    }
};
