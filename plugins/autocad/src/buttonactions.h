// What a device button does outside the view maths, the commands that post device
// buttons or switch the motion dimension, and the Orbit Up command. Main thread only.
#pragma once

namespace acadkvo {

struct ViewContext;

// 1 for the buttons that act on the view inside the motion command (2, 3, 4).
int IsViewButton(int button);
void ModelButtonAction(int button);
void PaperButtonAction(int button, ViewContext* context);
// Fits the current paper-space viewport to its own extents (the context is not used).
void ResetLayout(ViewContext* context);
// Queues the text on the current document's command line, unless input waits there.
void SendViewCommand(const wchar_t* text);
// Screen-centre rotation off, written at once, when it was on.
void OrbitModeOff();

// The commands that post a device button to the application: velarion_axis (3),
// velarion_resetcenter (2), velarion_center (4), velarion_reset (8), velarion_sensinc
// (6), velarion_sensdec (5), velarion_sensdef (7).
void AxisCommand();
void ResetCenterCommand();
void CenterCommand();
void ResetCommand();
void SensIncCommand();
void SensDecCommand();
void SensDefCommand();
// velarion_2dmotion, velarion_3dmotion.
void TwoDMotionCommand();
void ThreeDMotionCommand();
// velarion_orbitup.
void OrbitUpCommand();

}  // namespace acadkvo
