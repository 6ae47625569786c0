// Shared by the fake layers: configuration from the ini file named by TV_FAKE_CONFIG
// (one section per module, named after the module's file name without ".dll"), and a
// call record appended to the file named by TV_FAKE_LOG, one line per call.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "ovlayer.h"

namespace fake {

// The module's base name ("HidPort" for HidPort.dll); also the ini section.
std::wstring ModuleName(HMODULE module);
std::wstring ConfigText(const std::wstring& section, const wchar_t* key, const wchar_t* fallback);
int ConfigInt(const std::wstring& section, const wchar_t* key, int fallback);  // decimal or 0x hex
// Appends "<module>: <text>" to the call record.
void Record(const std::wstring& module, const std::wstring& text);
std::wstring Format(const wchar_t* format, ...);
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator);
std::string Narrow(const std::wstring& text);
std::wstring Wide(const std::string& text);

// Runs one scripted action against the server's callbacks and records what it saw.
// Actions: beep:<pattern>, flags, setflags:<eps>,<beeps>,<leds>,<mask hex>,<file>,
// shutdown, devinfo, button:<n>, image, rezero, log:<text>, logf:<level hex>,
// loglong:<level hex>, logthreads:<threads>,<lines>, logpercent, open, uitable, appnull,
// crash.
void RunAction(const std::wstring& module, const OvCtlFunctionTable* table, const std::wstring& action);
void RunActions(const std::wstring& module, const OvCtlFunctionTable* table, const std::wstring& actions);

void Crash();

}  // namespace fake
