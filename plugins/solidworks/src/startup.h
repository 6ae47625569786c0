// Small pure pieces of the add-in's start-up: the build-date result of InitUserDLL3, the
// host revision as a number, the message that reports a link result, and where the
// add-in lives. All on any thread; no state.
#pragma once
#include <windows.h>
#include <string>

namespace vlnsw {

// The build date text "May 25 2006" (the form of __DATE__: three-letter English month,
// day in columns 5-6, year in columns 8-11, a blank counting as 0) as
// year * 1000 + day of the year; -1 a bad year character (or a text too short), -3 a
// bad day character, -2 a year before 2000, -4 an unknown month, -5 a day beyond the
// month.
int GetBuildDateCode(const char* text);

// "14.2.0" -> 14.2: the number before the first "." plus the fraction from that "." up
// to the next one; 0 without any "."; a negative fraction is left out.
double ParseHostRevision(const std::wstring& text);

// The string-table message for a non-zero result of the link's Connect (1 to 5): 1, 2,
// 3, else 4; 0 for 0.
UINT ConnectMessage(int result);

// The folder of a module (its full file name cut before the last backslash).
std::wstring ModuleFolder(HMODULE module);

// The calling thread's main window: its first top-level window without an owner that
// has a menu bar; null when it has none.
HWND ThreadMainWindow();

}  // namespace vlnsw
