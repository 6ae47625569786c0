// The host's command state as the motion command needs it: small system-variable
// helpers, the rule that limits a motion command to translation, the user's list of
// commands that force that limit (with the command velarion_amd that edits it), and the
// test for a host dialog in front. The list lives in the application state; its length
// is written to the settings key after every change. Main thread only.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <string>

namespace acadkvo {

// The settings value that keeps the list's length.
extern const wchar_t kCommandListLengthValue[];

// A system variable as a short, sign-extended, whatever type the host reports.
int GetSysVarShort(const wchar_t* name);
int SetSysVarShort(const wchar_t* name, int value);
// A real system variable; 0.0 when the host answers with no real.
double GetSysVarReal(const wchar_t* name);
// A point system variable (3D, or 2D with z 0); zeros when the host answers with no point.
void GetSysVarPoint(const wchar_t* name, double point[3]);
// CVPORT; -1 when the host does not answer with a short.
int GetCurrentViewport();
// Sets UCSICON; the value it had.
int SetUcsIcon(int value);
// CMDACTIVE; with a buffer, CMDNAMES into it (at most size - 1 characters, terminated).
int ReadCommandState(wchar_t* names, size_t size);

int IsListedCommand(const wchar_t* names);
int IsTranslationOnly(int cmdActive, const wchar_t* names);
void RemoveListedCommand(const std::wstring& name);
void AddListedCommand(const std::wstring& name);
void ResetCommandList();
void PrintCommandList();
// The default list, not written.
void SetDefaultCommandList();

int ForegroundIsHostDialog();

// velarion_amd.
void VelarionAmdCommand();

}  // namespace acadkvo
