// Windows-side helpers for the suite's test programs.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include <thread>
#include <atomic>
#include <functional>

namespace tvt {

// Folders of the build's output tree.
std::wstring ModuleDir();          // folder of the running test program
std::wstring BinDir();             // the deliverables (..\bin beside the tests folder)
std::wstring TestDir();            // the test programs and fixtures
std::wstring StandInDir();         // stand-ins of modules outside the suite (TestDir()\standins)
std::wstring ScratchDir(const std::wstring& name);  // a fresh, empty folder below %TEMP%
bool WriteFileBytes(const std::wstring& path, const void* data, size_t size);
std::string ReadFileBytes(const std::wstring& path);
// The lines of a text file (one a program wrote), without their line ends.
std::vector<std::string> ReadFileLines(const std::wstring& path);
bool HasLine(const std::vector<std::string>& lines, const std::string& line);
// Appends one line (and its line end) to a text file, made when missing; other processes
// may read it meanwhile.
bool AppendFileLine(const std::wstring& path, const std::string& line);
// Reads the file until it holds the text or the time is up; returns what it read last.
std::string WaitForFileText(const std::wstring& path, const std::string& text, DWORD timeoutMs);
// Copies the files of a folder that match the pattern (for example "*.scg") into another
// existing folder; returns how many were copied.
int CopyMatchingFiles(const std::wstring& fromDir, const std::wstring& toDir, const std::wstring& pattern);

// Dispatches every message queued for this thread; PumpUntil keeps doing so until the
// condition holds (false when the time-out passed first).
void PumpMessages();
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// A child process started with a whole command line.
class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool Start(const std::wstring& commandLine, const std::wstring& workDir = L"");
    // Waits for the end; false on time-out. exitCode gets the full 32-bit code.
    bool Wait(DWORD timeoutMs, DWORD* exitCode = nullptr);
    void Kill();
    DWORD Pid() const { return pid_; }
    HANDLE Handle() const { return process_; }
    bool Running() const;
private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

// How much longer than natively a program takes to start in this run: 0, unless the run
// sets TV_START_ALLOWANCE_MS (the x86 run under emulation, where a 32-bit program takes
// about a minute to start). A wait for a program just started adds it to its bound.
DWORD StartAllowance();

// Runs a command line to its end; returns the exit code, or 0xFFFFFFFF when it could
// not start, or 0xFFFFFFFE when it did not end within the time-out (it is then killed).
// The time-out counts from the program's start (StartAllowance comes on top).
DWORD Run(const std::wstring& commandLine, DWORD timeoutMs = 30000);
std::wstring Quote(const std::wstring& arg);

// A named pipe of this machine that answers one text command per connection; served on
// a thread of its own for the rest of the process. Commands hold no zero byte and are
// at most 4095 bytes.
typedef std::function<std::string(const std::string& command)> PipeHandler;
bool ServeCommandPipe(const std::wstring& name, PipeHandler handler);
// Sends one command to such a pipe and reads the answer (at most 64 KiB); retries until
// the time-out while the pipe is missing or busy, or the answer was lost (the server
// then answers again without running the command twice). False when it cannot be reached.
bool CallCommandPipe(const std::wstring& name, const std::string& command, std::string* answer, DWORD timeoutMs);

// Message boxes and dialogs ("#32770") of one process.
struct DialogInfo { HWND hwnd; std::wstring title; std::wstring text; };
std::vector<DialogInfo> FindDialogs(DWORD pid);
// Presses the button whose text is buttonText (ignoring '&') in every dialog of the
// process; returns the number of dialogs closed that way.
int PressDialogButton(DWORD pid, const std::wstring& buttonText, std::vector<DialogInfo>* seen = nullptr);

// Keeps pressing a button in the dialogs of a process until stopped; stopping ends its
// pauses between looks at once.
class DialogWatcher {
public:
    DialogWatcher(DWORD pid, std::wstring buttonText);
    ~DialogWatcher();
    std::vector<DialogInfo> Seen();
private:
    DWORD pid_;
    std::wstring button_;
    HANDLE stop_;
    std::vector<DialogInfo> seen_;
    CRITICAL_SECTION lock_;
    std::thread thread_;
};

// Redirects HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_CLASSES_ROOT of this process
// to scratch keys for its lifetime, then deletes them. The redirection holds for the
// registry calls of this process (Wine's RegisterTypeLib follows it); Wine's component
// categories manager (ICatRegister) writes to the prefix's own classes root regardless.
class RegistrySandbox {
public:
    RegistrySandbox();
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;
private:
    std::wstring root_;
    HKEY machine_ = nullptr;
    HKEY user_ = nullptr;
    HKEY classes_ = nullptr;
};

// Registry reads for assertions; they see the sandbox when one is active.
bool RegReadString(HKEY root, const std::wstring& key, const std::wstring& value, std::wstring* out);
bool RegKeyExists(HKEY root, const std::wstring& key);
bool RegWriteString(HKEY root, const std::wstring& key, const std::wstring& value, const std::wstring& text);
// Deletes the suite's keys from both hives of the prefix (for tests with child processes).
void WipeSuiteKeys();

}  // namespace tvt
