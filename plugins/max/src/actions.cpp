// The plug-in's actions: the rows of its action table, the callback the host runs them
// through, the device buttons and the commands themselves.
#include <math.h>
#include <algorithm>
#include <vector>
#include "kvostudio.h"
#include "movers.h"
#include "plugin.h"
#include "resource.h"
#include "kvoframework/kvodeviceinterface.h"
#include "uiseams/uiseams.h"

// Turns two kinds of input into the same CKvoStudio commands: action ids that the host passes to
// the callback, and button presses that arrive as device events. Some buttons have a fixed
// command; the others look up an assignment in m_mapping and run an action of whichever host table
// it names. The toggle and sensitivity commands work out a new value from the current one and pass
// it to their setters. The window commands create, restore or close the panel and the button
// editor. The standard views either turn a perspective view through a mover or hand over to the
// host's own command.
ActionDescription KvoStudioActions[] = {
    {ID_KVO_PANEL, IDS_KVO_ACT_PANEL, IDS_KVO_ACT_PANEL, IDS_KVO_CLASS_NAME},
    {ID_KVO_EDITOR, IDS_KVO_ACT_EDITOR, IDS_KVO_ACT_EDITOR, IDS_KVO_CLASS_NAME},
    {ID_KVO_LEFT_VIEW, IDS_KVO_ACT_LEFT, IDS_KVO_ACT_LEFT, IDS_KVO_CLASS_NAME},
    {ID_KVO_RIGHT_VIEW, IDS_KVO_ACT_RIGHT, IDS_KVO_ACT_RIGHT, IDS_KVO_CLASS_NAME},
    {ID_KVO_FRONT_VIEW, IDS_KVO_ACT_FRONT, IDS_KVO_ACT_FRONT, IDS_KVO_CLASS_NAME},
    {ID_KVO_TOP_VIEW, IDS_KVO_ACT_TOP, IDS_KVO_ACT_TOP, IDS_KVO_CLASS_NAME},
    {ID_KVO_CAMERA_MODE, IDS_KVO_ACT_CAMERA_MODE, IDS_KVO_ACT_CAMERA_MODE, IDS_KVO_CLASS_NAME},
    {ID_KVO_NEXT_MAPPING, IDS_KVO_ACT_NEXT_MAPPING, IDS_KVO_ACT_NEXT_MAPPING, IDS_KVO_CLASS_NAME},
    {ID_KVO_PIVOT, IDS_KVO_ACT_PIVOT, IDS_KVO_ACT_PIVOT, IDS_KVO_CLASS_NAME},
    {ID_KVO_DECREASE, IDS_KVO_ACT_DECREASE, IDS_KVO_ACT_DECREASE, IDS_KVO_CLASS_NAME},
    {ID_KVO_INCREASE, IDS_KVO_ACT_INCREASE, IDS_KVO_ACT_INCREASE, IDS_KVO_CLASS_NAME},
    {ID_KVO_LOCK, IDS_KVO_ACT_LOCK, IDS_KVO_ACT_LOCK, IDS_KVO_CLASS_NAME},
    {ID_KVO_ALIGN, IDS_KVO_ACT_ALIGN, IDS_KVO_ACT_ALIGN, IDS_KVO_CLASS_NAME},
    {ID_KVO_TOGGLE_EDITOR, IDS_KVO_ACT_TOGGLE_EDITOR, IDS_KVO_ACT_TOGGLE_EDITOR, IDS_KVO_CLASS_NAME},
    {ID_KVO_TOGGLE_PANEL, IDS_KVO_ACT_TOGGLE_PANEL, IDS_KVO_ACT_TOGGLE_PANEL, IDS_KVO_CLASS_NAME},
    {ID_KVO_DOMINANT, IDS_KVO_ACT_DOMINANT, IDS_KVO_ACT_DOMINANT, IDS_KVO_CLASS_NAME},
    {ID_KVO_MOVE_OBJECT, IDS_KVO_ACT_MOVE_OBJECT, IDS_KVO_ACT_MOVE_OBJECT, IDS_KVO_CLASS_NAME},
    {ID_KVO_ROLLING, IDS_KVO_ACT_ROLLING, IDS_KVO_ACT_ROLLING, IDS_KVO_CLASS_NAME},
    {ID_KVO_HELP, IDS_KVO_ACT_HELP, IDS_KVO_ACT_HELP, IDS_KVO_CLASS_NAME},
};
// Taken from the array itself, so a new row is counted without a second edit.
const int KvoStudioActionCount = sizeof(KvoStudioActions) / sizeof(KvoStudioActions[0]);

