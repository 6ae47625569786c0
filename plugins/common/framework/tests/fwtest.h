// Helpers of the framework's tests (both character widths).
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include "kvolib/kvolib.h"
#include "narrow.h"
#include "tvtest.h"

#define KT(s) KVO_T(s)

namespace fwtest {
// Dispatches everything queued for this thread.
void Pump();
// Dispatches this thread's messages until the condition holds; false after the time-out.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs);
// Dispatches this thread's messages for a while.
void PumpFor(DWORD ms);
}  // namespace fwtest
