// The neck's elastic model, the device input that drives it, and the frame statistics.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include "scene.h"

namespace ridavud {

SceneSettings g_settings;
// The values stay here until the next StoreAxes. ApplyDeviceInput reads them without using them
// up, so a held input is applied again on each call.
AxisInput g_axes;
Model g_model;
FrameStats g_stats;

namespace {
const double kPi = 3.14159265358979323846;
const double kDiameter = 2.0, kLength = 2.25, kContraction = 0.33, kTorsion = 0.665;

float Clamp(float v, float limit) { return v < -limit ? -limit : v > limit ? limit : v; }
}  // namespace

void DemoTrace(const char*) {}

// Replaces the oldest of ten entries and divides by ten even when few are filled, so a load builds
// up gradually: after cleared entries, one push of 0.5 gives an average of 0.05.
void History::Push(double value) {
    entries[position] = value;
    position = (position + 1) % 10;
    double sum = 0;
    for (double e : entries) sum += e;
    average = sum / 10;
}

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Clears the entries but not their averages, the phase or the rest flag, so a resting model can
// still swing from the old averages in RelaxModel.
void ResetModel() {
    for (int k = 0; k < 4; ++k) {
        g_model.instant[k] = 0;
        for (double& e : g_model.histories[k].entries) e = 0;
    }
    for (Segment& s : g_model.segments) s = Segment{};
}

int IsModelSettled() {
    for (const History& h : g_model.histories)
        if (fabs(h.average) > 0.01) return 0;
    return 1;
}

void StoreAxes(int32_t tx, int32_t ty, int32_t tz, int32_t rx, int32_t ry, int32_t rz) {
    const int32_t v[6] = {tx, ty, tz, rx, ry, rz};
    for (int i = 0; i < 6; ++i) g_axes.v[i] = (float)v[i];
}

void ApplyDeviceInput() {
    const float* a = g_axes.v;
    // Doubling comes before clamping, so Ry reaches its limit of 200 at a device value of 100.
    // r[0] and r[2] stay unclamped because they carry no load and only count in UpdateModel's rest
    // test.
    float t[3] = {a[0], 2 * a[1], -a[2]};
    float r[3] = {a[3], 2 * a[4], a[5]};
    t[0] = Clamp(t[0], 400);
    t[1] = Clamp(t[1], 600);
    t[2] = Clamp(t[2], 700);
    r[1] = Clamp(r[1], 200);
    UpdateModel(t, r);
}

void UpdateModel(const float* t, const float* r) {
    // This is the flag left by the previous call. The first zero input is therefore still pushed
    // as a load, and the first nonzero input after rest only clears the entries and the flag.
    if (g_model.atRest) {
        for (History& h : g_model.histories)
            for (double& e : h.entries) e = 0;
    } else {
        ComputeLoads(0.002f * t[0], 0.001f * t[1], 0.001f * t[2], 0.1f * r[1]);
        g_model.phase = 0;
    }
    g_model.atRest = Dot3(t, t) + Dot3(r, r) <= 0.001f ? 1 : 0;
}

void ComputeLoads(float x, float y, float z, float ry) {
    // For y = 0.2 axial is -2 / pi, about -0.637, and the history receives +0.637.
    double axial = -10.0 * y / (kPi / 4 * kDiameter * kDiameter) / 1.0;
    double twist = -(ry * kPi / 180 * 5) * kLength / ((kPi / 32 * pow(kDiameter, 4)) * kTorsion);
    double bendZ = x, bendX = z;
    Model& m = g_model;
    m.histories[0].Push(-axial);
    m.histories[1].Push(-twist);
    m.histories[2].Push(-bendZ);
    m.histories[3].Push(bendX);
    m.instant[0] = axial, m.instant[1] = twist, m.instant[2] = bendZ, m.instant[3] = bendX;
    ComputeSegments(m.histories[0].average, m.histories[1].average, m.histories[2].average,
                    m.histories[3].average);
}

void ComputeSegments(double p, double q, double r, double s) {
    // With p = 0.637 stretch is 1.43 and thinning -0.42, so each of the five scaled segments gets
    // scaleY 1.29 and scaleX and scaleZ 0.58.
    double stretch = p * kLength, thinning = -kContraction * p * kDiameter;
    for (int i = 0; i < 5; ++i) {
        Segment& g = g_model.segments[i];
        g.scaleX = (float)(1 + thinning);
        g.scaleY = (float)(1 + stretch / 5);
        g.scaleZ = (float)(1 + thinning);
    }
    g_model.segments[5].offset = (float)(stretch / 5 * kLength);
    // Twist grows with i, bend with i squared. Segment 0 never turns; segment 5 gets the full q
    // but five times r, so r = -0.2 gives -1 radian, or -57.3 degrees.
    for (int i = 0; i < 6; ++i) {
        Segment& g = g_model.segments[i];
        g.angleY = (float)(i * q / 5 * 180 / kPi);
        g.angleZ = (float)(i * i * r / 5 * 180 / kPi);
        g.angleX = (float)(i * i * s / 5 * 180 / kPi);
    }
}

void RelaxModel() {
    Model& m = g_model;
    if (!m.atRest) return;
    // A load sets the phase to 0, so the swing starts at the full average. A step of 100 radians
    // is 16 turns less about 0.53, which makes one swing roughly twelve calls long.
    double c = cos(m.phase);
    m.phase += 100;
    for (int k = 0; k < 4; ++k) {
        m.instant[k] = m.histories[k].average * c;
        m.histories[k].average *= 0.95;
    }
    ComputeSegments(m.instant[0], m.instant[1], m.instant[2], m.instant[3]);
}

void UpdateDetailLevel(uint32_t t) {
    FrameStats& s = g_stats;
    // A stored 0 means there is no earlier time, so the first call only records t.
    if (s.previous != 0) {
        // The unsigned subtraction survives a wrap of the counter: from 0xFFFFFFFB to 5 it gives
        // 10.
        int32_t d = abs((int32_t)(t - s.previous));
        if (d == 0) {
            DemoTrace("Zero Elapsed Time\n");
        } else {
            s.durations[s.position] = d;
            s.position = (s.position + 1) % 10;
            if (s.count < 10) ++s.count;
        }
    }
    s.previous = t;
    if (s.count == 10) {
        int32_t sum = 0;
        for (int32_t d : s.durations) sum += d;
        // The division truncates, so ten durations with a sum of 609 average 60 and leave the
        // level alone.
        int32_t a = sum / 10;
        if (a > 60) {
            if (s.level > -11) --s.level;
        } else if (a < 30) {
            if (s.level < 11) ++s.level;
        }
        s.count = 0;
        s.totalTime += (float)a;
        s.totalLevel += (float)s.level;
        s.samples += 1;
    }
}

Detail DetailOf(int level) {
    static const Detail kTable[] = {
        // -11 .. 11
        {3, 3, 3, 1, false, false},    {3, 3, 3, 1, false, false},    {3, 3, 3, 1, false, false},
        {4, 3, 3, 1, false, false},    {5, 4, 4, 2, false, false},    {5, 4, 4, 2, false, true},
        {8, 4, 4, 2, false, true},     {8, 5, 5, 3, false, true},     {10, 5, 10, 3, false, true},
        {10, 10, 10, 5, false, true},  {10, 10, 10, 5, true, true},   {10, 10, 15, 5, true, true},
        {15, 15, 15, 5, true, true},   {20, 15, 15, 5, true, true},   {25, 20, 20, 10, true, true},
        {30, 25, 25, 10, true, true},  {40, 30, 30, 20, true, true},  {50, 40, 40, 30, true, true},
        {60, 50, 50, 40, true, true},  {70, 70, 70, 70, true, true},  {90, 90, 90, 90, true, true},
        {120, 120, 120, 120, true, true}, {120, 120, 120, 120, true, true},
    };
    if (level < -11) level = -11;
    if (level > 11) level = 11;
    return kTable[level + 11];
}

void ReportStatistics() {
    const FrameStats& s = g_stats;
    // Also keeps the divisions below from dividing by zero.
    if (s.samples < 1) return;
    char line[128];
    snprintf(line, sizeof line, "Samples: %d  Num Frames/Sample: %d\n", (int)s.samples, 10);
    DemoTrace(line);
    float average = s.totalTime / s.samples;
    snprintf(line, sizeof line, "Avg time/frame %6.3fms   Avg FPS: %6.3f\n", average,
             average > 0 ? 1000.0f / average : 0.0f);
    DemoTrace(line);
    snprintf(line, sizeof line, "Avg LOD %6.3f", s.totalLevel / s.samples);
    DemoTrace(line);
}

float SceneAspect(int width, int height) { return (float)width / (float)(height > 0 ? height : 1); }

}  // namespace ridavud
