// Helpers of the class library's tests (both character widths).
#pragma once
#include <windows.h>
#include <functional>
#include <gtest/gtest.h>
#include "kvolib/kvolib.h"
#include "test_resources.h"
#include "tvtest.h"

#define KT(s) KVO_T(s)

namespace kvotest {
void PumpMessages();   // dispatches everything queued for this thread
void DrainQueue();     // removes everything queued for this thread
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);
}  // namespace kvotest
