/*
 * Supports the adapter tests with log queries, waits for window state and simulated button
 * presses. The log helpers take a start index, which a test reads before it acts, so that older
 * lines do not count. KeyOfButton runs the function connected to a button and reads the resulting
 * key from the recorder.
 */
#include "adaptertest.h"

namespace kofadtest {

bool Logged(const koftest::Apps& apps, const std::string& line, size_t from, DWORD timeoutMs)
{
    return koftest::Has(apps.WaitLog(line, timeoutMs, from), line);
}

std::vector<std::string> LinesFrom(const koftest::Apps& apps, size_t from, const std::string& prefix)
{
    auto lines = apps.Log();
    // A start index beyond the end is cut back to the end and gives an empty list.
    std::vector<std::string> rest(lines.begin() + (from < lines.size() ? from : lines.size()), lines.end());
    return koftest::Starting(rest, prefix);
}

bool WaitFront(HWND window, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps around.
    while (GetForegroundWindow() != window && GetTickCount() - start < timeoutMs)
        Sleep(10);
    return GetForegroundWindow() == window;
}

bool SetFocusOf(HWND window)
{
    DWORD own = GetCurrentThreadId(), other = GetWindowThreadProcessId(window, NULL);
    // SetFocus reaches only windows of the caller's own input queue, so the two threads share
    // theirs for the moment. GetFocus must also be read before they are detached.
    if (!AttachThreadInput(own, other, TRUE))
        return false;
    SetFocus(window);
    bool done = GetFocus() == window;
    AttachThreadInput(own, other, FALSE);
    return done;
}

#ifdef KOF_CORE_BUILD
WORD KeyOfButton(uirecord::UiRecorder& recorder, CKof_Application& app, int button)
{
    CKof_EventMultiplexer& connections = app.getMultiplexer();
    // Input recorded before the press is skipped by starting the later search at this count.
    size_t seen = recorder.Inputs().size();
    for (int i = 0; i < connections.getNumberOfConnections(); ++i) {
        CKof_EventConnection* connection = connections.getConnection(i);
        if (connection->getSetup().getButton() == button && connection->getFunction() != nullptr) {
            connection->getFunction()->getFunction()(Press(button));
            break;
        }
    }
    for (size_t i = seen; i < recorder.Inputs().size(); ++i)
        for (const INPUT& input : recorder.Inputs()[i].inputs)
            if (input.type == INPUT_KEYBOARD && input.ki.wVk != VK_MENU && input.ki.wVk != VK_CONTROL &&
                input.ki.wVk != VK_SHIFT)
                return input.ki.wVk;
    return 0;
}
#endif

}  // namespace kofadtest
