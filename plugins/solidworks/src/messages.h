// The add-in's texts: its string table and the message boxes that show them (through the
// user-interface seams, so tests answer them). Any thread; the texts come from the
// add-in's own module.
#pragma once
#include <windows.h>
#include <string>

namespace vlnsw {

std::wstring LoadModuleText(UINT id);
// A text of the string table with its "%d" replaced by value.
std::wstring FormatModuleText(UINT id, long value);
// The system's message for an error code in the default language, without its line end.
std::wstring SystemText(DWORD error);
// text (the string table's text id when empty) in a plain OK message box with the
// add-in's caption.
void ShowModuleMessage(HWND owner, UINT id, const std::wstring& text = std::wstring());

}  // namespace vlnsw
