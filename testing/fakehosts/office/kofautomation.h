// The automation objects of kofapps' fake applications: Word, Excel (one or more
// instances), PowerPoint, Project, Outlook and Illustrator, made of the test kit's fake
// IDispatch objects, registered in the running-object table from kofapps' main thread (a
// single-threaded apartment whose message loop serves the calls of other processes). Their ProgIDs go
// into the prefix's own classes root, which CLSIDFromProgID reads.
//
// Script lines (kofapps_main.cpp hands them over, the word "automation" removed):
//   word <window id> <version text> <zoom box text>
//       "Word.Application": Version, ActiveWindow.ActivePane.SmallScroll and
//       CommandBars.FindControl(4, 1733) giving the zoom box with its Text
//   excel <name> <window id> active|workbook <file> [edits <n>] [zoom <n>] [nohwnd]
//       an "Excel.Application" instance whose Hwnd is the window's handle (nohwnd: Hwnd
//       fails, Caption is the window's title): registered as the running application
//       (active) or only through a workbook held under a file moniker of that file;
//       ActiveWindow with Zoom (DISPID 0x297, default 100), ActivePane (0x282) and
//       LargeScroll (0x223), the pane's SmallScroll (0x224), ScreenUpdating. edits: the
//       first n calls of Zoom or LargeScroll fail as while a cell is edited
//   powerpoint <zoom> [refuse <value>]...
//       "PowerPoint.Application": ActiveWindow.View.Zoom; refused values fail
//   project [no307]
//       "MSProject.Application": DISPID 5002 (an object with method 13), 2035, 2036,
//       307 (unknown with no307) and 308
//   outlook [inspector] [view <type>] [pressed <id>]
//       "Outlook.Application": ActiveExplorer (CommandBars, CurrentFolder.CurrentView
//       with ViewType, default 0) and ActiveInspector (Nothing unless "inspector", else
//       one with CommandBars); command bars find one button per id with Execute and State
//       (-1 for the pressed one; Execute presses it). Buttons log as "ol.view.<id>" (the
//       explorer's) and "ol.item.<id>" (the inspector's)
//   illustrator [zoom <z>] [center <x> <y>] [nodoc] [badcenter]
//       "Illustrator.Application" by four-character DISPIDs: ActiveDocument (0x61694144;
//       fails with nodoc), its ActiveView (0x61694356) with Zoom (0x61695A4D, R4,
//       default 1) and CenterPoint (0x61694354, an array of two VARIANT numbers; one
//       element only with badcenter), logged as "ai.view.put ..."
//   progids
//       only the ProgIDs, no running objects
// Log lines are the fakes' call-log lines (testing/comhost), the object named first:
// "word.pane.call 0x00000014(I4 3, missing, missing, missing)", "<excel name>.window.put
// 0x00000297 = I4 372", "pp.view.put 0x00000003 = I4 89", "project.app.call 0x000007F3".
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>

namespace kofapps {

// One script line's words; the windows made so far by id. False for a line it does not
// know.
bool AddAutomation(const std::vector<std::wstring>& words, const std::map<std::wstring, HWND>& windows);
// The call-log lines since the last call.
std::vector<std::string> TakeAutomationLog();

}  // namespace kofapps
