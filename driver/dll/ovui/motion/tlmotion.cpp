// The eight stages of the motion pipeline.
#include "tlmotion.h"
#include <math.h>

namespace {

// Turns raw device counts into application values in stages that rewrite one buffer in place.
// Values start as deflections within -1..1, pass the vector curves, axis filters, axis map and
// null regions, and are then multiplied by the scalars, held to the application's limits and
// matched against the motion map. The settings all come from one row of the record. The order
// matters: the filters see the device's own axes, before the map rearranges them, and the map
// stage stores the active map that the null region stage reads back.
const float kDivisorsOrb[TL_AXES] = {5000.0f, 3000.0f, 2000.0f, 300.0f, 600.0f, 500.0f};
const wchar_t kAxisLetters[] = L"XYZRUV";

bool Usable(const TlMotionBuffer* b, const TlConfig* c, int row) { return b && c && row >= 0 && row < TL_ROWS; }

float Clamp(float v) {
    if (v > 1.0f) return 1.0f;
    if (v < -1.0f) return -1.0f;
    return v;
}

void ClampAll(TlMotionBuffer* b) {
    for (int i = 0; i < TL_AXES; ++i) b->value[i] = Clamp(b->value[i]);
}

// Maps a value through a null region: inside the region 0, beyond its outer edge
// full deflection, linear in between.
float NullRegion(float v, const TlNullRegion& n) {
    // The outer edge is tested before the slope, so a division is reached only when the two edges
    // differ, and equal edges cannot divide by zero. With posMin 0.1 and posMax 0.9, 0.5 gives 0.4
    // / 0.8 = 0.5.
    if (v < 0.0f) {
        if (v <= n.negMax) return -1.0f;
        if (v < n.negMin) return (v - n.negMin) / (n.negMin - n.negMax);
        return 0.0f;
    }
    if (v >= n.posMax) return 1.0f;
    if (v > n.posMin) return (v - n.posMin) / (n.posMax - n.posMin);
    return 0.0f;
}

// The source axis of an output position, -1 when it is not a valid axis.
int Source(const TlAxisMap* map, int position) {
    if (!map) return position;
    int s = (int8_t)map->source[position];
    return s >= 0 && s < TL_AXES ? s : -1;
}

// Keeps only the largest of `count` axes from `first`; ties go to the later axis.
void KeepLargest(TlMotionBuffer* b, int first, int count) {
    int keep = first;
    // With (0.5, -0.5, 0.2) the second axis replaces the first on the tie, and the result is (0,
    // -0.5, 0).
    for (int i = first; i < first + count; ++i)
        if (fabsf(b->value[i]) >= fabsf(b->value[keep])) keep = i;
    for (int i = first; i < first + count; ++i)
        if (i != keep) b->value[i] = 0.0f;
}

// Scales a triple so that the axis furthest beyond its limit lands on it.
void LimitTriple(TlMotionBuffer* b, const TlConfig* c, int first) {
    int decide = -1;
    float worst = 0.0f, limit = 0.0f;
    for (int i = first; i < first + 3; ++i) {
        float v = b->value[i];
        float excess = 0.0f, bound = 0.0f;
        if (v <= 0.0f && v < c->appMin[i]) { excess = fabsf(v - c->appMin[i]); bound = c->appMin[i]; }
        else if (v > 0.0f && v > c->appMax[i]) { excess = fabsf(v - c->appMax[i]); bound = c->appMax[i]; }
        else continue;
        // The distance beyond the limit decides, not the ratio. With limits of 100 and values
        // (200, 150, 0) the excesses are 100 and 50, so the factor is 100 / 200 and the triple
        // becomes (100, 75, 0), its direction kept.
        if (decide < 0 || excess > worst) { decide = i; worst = excess; limit = bound; }
    }
    if (decide < 0) return;
    // An axis at 0 has no direction to keep (a limit above 0 below it); the factor
    // would be infinite, so the triple stays as it is.
    float v = b->value[decide];
    if (v == 0.0f) return;
    float factor = limit / v;
    if (!isfinite(factor)) return;
    for (int i = first; i < first + 3; ++i) b->value[i] *= factor;
}

}  // namespace

