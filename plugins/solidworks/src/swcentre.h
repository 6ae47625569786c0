// The rotation-centre tools' picks from the host's current selection (one object):
// false, after a message to the user where the selection does not fit, when no point or
// axis came. On the host's user-interface thread.
#pragma once
#include <oaidl.h>

namespace vlnsw {

// The point of the selected edge, face, vertex (where it was picked), sketch point or
// sketch segment, in model coordinates (sketch items in their sketch's frame).
bool PickCenterPoint(IDispatch* host, double point[3]);
// A point and a direction of the selected linear edge, reference axis or sketch line;
// false also when the direction's components sum to 0.
bool PickCenterAxis(IDispatch* host, double point[3], double direction[3]);

}  // namespace vlnsw