// TRUE means that the id was known and its command did not throw; the command's own result is
// dropped. NextMapping with a single mapping returns 0, for example, yet the host still gets TRUE.
BOOL KvoStudioActionCallback::ExecuteAction(int id)
{
    // Stops exceptions here, so that none passes into the host's code that called the callback.
    try {
        CKvoStudio& s = *m_pOwner;
        switch (id) {
        // Each view has two numbers because ShowStandardView has two paths: the view type for the
        // mover in a perspective view, the host command for all other cases.
        case ID_KVO_LEFT_VIEW: s.ShowStandardView(VIEW_LEFT, 120); break;
        case ID_KVO_RIGHT_VIEW: s.ShowStandardView(VIEW_RIGHT, 130); break;
        case ID_KVO_TOP_VIEW: s.ShowStandardView(VIEW_TOP, 138); break;
        case ID_KVO_FRONT_VIEW: s.ShowStandardView(VIEW_FRONT, 113); break;
        case ID_KVO_PANEL: s.ShowPanel(); break;
        case ID_KVO_EDITOR: s.ShowButtonEditor(); break;
        case ID_KVO_CAMERA_MODE: s.ToggleCameraMode(); break;
        case ID_KVO_PIVOT: s.CyclePivot(); break;
        case ID_KVO_DECREASE: s.DecreaseSensitivity(); break;
        case ID_KVO_INCREASE: s.IncreaseSensitivity(); break;
        case ID_KVO_LOCK: s.ToggleLockTo3DView(); break;
        case ID_KVO_ALIGN: s.ToggleAlignAxes(); break;
        case ID_KVO_DOMINANT: s.ToggleDominant(); break;
        case ID_KVO_FLY_MODE: s.ToggleFlyMode(); break;
        case ID_KVO_MOVE_OBJECT: s.ToggleMoveObjects(); break;
        case ID_KVO_ROLLING: s.ToggleRolling(); break;
        case ID_KVO_NEXT_MAPPING: s.NextMapping(); break;
        case ID_KVO_TOGGLE_PANEL: s.TogglePanel(); break;
        case ID_KVO_TOGGLE_EDITOR: s.ToggleButtonEditor(); break;
        case ID_KVO_HELP: s.ShowHelp(); break;
        default: return FALSE;
        }
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

// --- device buttons

int CKvoStudio::OnButton(CKvoEvent& event)
{
    // An event of another type becomes -1, which matches no case and fails the range test below,
    // so it returns 0.
    const int button = event.m_nType == CKvoEvent::BUTTON ? event.m_nPressed : -1;
    const HWND host = HostWindow();
    // The host window is disabled while a modal dialog is open. Without a host window the state
    // counts as enabled.
    const bool enabled = host == NULL || ::IsWindowEnabled(host);
    switch (button) {
    case 17: IncreaseSensitivity(); return 1;
    case 18: DecreaseSensitivity(); return 1;
    case 19: ToggleDominant(); return 1;
    case 20: ToggleLockTo3DView(); return 1;
    case 21: NextMapping(); return 1;
    case 30:
        // Unlike the buttons above, which work during a modal dialog too, this one opens or closes
        // a window and so waits until the host is enabled.
        if (!enabled)
            return 0;
        TogglePanel();
        return 1;
    default:
        return button >= 1 && button <= 15 ? RunAssignedAction(button, enabled) : 0;
    }
}

int CKvoStudio::RunAssignedAction(int button, bool hostEnabled)
{
    CKvoCommand command;
    // Assignments count from 0 and buttons from 1, so button 15 reads assignment 14. An item below
    // 1 stands for no command.
    if (!m_mapping.GetAssignment(button - 1, command) || command.m_nItem < 1)
        return 0;
    IActionManager* manager = m_pCore != NULL ? m_pCore->GetActionManager() : NULL;
    if (manager == NULL)
        return 0;
    // An assignment keeps the table id in m_nKind and the command id in m_nItem. The table may be
    // gone or its context inactive by the time the button is pressed, so both are checked on each
    // press.
    ActionTable* table = manager->FindTable((ActionTableId)command.m_nKind);
    if (table == NULL || !manager->IsContextActive(table->GetContextId()))
        return 0;
    if (hostEnabled) {
        ActionItem* item = table->GetAction(command.m_nItem);
        return item != NULL ? item->Execute() : 0;
    }
    // A modal host dialog is open: the host runs the command as if its shortcut was
    // pressed, but only in a window of its own process.
    HACCEL accelerators = table->GetHAccel();
    if (!manager->AcceleratorsEnabled() || accelerators == NULL)
        return 0;
    // With no buffer the call only returns the number of entries, which sizes the vector for the
    // second call.
    const int count = ::CopyAcceleratorTableW(accelerators, NULL, 0);
    if (count <= 0)
        return 0;
    std::vector<ACCEL> entries((size_t)count);
    ::CopyAcceleratorTableW(accelerators, entries.data(), count);
    // Only a command that has a shortcut in the table can run this way; without a matching entry
    // the press returns 0.
    for (const ACCEL& entry : entries) {
        if (entry.cmd != command.m_nItem)
            continue;
        const HWND foreground = ::GetForegroundWindow();
        DWORD process = 0;
        if (foreground == NULL || !::GetWindowThreadProcessId(foreground, &process) ||
            process != ::GetCurrentProcessId())
            return 0;
        // A 1 in the high word of wParam marks WM_COMMAND as coming from an accelerator: command
        // 0x9C45 is sent as 0x19C45. The result tells that the message was queued, not that the
        // command ran.
        return ::PostMessageW(foreground, WM_COMMAND, (WPARAM)entry.cmd | 0x10000, 0);
    }
    return 0;
}

// --- the commands

int CKvoStudio::ToggleCameraMode()
{
    const int value = !m_settings.CameraMode;
    m_panel.SetCameraMode(value);
    SetCameraMode(value);
    return 1;
}

int CKvoStudio::CyclePivot()
{
    // Steps through 0, 1, 2 and back to 0.
    int value = m_settings.Pivot + 1;
    if (value > 2)
        value = 0;
    m_panel.SetPivot(value);
    SetPivot(value);
    return 1;
}

int CKvoStudio::ToggleDominant()
{
    const int value = !m_settings.Dominant;
    m_panel.SetDominant(value);
    SetDominant(value);
    return 1;
}

int CKvoStudio::ToggleAlignAxes()
{
    const int value = !m_settings.AlignAxes;
    m_panel.SetAlignAxes(value);
    SetAlignAxes(value);
    return 1;
}

int CKvoStudio::ToggleMoveObjects()
{
    const int value = !m_settings.MoveObjects;
    m_panel.SetMoveObjects(value);
    SetMoveObjects(value);
    return 1;
}

int CKvoStudio::ToggleRolling()
{
    // The setting is the negative one: going from 0 to 1 turns rolling off.
    const int value = !m_settings.DisableRolling;
    m_panel.SetDisableRolling(value);
    SetDisableRolling(value);
    return 1;
}

int CKvoStudio::ToggleLockTo3DView()
{
    const int value = !m_settings.LockTo3DView;
    m_panel.SetLockTo3DView(value);
    SetLockTo3DView(value);
    return 1;
}

int CKvoStudio::ToggleFlyMode()
{
    SetFlyMode(!m_settings.FlyMode);
    return 1;
}

int CKvoStudio::IncreaseSensitivity()
{
    // Rotation and translation are capped separately, so a step that meets the limit is not undone
    // by DecreaseSensitivity: from three quarters of the maximum this goes to the maximum, and
    // halving then gives one half. The parentheses around std::min keep a min macro of windows.h
    // from expanding.
    const double rotation = (std::min)(2.0 * GetRotationSensitivity(), kKvoMaxSensitivity);
    m_panel.SetRotationSensitivity(rotation);
    SetRotationSensitivity(rotation);
    const double translation = (std::min)(2.0 * GetTranslationSensitivity(), kKvoMaxSensitivity);
    m_panel.SetTranslationSensitivity(translation);
    SetTranslationSensitivity(translation);
    return 1;
}

int CKvoStudio::DecreaseSensitivity()
{
    const double rotation = (std::max)(GetRotationSensitivity() / 2.0, kKvoMinSensitivity);
    m_panel.SetRotationSensitivity(rotation);
    SetRotationSensitivity(rotation);
    const double translation = (std::max)(GetTranslationSensitivity() / 2.0, kKvoMinSensitivity);
    m_panel.SetTranslationSensitivity(translation);
    SetTranslationSensitivity(translation);
    return 1;
}

int CKvoStudio::NextMapping()
{
    if (m_mapping.GetMappingCount() < 2)
        return 0;
    const int result = m_mapping.SelectNextMapping();
    // An open editor would otherwise go on showing the previous mapping as the selected one.
    if (m_editor.m_hWnd != NULL)
        m_editor.RefreshMappings();
    return result;
}

int CKvoStudio::ShowPanel()
{
    if (m_panel.GetHwnd() != NULL) {
        ::ShowWindow(m_panel.GetHwnd(), SW_SHOWNORMAL);
        return 1;
    }
    return m_panel.Create(HostWindow(), this);
}

void CKvoStudio::ShowButtonEditor()
{
    if (m_editor.m_hWnd != NULL) {
        ::ShowWindow(m_editor.m_hWnd, SW_SHOWNORMAL);
        return;
    }
    m_editor.Create(HostWindow(), &m_mapping);
}

int CKvoStudio::TogglePanel()
{
    const HWND window = m_panel.GetHwnd();
    if (window == NULL)
        return ShowPanel();
    // A minimized panel is brought back instead of closed. ShowWindow returns the earlier
    // visibility, not success, hence the comma and the fixed 1.
    if (::IsIconic(window))
        return ::ShowWindow(window, SW_RESTORE), 1;
    return m_panel.Close();
}

int CKvoStudio::ToggleButtonEditor()
{
    const HWND window = m_editor.m_hWnd;
    if (window == NULL) {
        ShowButtonEditor();
        // ShowButtonEditor returns nothing, so the window handle tells whether the editor was
        // created.
        return m_editor.m_hWnd != NULL;
    }
    if (::IsIconic(window))
        return ::ShowWindow(window, SW_RESTORE), 1;
    return ::DestroyWindow(window);
}

int CKvoStudio::ShowHelp()
{
    wchar_t path[MAX_PATH + 32];
    // A NULL module gives the path of the running program, so the help folder is looked for beside
    // the host's executable and not beside the plug-in. A result of MAX_PATH means that the path
    // was cut off.
    const DWORD n = ::GetModuleFileNameW(NULL, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return 0;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash == NULL)
        return 0;
    // The name replaces all after the last backslash: C:\Max\host.exe becomes
    // C:\Max\help\KvoStudio.chm. Its 18 characters and the terminator fit in the 32 extra places
    // of the buffer even after the longest accepted path.
    wcscpy(slash + 1, L"help\\KvoStudio.chm");
    const HINSTANCE result = uiseams::Ui().ShellExecuteW(::GetDesktopWindow(), L"open", path, NULL, NULL, SW_SHOWNORMAL);
    // ShellExecute reports success by a value above 32; smaller ones are error codes.
    return (INT_PTR)result > 32;
}

// A running navigation ends first: its temporary camera goes with it, so nothing the
// view records can refer to that camera, and the next event begins anew from the view.
int CKvoStudio::ShowStandardView(int viewType, int hostCommand)
{
    if (m_pCore == NULL)
        return 0;
    EndNavigation(true);
    const HWND window = MotionWindow();
    ViewExp* view = m_pCore->GetViewport(window);
    // Worked out before the release, because the viewport pointer is not used after it.
    const bool threeD = Is3DView(view) && view->IsPerspView();
    if (view != NULL)
        m_pCore->ReleaseViewport(view);
    if (!threeD) {
        m_pCore->ExecuteMAXCommand(hostCommand);
        return 0;
    }
    // The begin and end redraws stay paired even when the mover cannot begin; the interactive
    // redraw and mover.End run only after a successful Begin.
    Redraw(REDRAW_BEGIN);
    int result = 0;
    CKvoViewMover mover(m_pCore, m_settings);
    if (mover.Begin(window)) {
        result = mover.ShowStandardView(window, viewType);
        Redraw(REDRAW_INTERACTIVE);
        mover.End();
    }
    Redraw(REDRAW_END);
    return result;
}
