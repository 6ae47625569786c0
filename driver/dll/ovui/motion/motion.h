// The motion part of the event filter: every motion event of the device gets the dead
// band, the radial shrink and the response curve, then either the motion pipeline of
// the current configuration's device row or, for USB devices, the motion-map actions
// of that row (macros, scrolling, drags), which take the axes they act on.
//
// Lifecycle and threads: one per layer object; the layer's event filter calls it for
// every motion and zero event once the layer has started. Every call on the server's
// thread. The configuration belongs to the model; the pipeline writes only the row's
// active axis map and the motion maps' run-time state.
#pragma once
#include "model.h"
#include "ovfilter.h"
#include "serverlink.h"
#include "tlmotion.h"

// What the motion part needs of the rest of the layer.
class OvMotionHost {
public:
    virtual ~OvMotionHost() = default;
    // The action of one motion-map entry at deflection x (0..1).
    virtual void SendMotionMacroEvent(TlMotionMap* entry, float x, const ZiHvtEvent* event) = 0;
};

class OvMotion {
public:
    OvMotion(OvModel& model, OvServerLink& server, OvMotionHost& host);
    OvMotion(const OvMotion&) = delete;
    OvMotion& operator=(const OvMotion&) = delete;

    // A motion event: 6 within the dead band, or when the motion-map actions took
    // every axis; the event's axes carry what the application receives.
    HvtErrorCode FilterMotion(ZiHvtEvent* event);
    // The motion-map actions of the event's axes after the pipeline (also for the
    // device's zero event, which ends drags and repeats); 6 unless an axis stays an axis.
    HvtErrorCode HandleMotionMacros(ZiHvtEvent* event);
    // The response curve with the layer's nonlinear factor.
    void ApplyNonlinearResponse(int32_t axes[TL_AXES]);

private:
    void RunPipeline(ZiHvtEvent* event, TlMotionBuffer* buffer);

    OvModel& model_;
    OvServerLink& server_;
    OvMotionHost& host_;
};
