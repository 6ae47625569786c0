// Photoshop's zoom box: where it is and what is typed into it. Pure functions but the
// search, which reads the windows of the application's thread.
#pragma once
#include <windows.h>
#include <string>

// The edit field of a floating palette ("PSFloat": a descendant's dialog item 6018, or
// 6021 where 6018 is no edit field), else the status bar's field (item 1002 of the root's
// item 1000); null when there is neither.
HWND KofFindZoomBox(HWND root);

// The zoom after a step of v from the zoom g (percent): g x e^(-v x 0.00025) kept to
// one decimal (truncated), a tenth of 0 or 5 raised by 0.1, within 1.1 .. 1600.
double KofNextZoom(double g, int v);
// The zoom as typed: its integer digits, the separator and its one fraction digit.
std::wstring KofZoomText(double zoom, const std::wstring& separator);
// The user's decimal separator ("." when it cannot be read).
std::wstring KofDecimalSeparator();
