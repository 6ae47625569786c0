#include "adaptertest.h"

namespace kofadtest {

bool Logged(const koftest::Apps& apps, const std::string& line, size_t from, DWORD timeoutMs)
{
    return koftest::Has(apps.WaitLog(line, timeoutMs, from), line);
}

std::vector<std::string> LinesFrom(const koftest::Apps& apps, size_t from, const std::string& prefix)
{
    auto lines = apps.Log();
    std::vector<std::string> rest(lines.begin() + (from < lines.size() ? from : lines.size()), lines.end());
    return koftest::Starting(rest, prefix);
}

bool WaitFront(HWND window, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (GetForegroundWindow() != window && GetTickCount() - start < timeoutMs)
        Sleep(10);
    return GetForegroundWindow() == window;
}

}  // namespace kofadtest