float TlRowDivisor(int row, int axis) {
    if (axis < 0 || axis >= TL_AXES) return 1.0f;
    if (row == TL_ROW_GLIMMON) return 511.0f;
    if (row >= TL_ROW_ORB4X && row <= TL_ROW_ORB3) return kDivisorsOrb[axis];
    return 500.0f;
}

double TlCurveLookup(const TlCurve* curve, double select, double m) {
    if (!curve || curve->segmentCount <= 0 || !curve->segments) return m;
    int n = curve->segmentCount;
    const TlCurveSegment* s = &curve->segments[n - 1];
    for (int i = 0; i < n - 1; ++i)
        if (curve->segments[i].x0 <= select && select <= curve->segments[i].x1) { s = &curve->segments[i]; break; }
    return m * s->slope + s->offset;
}

int32_t TlTruncateValue(double value) {
    if (isnan(value)) return 0;
    // The bounds are tested first because casting a double outside the int32_t range is undefined.
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return (int32_t)value;
}

void TlScaleCounts(TlMotionBuffer* b, TlConfig* c, int row) {
    if (!Usable(b, c, row)) return;
    for (int i = 0; i < TL_AXES; ++i) b->value[i] = Clamp((float)b->count[i] / TlRowDivisor(row, i));
}

void TlApplyVectorCurves(TlMotionBuffer* b, TlConfig* c, int row) {
    if (!Usable(b, c, row)) return;
    for (int v = 0; v < 2; ++v) {
        float* axes = &b->value[v * 3];
        double length = sqrt((double)axes[0] * axes[0] + (double)axes[1] * axes[1] + (double)axes[2] * axes[2]);
        const TlCurve* curve = &c->curves[row][v];
        // Length 0 has no direction and would divide by zero. Otherwise the curve changes the
        // length alone: (0.3, 0.4, 0) has length 0.5, and with slope 2 and offset 0 it becomes
        // (0.6, 0.8, 0).
        if (length != 0.0 && curve->segmentCount > 0) {
            double scaled = TlCurveLookup(curve, length, length);
            for (int i = 0; i < 3; ++i) axes[i] = (float)(scaled * (axes[i] / length));
        }
    }
    ClampAll(b);
}

void TlApplyAxisFilters(TlMotionBuffer* b, TlConfig* c, int row) {
    if (!Usable(b, c, row)) return;
    uint32_t bits = c->filterBits;
    if (bits & TL_FILTER_DOMINANT) {
        if (c->hvpSets.count <= 0) {
            KeepLargest(b, 0, TL_AXES);
        } else {
            int top = 0;
            for (int i = 1; i < TL_AXES; ++i)
                if (fabsf(b->value[i]) > fabsf(b->value[top])) top = i;
            const wchar_t* set = nullptr;
            for (int k = 0; k < c->hvpSets.count && !set; ++k)
                if (c->hvpSets.items[k] && wcschr(c->hvpSets.items[k], kAxisLetters[top])) set = c->hvpSets.items[k];
            // The first set containing the strongest axis's letter decides which axes survive:
            // with X strongest and a set "XY", X and Y stay and the other four become 0. When no
            // set contains the letter, nothing is removed here.
            if (set)
                for (int i = 0; i < TL_AXES; ++i)
                    if (!wcschr(set, kAxisLetters[i])) b->value[i] = 0.0f;
        }
    } else {
        if (bits & TL_FILTER_HIGH_TRANS) KeepLargest(b, 0, 3);
        if (bits & TL_FILTER_HIGH_ROT) KeepLargest(b, 3, 3);
    }
    // These bits enable axes: a cleared group bit silences its triple, and an axis passes only if
    // its own bit is set too.
    if (!(bits & TL_FILTER_TRANSLATIONS)) b->value[0] = b->value[1] = b->value[2] = 0.0f;
    if (!(bits & TL_FILTER_ROTATIONS)) b->value[3] = b->value[4] = b->value[5] = 0.0f;
    for (int i = 0; i < TL_AXES; ++i)
        if (!(bits & (TL_FILTER_AXIS0 << i))) b->value[i] = 0.0f;
}

