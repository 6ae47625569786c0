/*
 * Keeps an input event that is either empty, a motion or a button change, never two at once. Each
 * setter first resets the whole event and then fills in one kind, so no values of an earlier event
 * survive. The vector length is stored with the axes and is the base for later scaling.
 */
#include <math.h>
#include <stdlib.h>
#include "kofcore/kofevent.h"

namespace {
int Length(const int axes[KOF_AXES])
{
    // Summed in double, since the square of an axis value such as 50000 already exceeds an int.
    // The root is truncated, yet any nonzero axis gives at least 1, so 0 means that every axis is
    // zero.
    double sum = 0;
    for (int i = 0; i < KOF_AXES; ++i)
        sum += (double)axes[i] * axes[i];
    return (int)sqrt(sum);
}
}  // namespace

CKof_Event::CKof_Event() { zeroEventData(); }

CKof_Event::CKof_Event(int tx, int ty, int tz, int rx, int ry, int rz, int button, int state)
{
    setData(tx, ty, tz, rx, ry, rz, button, state);
}

void CKof_Event::setData(int tx, int ty, int tz, int rx, int ry, int rz, int button, int state)
{
    // A button other than -1 takes precedence and the axis values are ignored.
    if (button != -1) {
        setData(button, state);
        return;
    }
    const int axes[KOF_AXES] = {tx, ty, tz, rx, ry, rz};
    setData(axes);
}

void CKof_Event::setData(int button, int state)
{
    zeroEventData();
    if (button == -1)
        return;
    m_type = KOF_EVENT_BUTTON;
    m_button = button;
    m_buttonState = state;
}

void CKof_Event::setData(const int axes[KOF_AXES])
{
    zeroEventData();
    int length = Length(axes);
    // All axes at zero leave an empty event, not a motion of length 0.
    if (length == 0)
        return;
    for (int i = 0; i < KOF_AXES; ++i)
        m_axes[i] = axes[i];
    m_length = length;
    m_type = KOF_EVENT_MOTION;
}

void CKof_Event::setVectorLength(int n)
{
    // Zero empties even a button event, while any other length leaves an event without motion
    // untouched.
    if (n == 0) {
        zeroEventData();
        return;
    }
    if (m_length <= 0)
        return;
    int axes[KOF_AXES];
    // The 64-bit product avoids overflow before the division. Axes 30 and 40 have length 50; with
    // n = 100 they become 60 and 80. The length is then recomputed from the truncated axes and may
    // differ from n.
    for (int i = 0; i < KOF_AXES; ++i)
        axes[i] = (int)((LONGLONG)m_axes[i] * n / m_length);
    setData(axes);
}

void CKof_Event::swapAxes(int i, int j)
{
    if (i < 0 || i >= KOF_AXES || j < 0 || j >= KOF_AXES)
        return;
    // Type and length stay valid, as the length does not depend on the order of the axes.
    int t = m_axes[i];
    m_axes[i] = m_axes[j];
    m_axes[j] = t;
}

void CKof_Event::zeroEventData()
{
    m_type = KOF_EVENT_NONE;
    for (int i = 0; i < KOF_AXES; ++i)
        m_axes[i] = 0;
    m_button = -1;
    m_buttonState = 0;
    m_length = 0;
}

int CKof_Event::getAxis(int i) const { return i >= 0 && i < KOF_AXES ? m_axes[i] : 0; }

void CKof_Event::getMotionData(int out[KOF_AXES]) const
{
    for (int i = 0; i < KOF_AXES; ++i)
        out[i] = m_axes[i];
}

int CKof_Event::getDominantAxis() const
{
    int best = 0;
    // The strict comparison lets the lowest index win a tie, and gives axis 0 when all are zero.
    for (int i = 1; i < KOF_AXES; ++i)
        if (llabs(m_axes[i]) > llabs(m_axes[best]))
            best = i;
    return best;
}

int CKof_Event::getDominantAxisVectorLength() const
{
    LONGLONG v = llabs(m_axes[getDominantAxis()]);
    // The magnitude of the smallest int is one more than an int can hold, hence the clamp.
    return v > 2147483647 ? 2147483647 : (int)v;
}

bool CKof_Event::isRegisterEvent() const
{
    return isMotionEvent() && m_axes[0] == 1 && m_axes[1] == 0 && m_axes[2] == 0 && m_axes[3] == 0 &&
           m_axes[4] == 0 && m_axes[5] == 0;
}
