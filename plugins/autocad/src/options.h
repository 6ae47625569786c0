// The start-up banner, the option commands (motion mode, Auto Fire, Auto Regen) and the
// view commands. Main thread only.
#pragma once

namespace acadkvo {

// Start-up: the banner; makes the start-up drawing record current and sets the
// application's folder.
bool ShowBanner();

void MotionModeCommand();   // KVO_MOTIONMODE
void AutoFireCommand();     // KVO_AUTOFIRE
void AutoRegenCommand();    // KVO_AUTOREGEN
// A device button switches the current record's motion mode.
void ToggleMotionMode();
// KVO_FITVIEW, KVO_TOPVIEW, KVO_FRONTVIEW, KVO_LEFTVIEW, KVO_RIGHTVIEW.
void ViewCommand();

}  // namespace acadkvo
