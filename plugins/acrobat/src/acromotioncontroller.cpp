/*
 * Takes each raw sample through decoding, scaling and the filter before the subclass sees it. Open
 * and Stop switch the connected flag that gates motion; buttons pass without it.
 */
#include "acromotioncontroller.h"

CAcroMotionController::CAcroMotionController() : m_connected(0), m_baseScale(1.0f), m_transScale(1.0f), m_rotScale(1.0f)
{
}

CAcroMotionController::~CAcroMotionController() {}

LRESULT CAcroMotionController::OnPortReply() { return 1; }

LRESULT CAcroMotionController::OnRawMotion(WPARAM translation, LPARAM rotation)
{
    if (!m_connected)
        return 1;
    CAcroEvent event(translation, rotation);
    event.tx *= m_transScale, event.ty *= m_transScale, event.tz *= m_transScale;
    event.rx *= m_rotScale, event.ry *= m_rotScale, event.rz *= m_rotScale;
    if (FilterEvent(event))
        OnMotion(event);
    return 1;
}

LRESULT CAcroMotionController::OnRawButton(WPARAM button, LPARAM)
{
    CAcroEvent event = CAcroEvent::Button((int32_t)button);
    if (FilterButton(event))
        OnButton(event);
    return 1;
}

void CAcroMotionController::OnMotionStopped()
{
    // No test of the connected flag here: Stop has already cleared it when it calls this.
    CAcroEvent zero;
    if (FilterEvent(zero))
        OnMotion(zero);
}

BOOL CAcroMotionController::FilterEvent(CAcroEvent&) { return 1; }
BOOL CAcroMotionController::FilterButton(CAcroEvent&) { return 1; }

BOOL CAcroMotionController::Open(HINSTANCE instance, HWND hostWindow)
{
    m_connected = Create(instance, hostWindow) ? 1 : 0;
    return m_connected;
}

void CAcroMotionController::Stop()
{
    if (!m_connected)
        return;
    // Cleared before the zero event, so a raw sample that arrives meanwhile is dropped, and a
    // second Stop returns above without another zero event.
    m_connected = 0;
    OnMotionStopped();
}