void TlApplyAxisMap(TlMotionBuffer* b, TlConfig* c, int row) {
    if (!Usable(b, c, row)) return;
    TlAxisMap* map = c->orientation == 0 ? &c->axisMapHrzUser[row] : &c->axisMapVrtUser[row];
    c->currentAxisMap[row] = map;
    float copy[TL_AXES];
    // The map may swap axes, so the sources are read from a copy; reading the buffer itself would
    // pick up positions already overwritten.
    for (int i = 0; i < TL_AXES; ++i) copy[i] = b->value[i];
    for (int i = 0; i < TL_AXES; ++i) {
        int s = Source(map, i);
        float v = s < 0 ? 0.0f : copy[s];
        b->value[i] = map->negate[i] == 1 ? -v : v;
    }
}

void TlApplyNullRegions(TlMotionBuffer* b, TlConfig* c, int row) {
    if (!Usable(b, c, row)) return;
    for (int a = 0; a < TL_AXES; ++a) {
        // A position without a source holds 0 from the map stage and must keep it; a curve with an
        // offset would otherwise give it motion.
        if (Source(c->currentAxisMap[row], a) < 0) continue;
        double v = NullRegion(b->value[a], c->nullRegionUser[row][a]);
        b->value[a] = (float)TlCurveLookup(&c->curves[row][a + 2], v, v);
    }
    ClampAll(b);
}

void TlApplyScalars(TlMotionBuffer* b, TlConfig* c, int row) {
    if (!Usable(b, c, row)) return;
    const float* sens = c->currentSens[row];
    for (int i = 0; i < TL_AXES; ++i) {
        float v = b->value[i] * c->tuningScalars[row][i];
        if (sens) v = v * sens[i] * sens[TL_SENS_VALUES - 1];
        b->value[i] = v;
    }
}

void TlClampAppMinMax(TlMotionBuffer* b, TlConfig* c, int row) {
    if (!Usable(b, c, row)) return;
    LimitTriple(b, c, 0);
    LimitTriple(b, c, 3);
}

void TlApplyMotionMap(TlMotionBuffer* b, TlConfig* c, int row) {
    if (!Usable(b, c, row)) return;
    for (int i = 0; i < TL_AXES; ++i) {
        // The value is in application units by now, so it is brought back to a deflection before
        // the percent ranges are compared. At a divisor of 500, a value of 250 is 0.5 and, if
        // curve and null region leave it so, matches a range of 20 to 80.
        float x = Clamp(b->value[i] / TlRowDivisor(row, i));
        x = (float)TlCurveLookup(&c->curves[row][TL_CURVES - 1], fabsf(x), x);
        x = Clamp(NullRegion(x, c->nullRegionUser[row][TL_NULL_REGIONS - 1]));
        int table = x < 0.0f ? TL_MM_NEG_USER : TL_MM_POS_USER;
        const TlMotionMap* list = c->motionMaps[table][row][i];
        int count = list ? c->motionMapCount[table][row][i] : 0;
        double deflection = fabsf(x);
        for (int k = 0; k < count; ++k) {
            const TlMotionMap& e = list[k];
            if (!(e.rangeLow / 100.0 <= deflection && deflection <= e.rangeHigh / 100.0 + 0.000001)) continue;
            // The first matching entry decides. TL_AXIS keeps the application value, TL_UNDEFINED
            // silences the axis, and other types leave the deflection within -1..1, which
            // HandleMotionMacros compares with the ranges again. Without a match the value stays.
            if (e.type == TL_UNDEFINED) b->value[i] = 0.0f;
            else if (e.type != TL_AXIS) b->value[i] = x;
            break;
        }
    }
}

void TlFilterMotion(TlMotionBuffer* b, TlConfig* c, int row) {
    if (!Usable(b, c, row)) return;
    TlScaleCounts(b, c, row);
    TlApplyVectorCurves(b, c, row);
    TlApplyAxisFilters(b, c, row);
    TlApplyAxisMap(b, c, row);
    TlApplyNullRegions(b, c, row);
    TlApplyScalars(b, c, row);
    TlClampAppMinMax(b, c, row);
    TlApplyMotionMap(b, c, row);
}
