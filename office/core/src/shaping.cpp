// Shaping of motion values: two response curves for the first two axes, the dead band of
// the emulated modes and the quantiser for a browser's autoscroll levels.
#include <math.h>
#include <stdlib.h>
#include "kofcore/kofplugin.h"

namespace {

const int kFullDeflection = 350;
const int kLevel = 20;  // pixels between the browser's speed levels

// The six axes of the event.
void Axes(const CKof_Event& event, int axes[KOF_AXES])
{
    for (int i = 0; i < KOF_AXES; ++i)
        axes[i] = event.getAxis(i);
}

// How many low and high steps one cycle of the quantiser takes for the remainder r.
void Pattern(int r, int* low, int* high)
{
    if (r == 0) {
        *low = 20;
        *high = 0;
    } else if (r <= 10) {
        int half = r / 2, rest = (kLevel - r) % r;
        *high = 1;
        *low = (kLevel - r) / r;
        if (rest > half) {
            *low += 1;
        } else if (rest == half && r > 1) {
            *low = 2 * *low + 1;
            *high = 2;
        }
    } else {
        int other = kLevel - r, half = other / 2, rest = r % other;
        *low = 1;
        *high = r / other;
        if (rest > half) {
            *high += 1;
        } else if (rest == half && other > 1) {
            *high = 2 * *high + 1;
            *low = 2;
        }
        if (*high > 3) {
            *high = 1;
            *low = 0;
        }
        return;
    }
    if (*low > 3) {
        *low = 1;
        *high = 0;
    }
}

}  // namespace

CKof_Event& CKof_Plugin::nonLinearTransformation(CKof_Event& event)
{
    int axes[KOF_AXES];
    Axes(event, axes);
    long long x = axes[0], y = axes[1];
    long long k = (x * x + y * y) / 1225;
    if (k > 100)
        k = 100;
    axes[0] = (int)((x * k / 8 + x) / 13);
    axes[1] = (int)((y * k / 8 + y) / 13);
    event.setData(axes);
    return event;
}

CKof_Event& CKof_Plugin::nonLinearTransformationExp(CKof_Event& event, int minimum, double scale)
{
    if (!event.isMotionEvent())
        return event;
    int axes[KOF_AXES];
    Axes(event, axes);
    double x = axes[0] * scale, y = axes[1] * scale, length = sqrt(x * x + y * y);
    if (length < kFullDeflection) {
        double e4 = exp(4.0);
        double a = (kFullDeflection - minimum * scale) / (e4 - 1);
        double g = exp(4.0 * length / kFullDeflection);
        double gain = (a * (g - e4) + kFullDeflection) / (length * scale);
        if (axes[0] != 0)
            axes[0] = (int)(x * gain);
        if (axes[1] != 0)
            axes[1] = (int)(y * gain);
    }
    event.setData(axes);
    return event;
}

bool CKof_Plugin::motionDeadband(int* axes)
{
    if (axes == NULL || (axes[0] == 0 && axes[1] == 0)) {
        m_deadbandPoint.set(0, 0);
        return false;
    }
    CVector2D pull = CVector2D(axes[0], axes[1]) - m_deadbandPoint;
    double length = pull.getLen();
    bool inside = length <= m_deadbandRadius;
    if (!inside) {
        pull.setLen(length - m_deadbandRadius);
        m_deadbandPoint += pull;
    }
    axes[0] = (int)m_deadbandPoint.getX();
    axes[1] = (int)m_deadbandPoint.getY();
    return inside;
}

void CKof_Plugin::ieMotionTransformation(int* axes)
{
    for (int i = 0; i < 2; ++i) {
        int& low = m_lowSteps[i];
        int& high = m_highSteps[i];
        // Tested on the current values: once axis 0 is changed it is no longer 0.
        if (axes == NULL || (axes[0] == 0 && axes[1] == 0)) {
            low = high = 0;
            continue;
        }
        int v = 2 * axes[i] / 3;
        int sign = v >= 0 ? 1 : -1, q = v / kLevel, r = abs(v) % kLevel;
        int lows = 0, highs = 0;
        Pattern(r, &lows, &highs);
        if (low >= lows && high >= highs) {  // the cycle is over
            low = lows != 0 ? low % lows : 0;
            high = highs != 0 ? high % highs : 0;
        }
        bool takeHigh = low >= lows ? true : high >= highs ? false : low > high;
        if (takeHigh) {
            axes[i] = kLevel * q + 24 * sign;
            ++high;
        } else {
            axes[i] = kLevel * q + 4 * sign;
            ++low;
        }
    }
}
