// The event filter: every device event passes here before the server sends it to an
// application. Motion gets the dead band, the radial shrink, the response curve and
// the motion pipeline of the current configuration; the device's orientation events
// reach the panel.
#define STRSAFE_NO_DEPRECATE
#include <math.h>
#include <strsafe.h>
#include <initializer_list>
#include "ovfilter.h"
#include "macroout.h"
#include "ovuiapp.h"
#include "tlmotion.h"

namespace {

// Decides for each device event whether it goes on to the application, and rewrites motion on the
// way. Motion at rest is dropped; the remainder is shrunk by the dead band, optionally bent by the
// response curve and sent through the pipeline, which for a USB port happens inside the macro
// handler. The helpers treat the six axis fields starting at tx as one array and change the event
// in place. Return codes carry the decision: HVT_EVENT_SKIP holds the event back, HVT_OK lets it
// pass.
int32_t* Axes(ZiHvtEvent* e) { return &e->u.motion.tx; }

double Length(double x, double y, double z) { return sqrt(x * x + y * y + z * z); }

// A count handed to the motion pipeline: values beyond the 16-bit range stand at
// full deflection instead of wrapping around to the other direction.
int16_t PipelineCount(int32_t v) {
    if (v > 32767) return 32767;
    if (v < -32767) return -32767;
    return (int16_t)v;
}

// Runs the pipeline of the current configuration on the event's axes; the values
// are left in `buffer`, their truncations in the event.
void RunPipeline(COvuiApp& app, ZiHvtEvent* e, TlMotionBuffer* buffer) {
    int32_t* axes = Axes(e);
    for (int i = 0; i < TL_AXES; ++i) {
        buffer->count[i] = PipelineCount(axes[i]);
        // TlFilterMotion does nothing without a configuration or with a bad row; the counts stored
        // here then pass through as the values.
        buffer->value[i] = (float)buffer->count[i];
    }
    TlFilterMotion(buffer, app.config, app.deviceRow);
    for (int i = 0; i < TL_AXES; ++i) axes[i] = TlTruncateValue(buffer->value[i]);
}

}  // namespace

bool OvWithinDeadBand(const int32_t axes[TL_AXES], int32_t deadBand) {
    // Widening to 64 bits lets llabs take INT32_MIN without overflow. The band is inclusive, so
    // with band 0 an event of six zeros still counts as at rest.
    int64_t band = deadBand < 0 ? 0 : deadBand;
    for (int i = 0; i < TL_AXES; ++i)
        if (llabs((int64_t)axes[i]) > band) return false;
    return true;
}

void OvRadialShrink(int32_t axes[TL_AXES], int32_t deadBand) {
    if (deadBand <= 0) return;
    double t = Length(axes[0], axes[1], axes[2]);
    double r = Length(axes[3], axes[4], axes[5]);
    double divisor = t > r ? t : r;
    if (divisor == 0.0) return;
    // The longer triple loses exactly the band's length, before truncation, and the shorter one
    // shrinks in proportion. With band 10 and translation (30, 40, 0) the length is 50 and k is
    // 0.2, giving (24, 32, 0). FilterEvent has already dropped events within the band, so k stays
    // below 1 there.
    double k = deadBand / divisor;
    for (int i = 0; i < TL_AXES; ++i) axes[i] -= TlTruncateValue(axes[i] * k);
}

void OvResponseCurve(int32_t axes[TL_AXES], float factor) {
    double k = factor;
    double norm = pow(500.0, k);
    // The gain is 3 * (length / 500)^k, so it is 3 at length 500 whatever the factor. With factor
    // 1, a lone axis at 250 has gain 1.5 and becomes 375.
    double fT = 3.0 * pow(Length(axes[0], axes[1], axes[2]), k) / norm;
    double fR = 3.0 * pow(Length(axes[3], axes[4], axes[5]), k) / norm;
    for (int i = 0; i < TL_AXES; ++i) axes[i] = TlTruncateValue(axes[i] * (i < 3 ? fT : fR));
}

void COvuiApp::ApplyNonlinearResponse(int32_t axes[TL_AXES]) { OvResponseCurve(axes, nonlinearFactor); }

