// One motion sample to a change of the current model-space view: the 3D path drives
// the held graphics view (pan, zoom, and rotations about the user's rotation centre,
// or about the rotation axis alone when one is set) and keeps the ViewContext's copy of
// the camera in step with it; the flat path pans and zooms the context's view record.
//
// Called by the motion loop once per batch of motion while a model-space hold is open
// (the hold refreshes the copy from the graphics view first). Main thread only.
#pragma once
#include <stdint.h>
#include "acadhost.h"

namespace acadkvo {

struct ViewContext;

// s: Tx, Ty, Tz, Rx, Ry, Rz in device counts.
void ApplyMotionToView(const int32_t s[6], ViewContext& ctx);

// Camera right by a, up by b and forward by c.
void PanView(AcGsView* view, double a, double b, double c, ViewContext& ctx);
// The field shrinks by e^d.
void ZoomView(AcGsView* view, double d, ViewContext& ctx);
// Turns about the camera's horizontal axis, its up vector and its viewing direction,
// each keeping the rotation centre at its place on the screen.
void TiltView(AcGsView* view, double angle, ViewContext& ctx);
void TurnView(AcGsView* view, double angle, ViewContext& ctx);
void RollView(AcGsView* view, double angle, ViewContext& ctx);
// The part of the rotation about the rotation axis: 0 when no axis is set (nothing
// done), 1 when handled.
int RotateViewAboutAxis(AcGsView* view, double rx, double ry, double rz, ViewContext& ctx);

}  // namespace acadkvo
