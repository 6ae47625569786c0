/*
 * Sets up and drives the two helper programs of the host tests and reads back what they wrote. A
 * HostRun builds a scratch home folder, gets adapters copied into it, then starts kofhost with a
 * script file and returns the lines of its record file. Apps starts kofapps, waits for its ready
 * file to learn the window handles, and later polls its log. Everything passes through files in
 * the scratch folders, so adapters must be added before a run starts.
 */
#include "kofrun.h"
#include <sstream>

namespace koftest {

namespace {
// Each wide character is cut to a char, so this suits plain ASCII text such as the scratch paths.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
}  // namespace

HostRun::HostRun(const std::wstring& name)
{
    dir_ = tvt::ScratchDir(L"kof_" + name);
    home_ = dir_ + L"\\home";
    plugins_ = home_ + L"\\Office\\Plugins";
    // CreateDirectoryW makes one level at a time, so parents come first.
    CreateDirectoryW(home_.c_str(), nullptr);
    CreateDirectoryW((home_ + L"\\Office").c_str(), nullptr);
    CreateDirectoryW(plugins_.c_str(), nullptr);
}

void HostRun::AddProbe(const std::wstring& file, const std::string& config, bool noUnload)
{
    std::wstring from = tvt::TestDir() + (noUnload ? L"\\office\\kofprobe_noexport.dll" : L"\\office\\kofprobe.dll");
    CopyFileW(from.c_str(), (plugins_ + L"\\" + file + L".dll").c_str(), FALSE);
    // The probe looks for its settings under its own path with the extension changed to .txt, so
    // both files need the same base name.
    tvt::WriteFileBytes(plugins_ + L"\\" + file + L".txt", config.data(), config.size());
}

void HostRun::AddAdapter(const std::wstring& path)
{
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    CopyFileW(path.c_str(), (plugins_ + L"\\" + name).c_str(), FALSE);
}

bool HostRun::Start(tvt::Process& process, const std::string& script, bool withHome)
{
    std::string text = withHome ? "home " + Narrow(home_) + "\n" + script : script;
    tvt::WriteFileBytes(dir_ + L"\\script.txt", text.data(), text.size());
    // A record left by an earlier run would otherwise be read as the result of a host that failed
    // to start.
    DeleteFileW((dir_ + L"\\record.txt").c_str());
    std::wstring command = tvt::Quote(tvt::TestDir() + L"\\kofhost.exe") + L" " +
                           tvt::Quote(tvt::BinDir() + L"\\kof_core_proxy.dll") + L" " +
                           tvt::Quote(dir_ + L"\\script.txt") + L" " + tvt::Quote(dir_ + L"\\record.txt");
    return process.Start(command);
}

std::vector<std::string> HostRun::Run(const std::string& script, bool withHome, DWORD* exitCode)
{
    tvt::Process process;
    // Stays the reported code when the host cannot be started.
    DWORD code = 0xFFFFFFFF;
    // A host still running after 60 seconds is killed; the lines it wrote until then are still
    // returned.
    if (Start(process, script, withHome) && !process.Wait(60000, &code))
        process.Kill();
    if (exitCode)
        *exitCode = code;
    return Record();
}

std::vector<std::string> HostRun::Record() const { return tvt::ReadFileLines(dir_ + L"\\record.txt"); }

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const auto& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line);
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) { return IndexOf(lines, line) >= 0; }

int IndexOf(const std::vector<std::string>& lines, const std::string& line, int from)
{
    // The search includes index from itself, and a negative from counts as 0. To find the next
    // match, pass the last index plus one.
    for (int i = from < 0 ? 0 : from; i < (int)lines.size(); ++i)
        if (lines[i] == line)
            return i;
    return -1;
}

std::string Hex(UINT_PTR value)
{
    char text[32];
    snprintf(text, sizeof text, "0x%llx", (unsigned long long)value);
    return text;
}

std::vector<NotAWindow> NotWindows()
{
    // Created and destroyed at once, so the value was a real window handle but no longer names a
    // window.
    HWND closed = CreateWindowExW(0, L"Static", L"closed", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(closed);
    return {{"null", nullptr},
            {"not a handle", (HWND)(UINT_PTR)0xdeadbeef},
            {"a closed window", closed},
            {"the desktop", GetDesktopWindow()}};
}

Apps::Apps(const std::string& script, const std::wstring& name)
{
    std::wstring dir = tvt::ScratchDir(name);
    std::wstring ready = dir + L"\\ready.txt";
    log_ = dir + L"\\log.txt";
    tvt::WriteFileBytes(dir + L"\\apps.txt", script.data(), script.size());
    // On a failed start ready_ stays false and no windows are known, which tests can see through
    // Ready().
    if (!process_.Start(tvt::Quote(tvt::TestDir() + L"\\kofapps.exe") + L" " + tvt::Quote(dir + L"\\apps.txt") + L" " +
                        tvt::Quote(ready) + L" " + tvt::Quote(log_)))
        return;
    std::string text = tvt::WaitForFileText(ready, "ready", 20000);
    std::istringstream in(text);
    // The file holds pairs of id and decimal handle, closed by the word "ready": "a 1050 ready"
    // gives one window, a, with handle 1050.
    for (std::string id; in >> id && id != "ready";) {
        unsigned long long handle = 0;
        in >> handle;
        windows_.push_back({id, (HWND)(UINT_PTR)handle});
    }
    ready_ = text.find("ready") != std::string::npos;
}

std::vector<std::string> Apps::Log() const { return tvt::ReadFileLines(log_); }

std::vector<std::string> Apps::WaitLog(const std::string& line, DWORD timeoutMs, size_t from) const
{
    DWORD start = GetTickCount();
    for (;;) {
        auto lines = Log();
        // from is capped at the log's size, since the log may still be shorter than the index the
        // caller took.
        std::vector<std::string> rest(lines.begin() + (from < lines.size() ? from : lines.size()), lines.end());
        // A timeout also returns the lines so far, so the caller must still check that the awaited
        // one is among them. The unsigned difference stays right when the tick count wraps.
        if (Has(rest, line) || GetTickCount() - start > timeoutMs)
            return rest;
        Sleep(10);
    }
}

HWND Apps::operator[](const std::string& id) const
{
    for (const auto& w : windows_)
        if (w.first == id)
            return w.second;
    return nullptr;
}

POINT Apps::Centre(const std::string& id) const
{
    // Zeroed because an unknown id gives a null window, for which GetWindowRect fails and leaves
    // the rectangle alone; the centre is then 0, 0.
    RECT r = {};
    GetWindowRect((*this)[id], &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string Apps::CursorOn(const std::string& id) const
{
    POINT p = Centre(id);
    return "cursor " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

}  // namespace koftest