HvtErrorCode COvuiApp::FilterEvent(ZiHvtEvent* e) {
    if (!initialised || !e) return HVT_OK;
    switch (e->type) {
    case ZI_EVENT_MOTION: {
        int32_t* axes = Axes(e);
        if (OvWithinDeadBand(axes, deadBand)) return HVT_EVENT_SKIP;
        OvRadialShrink(axes, deadBand);
        if (!linear && device.type != 13) ApplyNonlinearResponse(axes);
        if (wcscmp(device.port, L"USB") == 0) return HandleMotionMacros(e) == HVT_EVENT_SKIP ? HVT_EVENT_SKIP : HVT_OK;
        TlMotionBuffer buffer;
        RunPipeline(*this, e, &buffer);
        return HVT_OK;
    }
    case ZI_EVENT_ORIENTATION:
        if (orientationFixed) return HVT_EVENT_SKIP;
        if (e->u.orientation != 0 && e->u.orientation != 1) return HVT_UNSUPPORTED;
        OnOrientationChange((int)e->u.orientation);
        LogText(L"OvUi->OvUiFilter: Orientation change\n");
        return HVT_EVENT_SKIP;
    case ZI_EVENT_BUTTON:
        return buttons_.FilterButtons(e);
    case ZI_EVENT_OUT_OF_BAND:
        if (e->u.outOfBand.subCommand != OV_OOB_FILTER_STATE) return HVT_OK;
        buttons_.ApplyFilterState(e->u.outOfBand.args[0]);
        return HVT_EVENT_SKIP;
    case ZI_EVENT_ZERO:
        // Run for its effect on the macro entries; the result is dropped, so a zero event passes
        // on even when the handler answers HVT_EVENT_SKIP.
        HandleMotionMacros(e);
        return HVT_OK;
    default:
        return HVT_OK;
    }
}

HvtErrorCode COvuiApp::HandleMotionMacros(ZiHvtEvent* e) {
    // The event is held back unless a TL_AXIS entry in a list visited below shows that the
    // application wants motion.
    HvtErrorCode result = HVT_EVENT_SKIP;
    TlMotionBuffer buffer;
    RunPipeline(*this, e, &buffer);
    int32_t* axes = Axes(e);
    TlConfig* c = config;
    int row = deviceRow;
    if (!c || row < 0 || row >= TL_ROWS) return result;
    for (int i = 0; i < TL_AXES; ++i) {
        // Taken from the buffer, not the event: a deflection of 0.5 is already truncated to 0 in
        // the event's axes.
        float v = buffer.value[i];
        // An axis back at 0 rearms its single-shot entries in both direction tables, whichever
        // side it came from.
        if (v == 0.0f)
            for (int table : {TL_MM_POS_USER, TL_MM_NEG_USER}) {
                TlMotionMap* list = c->motionMaps[table][row][i];
                for (int k = 0; list && k < c->motionMapCount[table][row][i]; ++k)
                    if (list[k].action == TL_SINGLE) list[k].fired = 0;
            }
        bool positive = v >= 0.0f;
        int table = positive ? TL_MM_POS_USER : TL_MM_NEG_USER;
        TlMotionMap* list = c->motionMaps[table][row][i];
        int count = list ? c->motionMapCount[table][row][i] : 0;
        float x = fabsf(v);
        for (int k = 0; k < count; ++k) {
            TlMotionMap& entry = list[k];
            // Undefined and axis entries do not end the walk, so a later entry can still send its
            // macro; the first one whose range matches does end it.
            if (entry.type == TL_UNDEFINED) { axes[i] = 0; continue; }
            if (entry.type == TL_AXIS) { result = HVT_OK; continue; }
            if (entry.rangeLow / 100.0 <= x && x <= entry.rangeHigh / 100.0 + 0.00001) {
                wchar_t line[128];
                StringCchPrintfW(line, ARRAYSIZE(line), L"HandleMotionMacros: %s axis %d: sending motion macro %d\n",
                                 positive ? L"pos" : L"neg", i, k);
                LogText(line);
                SendMotionMacroEvent(&entry, x, e);
                axes[i] = 0;
                break;
            }
        }
    }
    return result;
}

void COvuiApp::SendMotionMacroEvent(TlMotionMap* entry, float x, const ZiHvtEvent* event) {
    buttons_.SendMotionMacroEvent(entry, x, event);
}

void COvuiApp::OnOrientationChange(int value) {
    if ((value != 0 && value != 1) || value == orientation) return;
    orientation = value;
    SetOrientation();
    BringPanelToFront();
}
