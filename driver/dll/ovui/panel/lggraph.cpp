/*
 * Paints a response curve from the model's current values: background and axes first, then the
 * curve, then the hatched dead band over it. The curve is sampled at a few inputs for one axis and
 * mirrored through the centre for negative input. Nothing is cached between paints, so a changed
 * setting shows only once the control is painted again.
 */
#include "lggraph.h"

namespace {

const COLORREF kAxesColour = 0x00323232;
const COLORREF kCurveColour = RGB(100, 100, 255);
const COLORREF kZeroZoneColour = 0x00646464;
const int kHalfSpan = 500;   // counts from the centre to the edge
const int kStep = 100;
const int kSteps = 5;        // inputs 0 .. 400

}  // namespace

void LgGraph::Draw(HDC dc, const RECT& r) {
    OvModel& model = host_.Model();
    SetBkColor(dc, 0x00FFFFFF);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 10, 10);
    // The speed factor can push the curve past the frame, so drawing is clipped to the rectangle.
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);

    HPEN grey = CreatePen(PS_SOLID, 2, kAxesColour);
    HPEN blue = CreatePen(PS_SOLID, 3, kCurveColour);
    HGDIOBJ oldPen = SelectObject(dc, grey);
    int cx = (r.right + r.left) / 2, cy = (r.bottom + r.top) / 2;
    MoveToEx(dc, r.left, cy, nullptr);
    LineTo(dc, r.right, cy);
    MoveToEx(dc, cx, r.top, nullptr);
    LineTo(dc, cx, r.bottom);

    int w = r.right - r.left - 10, h = r.bottom - r.top - 10;
    // Pixels per count, with 5 pixels left free on each side. A control 210 wide gives w = 200 and
    // xScale = 200 / 500 / 2 = 0.2, so input 400 lies 80 pixels from the centre.
    float xScale = (float)w / kHalfSpan / 2, yScale = (float)h / kHalfSpan / 2;
    float k = model.NonlinearFactor();
    int position = model.SliderPosition(OV_SLIDER_SPEED);
    // The slider position is clamped to the table's bounds before it is used as an index.
    float s = model.Speeds()[position < 0 ? 0 : position >= TL_SPEED_STEPS ? TL_SPEED_STEPS - 1 : position];
    int values[kSteps];
    for (int i = 0; i < kSteps; ++i) {
        int32_t axes[TL_AXES] = {i * kStep, 0, 0, 0, 0, 0};
        // With a factor of 1 or less the response is skipped and each value equals its input,
        // which draws a straight line.
        if (k > 1.0f) host_.ApplyNonlinearResponse(axes);
        values[i] = axes[0];
    }
    SelectObject(dc, blue);
    for (int side = 1; side >= -1; side -= 2) {
        MoveToEx(dc, cx, cy, nullptr);
        for (int i = 0; i < kSteps; ++i) {
            float n = (float)(i * kStep), v = (float)values[i];
            // Screen y grows downwards, so the value is subtracted: side 1 draws up and to the
            // right, side -1 down and to the left.
            LineTo(dc, (int)(cx + side * (n * xScale)), (int)(cy - side * (v * yScale * s)));
        }
    }
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, oldPen);
    DeleteObject(grey);
    DeleteObject(blue);

    int d = model.DeadBand();
    if (d != 0) {
        // The band reaches this far to either side of the centre: a dead band of 50 at 0.2 pixels
        // per count gives 10, so 20 pixels in all.
        int half = (int)(d * xScale);
        RECT band = {cx - half, cy - h / 2, cx + half, cy + h / 2};
        HBRUSH fill = CreateHatchBrush(HS_DIAGCROSS, kZeroZoneColour);
        HBRUSH frame = CreateHatchBrush(HS_HORIZONTAL, 0);
        FillRect(dc, &band, fill);
        FrameRect(dc, &band, frame);
        DeleteObject(fill);
        DeleteObject(frame);
    }
    SelectObject(dc, oldBrush);
}

LRESULT LgGraph::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    if (message != WM_PAINT) return UiControl::OnMessage(message, wParam, lParam, handled);
    *handled = true;
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(Hwnd(), &paint);
    RECT r;
    GetClientRect(Hwnd(), &r);
    Draw(dc, r);
    EndPaint(Hwnd(), &paint);
    return 0;
}
