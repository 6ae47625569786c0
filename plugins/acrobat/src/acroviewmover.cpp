/*
 * Turns a device event into one step of the host's active page view. The motion handler picks
 * either a pan or a zoom, and Move carries it out: it notes the page point at the view's centre,
 * zooms, finds that point again and scrolls it back to the centre, shifted by the pan. Buttons
 * only change the speed factors that the base class applies to later samples.
 */
#include "acroviewmover.h"
#include <math.h>

namespace {

double g_accX = 0, g_accY = 0;

// Zoom limits: a step out below the first or in above the second does not zoom.
const double kZoomOutLimit = 0.08416128;
const double kZoomInLimit = 15.841584158415841;

// The speed factor t = scale / base after speed button 5, 6 or 7. The bounds apply to the
// old value, so one step may pass them once.
double SpeedStep(int32_t button, double t)
{
    // From 0.02 a press gives 0.01, below the bound of 1/64, and the next press returns 1/64.
    if (button == 5)
        return t > 1.0 / 64 ? t / 2 : 1.0 / 64;
    if (button == 6)
        return t >= 64 ? 64 : t * 2;
    return 1.0;
}

}  // namespace

CAcroViewMover::CAcroViewMover(const AcroHostTable* host)
    : axisMode(1), panFactor(0.125), zoomFactor(1.0 / 4096), m_host(host)
{
}

LRESULT CAcroViewMover::OnMotion(const CAcroEvent& e)
{
    double panX, panY, zoom;
    if (axisMode == 1)
        panX = -e.tx, panY = e.tz, zoom = -e.ty;
    else
        panX = e.tx, panY = e.ty, zoom = e.tz;
    // A rotation stronger than the push takes over the pan; the winner then competes with the zoom
    // below.
    if (panX * panX + panY * panY < (double)e.rz * e.rz + (double)e.rx * e.rx)
        panX = e.rz, panY = e.rx;
    if (GetPortReply() != 0)
        return 1;
    if (panX * panX + panY * panY >= zoom * zoom)
        Move(panFactor * panX, panFactor * panY, 0);
    else
        Move(0, 0, zoom * zoomFactor);
    return 1;
}

LRESULT CAcroViewMover::OnButton(const CAcroEvent& e)
{
    if (GetPortReply() != 0 || e.button < 5 || e.button > 7)
        return 1;
    const double base = m_baseScale;
    const double t = SpeedStep(e.button, m_transScale / base), r = SpeedStep(e.button, m_rotScale / base);
    m_transScale = (float)(base * t);
    m_rotScale = (float)(base * r);
    return 1;
}

void CAcroViewMover::Move(double dx, double dy, double dz)
{
    const AcroHostTable* h = m_host;
    AcroDocView view = h->ActiveDocView();
    if (view == NULL || h->IsBlocked())
        return;
    AcroPageView page = h->PageViewOf(view);
    if (page == NULL)
        return;
    h->PageViewPrepare(page);

    AcroDevRect aperture = {0, 0, 0, 0};
    h->PageViewAperture(page, &aperture);
    const int cx = aperture.left + (aperture.right - aperture.left) / 2;
    const int cy = aperture.top + (aperture.bottom - aperture.top) / 2;
    AcroFixedPoint q = {0, 0};
    h->PageViewDeviceToPage(page, (AcroDevCoord)cx, (AcroDevCoord)cy, &q);

    const AcroFixed zoom = h->PageViewGetZoom(page);
    // A zoom of 0 or below would make the pan infinite (or not a number): no step.
    if (zoom <= 0)
        return;
    const double m = zoom / 65536.0;
    // The fourth root damps the pan at high zoom: at 1600 % m is 16 and s is 2, so the pan is
    // halved.
    const double s = pow(m, 0.25);

    double step = dz;
    if ((m <= kZoomOutLimit && step < 0) || (m >= kZoomInLimit && step > 0))
        step = 0;
    // Rounded to the nearest 16.16 value, so a zero step gives back the old zoom and no zoom call
    // follows.
    const AcroFixed zoomed = (AcroFixed)(m * exp(step) * 65536 + 0.5);
    if (zoomed != zoom)
        h->PageViewZoomTo(page, ACRO_ZOOM_NO_VARY, zoomed);

    AcroDevCoord x = 0, y = 0;
    h->PageViewPageToDevice(page, &q, &x, &y);

    // Whole pixels are scrolled and the rest is kept: steps of 0.4 scroll nothing twice, then one
    // pixel with 0.2 left.
    g_accX += dx / s;
    g_accY += dy / s;
    const AcroDevCoord ix = (AcroDevCoord)g_accX, iy = (AcroDevCoord)g_accY;
    g_accX -= ix;
    g_accY -= iy;

    h->PageViewScrollTo(page, (AcroDevCoord)(x - ix - (cx - aperture.left)), (AcroDevCoord)(y + iy - (cy - aperture.top)));
    h->PageViewDraw(page);
    if (zoomed != zoom)
        h->RefreshAfterZoom();
}
