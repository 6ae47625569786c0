// The motion steps of the event filter: the dead band, the radial shrink, the response
// curve and the motion pipeline of the current configuration, or its motion-map actions.
#define STRSAFE_NO_DEPRECATE
#include <math.h>
#include <strsafe.h>
#include <initializer_list>
#include "motion.h"
#include "tlmotion.h"

namespace {

// The steps index the motion fields as one array from tx on, so the six axes must lie next to each
// other in the event; writes go straight into the caller's event.
int32_t* Axes(ZiHvtEvent* e) { return &e->u.motion.tx; }

double Length(double x, double y, double z) { return sqrt(x * x + y * y + z * z); }

// A count handed to the motion pipeline: values beyond the 16-bit range stand at
// full deflection instead of wrapping around to the other direction.
int16_t PipelineCount(int32_t v) {
    if (v > 32767) return 32767;
    if (v < -32767) return -32767;
    return (int16_t)v;
}

}  // namespace

bool OvWithinDeadBand(const int32_t axes[TL_AXES], int32_t deadBand) {
    // Widened to 64 bits because the magnitude of INT32_MIN does not fit an int32_t.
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
    // Band 10 on a translation of (300, 400, 0) gives k = 10/500 and takes off 6 and 8. After the
    // dead band test the longer vector exceeds the band, so k stays below 1 and no axis changes
    // sign.
    double k = deadBand / divisor;
    for (int i = 0; i < TL_AXES; ++i) axes[i] -= TlTruncateValue(axes[i] * k);
}

void OvResponseCurve(int32_t axes[TL_AXES], float factor) {
    double k = factor;
    double norm = pow(500.0, k);
    // Both factors are taken before the loop overwrites the axes. With exponent 2 a length of 250
    // gets 3 x 0.25, so 250 becomes 187.
    double fT = 3.0 * pow(Length(axes[0], axes[1], axes[2]), k) / norm;
    double fR = 3.0 * pow(Length(axes[3], axes[4], axes[5]), k) / norm;
    for (int i = 0; i < TL_AXES; ++i) axes[i] = TlTruncateValue(axes[i] * (i < 3 ? fT : fR));
}

OvMotion::OvMotion(OvModel& model, OvServerLink& server, OvMotionHost& host) : model_(model), server_(server), host_(host) {}

// Runs the pipeline of the current configuration on the event's axes; the values
// are left in `buffer`, their truncations in the event.
void OvMotion::RunPipeline(ZiHvtEvent* e, TlMotionBuffer* buffer) {
    int32_t* axes = Axes(e);
    for (int i = 0; i < TL_AXES; ++i) {
        buffer->count[i] = PipelineCount(axes[i]);
        // The pipeline returns early without a configuration or valid row; the event then gets
        // these limited counts back.
        buffer->value[i] = (float)buffer->count[i];
    }
    TlFilterMotion(buffer, model_.config, model_.deviceRow);
    for (int i = 0; i < TL_AXES; ++i) axes[i] = TlTruncateValue(buffer->value[i]);
}

void OvMotion::ApplyNonlinearResponse(int32_t axes[TL_AXES]) { OvResponseCurve(axes, model_.nonlinearFactor); }

HvtErrorCode OvMotion::FilterMotion(ZiHvtEvent* e) {
    int32_t* axes = Axes(e);
    const OvDeviceInfo& device = model_.device;
    if (OvWithinDeadBand(axes, model_.deadBand)) return HVT_EVENT_SKIP;
    OvRadialShrink(axes, model_.deadBand);
    if (!model_.linear && device.type != OV_DEVICE_ORB4000) ApplyNonlinearResponse(axes);
    // HandleMotionMacros runs the pipeline itself; running it here as well would scale values that
    // are already scaled.
    if (wcscmp(device.port, L"USB") == 0) return HandleMotionMacros(e) == HVT_EVENT_SKIP ? HVT_EVENT_SKIP : HVT_OK;
    TlMotionBuffer buffer;
    RunPipeline(e, &buffer);
    return HVT_OK;
}

// Starts at skip, and a single axis entry met on the walk turns the result to OK. The decisions
// use the buffer's floats, since a deflection of 0.8 is already truncated to 0 in the event.
HvtErrorCode OvMotion::HandleMotionMacros(ZiHvtEvent* e) {
    HvtErrorCode result = HVT_EVENT_SKIP;
    TlMotionBuffer buffer;
    RunPipeline(e, &buffer);
    int32_t* axes = Axes(e);
    TlConfig* c = model_.config;
    int row = model_.deviceRow;
    if (!c || row < 0 || row >= TL_ROWS) return result;
    for (int i = 0; i < TL_AXES; ++i) {
        float v = buffer.value[i];
        // An axis at rest has no direction, so the single-shot entries of both directions are
        // rearmed.
        if (v == 0.0f)
            for (int table : {TL_MM_POS_USER, TL_MM_NEG_USER}) {
                TlMotionMap* list = c->motionMaps[table][row][i];
                for (int k = 0; list && k < c->motionMapCount[table][row][i]; ++k)
                    if (list[k].action == TL_SINGLE) list[k].fired = 0;
            }
        // Zero counts as positive: a resting axis still walks its positive list, and an axis entry
        // there keeps the event alive.
        bool positive = v >= 0.0f;
        int table = positive ? TL_MM_POS_USER : TL_MM_NEG_USER;
        TlMotionMap* list = c->motionMaps[table][row][i];
        int count = list ? c->motionMapCount[table][row][i] : 0;
        float x = fabsf(v);
        for (int k = 0; k < count; ++k) {
            TlMotionMap& entry = list[k];
            // Silences the axis whatever the entry's range, but goes on, so a later macro entry
            // can still match.
            if (entry.type == TL_UNDEFINED) { axes[i] = 0; continue; }
            if (entry.type == TL_AXIS) { result = HVT_OK; continue; }
            // Ranges are in percent, x is a fraction: 50 to 100 accepts 0.5 to 1.0, with a little
            // room at the top for float rounding.
            if (entry.rangeLow / 100.0 <= x && x <= entry.rangeHigh / 100.0 + 0.00001) {
                wchar_t line[128];
                StringCchPrintfW(line, ARRAYSIZE(line), L"HandleMotionMacros: %s axis %d: sending motion macro %d\n",
                                 positive ? L"pos" : L"neg", i, k);
                server_.Log(line);
                host_.SendMotionMacroEvent(&entry, x, e);
                axes[i] = 0;
                break;
            }
        }
    }
    return result;
}
