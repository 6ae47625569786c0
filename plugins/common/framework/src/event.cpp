/*
 * Builds motion and button events and reduces a motion to its dominant axis. FilterMotion works on
 * the event in place and keeps m_nDominantAxis between events, until a ZERO event sets it back to
 * 0. OnResumed and OnSuspended send a default event down the same path to OnMotion.
 */
#include "kvoframework/kvomotioncontroller.h"

CKvoEvent::CKvoEvent(int tx, int ty, int tz, int rx, int ry, int rz) : m_nPressed(-1), m_nReleased(-1)
{
    const int v[6] = {tx, ty, tz, rx, ry, rz};
    bool moving = false;
    for (int i = 0; i < 6; ++i) {
        m_axes[i] = (double)v[i];
        moving = moving || v[i] != 0;
    }
    m_nType = moving ? MOTION : ZERO;
}

CKvoEvent::CKvoEvent(int button, bool pressed)
    : m_nType(BUTTON), m_nPressed(pressed ? button : -1), m_nReleased(pressed ? -1 : button)
{
    for (double& a : m_axes)
        a = 0.0;
}

void CKvoEvent::Reset()
{
    m_nType = ZERO;
    m_nPressed = -1;
    m_nReleased = -1;
    for (double& a : m_axes)
        a = 0.0;
}

namespace {
float Magnitude(double v) { return (float)(v < 0 ? -v : v); }
}  // namespace

CKvoEvent& CKvoMotionController::ApplyDominantFilter(CKvoEvent& event)
{
    if (m_nDominantAxis < 0 || m_nDominantAxis > 5)
        m_nDominantAxis = 0;
    // The axis kept from the last event wins a tie. With axis 2 kept, {10, 0, 30, 0, 40, 0} loses
    // axis 0, passes over 2, then at 4 clears 2 and moves on, leaving only the 40.
    float kept = Magnitude(event.m_axes[m_nDominantAxis]);
    for (int i = 0; i < 6; ++i) {
        float a = Magnitude(event.m_axes[i]);
        if (a > kept) {
            event.m_axes[m_nDominantAxis] = 0.0;
            m_nDominantAxis = i;
            kept = a;
        } else if (i != m_nDominantAxis) {
            event.m_axes[i] = 0.0;
        }
    }
    return event;
}

bool CKvoMotionController::FilterMotion(CKvoEvent& event)
{
    if (event.m_nType == CKvoEvent::ZERO)
        m_nDominantAxis = 0;
    else if (m_bDominantFilter)
        ApplyDominantFilter(event);
    return true;
}

int CKvoMotionController::OnResumed()
{
    CKvoEvent rest;
    FilterMotion(rest);
    return OnMotion(rest);
}

int CKvoMotionController::OnSuspended()
{
    CKvoEvent rest;
    FilterMotion(rest);
    return OnMotion(rest);
}
