// The motion command KVO_MOTION: while the cap moves it holds the current view
// (hold.h), pumps the thread's messages itself, turns each batch of driver events into
// one view update, hands device buttons to the button actions, and ends on a key, a
// click, the stop-motion message or a hold that cannot begin. Main thread only; the
// host pumps messages inside view updates and hands them back through the event window
// to FilterMotionMessage, which swallows them while nested.
#pragma once
#include <windows.h>

namespace acadkvo {

// StoredMessage::message once the remembered button press has been used.
const UINT kStoredMessageConsumed = WM_USER + 1;

void MotionCommand();
// Runs one navigation hold.
void MotionLoop();
// 1 when the message was consumed by the running motion command, 0 when the caller is
// to treat it as usual.
int FilterMotionMessage(const MSG& message);
// Handles the message and every further MotionEvent queued for its window: 1 when at
// least one driver event (motion, button press or release) was among them.
int ProcessDriverEvents(const MSG& message);

}  // namespace acadkvo
