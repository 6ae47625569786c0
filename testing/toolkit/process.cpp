/*
 * Starts child programs, waits for them and hands on their exit codes. A Process owns at most one
 * process handle: Start fills it, Wait and Running look at it, and Kill ends the child and closes
 * it. Run joins these steps for a single command line.
 */
#include "tvtest.h"
#include <stdio.h>
#include <stdlib.h>

namespace tvt {

Process::~Process() {
    Kill();
}

bool Process::Start(const std::wstring& commandLine, const std::wstring& workDir) {
    // An object that is used again ends its earlier child first; otherwise that child's handle
    // would be lost.
    Kill();
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // Under Wine on a loaded machine a start now and then fails outright (seen once in a
    // few runs, for programs that start at every other try): it is tried a few times,
    // and each failure says its error code.
    for (int attempt = 0;; ++attempt) {
        std::wstring cmd = commandLine;  // CreateProcessW may write into the buffer
        if (CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                           workDir.empty() ? nullptr : workDir.c_str(), &si, &pi))
            break;
        const DWORD error = GetLastError();
        fprintf(stderr, "CreateProcessW failed (error %lu): %ls\n", error, commandLine.c_str());
        // Three tries at most. A missing file or folder will not appear by waiting, so those
        // errors return at once.
        if (attempt == 2 || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return false;
        Sleep(500);
    }
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    pid_ = pi.dwProcessId;
    return true;
}

bool Process::Running() const {
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool Process::Wait(DWORD timeoutMs, DWORD* exitCode) {
    if (!process_) return false;
    // After a time-out the child keeps running and the handle stays open, so the caller may wait
    // again or call Kill.
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    if (exitCode) *exitCode = code;
    return true;
}

void Process::Kill() {
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 0xDEAD);
        // TerminateProcess returns before the process is gone, so its end is awaited, for 5
        // seconds at most.
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
    process_ = nullptr;
    pid_ = 0;
}

DWORD StartAllowance() {
    // Read once, at the first call. A value too long for the buffer makes n 16 or more and counts
    // as 0.
    static const DWORD allowance = [] {
        wchar_t text[16] = {};
        DWORD n = GetEnvironmentVariableW(L"TV_START_ALLOWANCE_MS", text, 16);
        return n > 0 && n < 16 ? wcstoul(text, nullptr, 10) : 0ul;
    }();
    return allowance;
}

DWORD Run(const std::wstring& commandLine, DWORD timeoutMs) {
    Process p;
    if (!p.Start(commandLine)) return 0xFFFFFFFF;
    DWORD code = 0;
    // INFINITE is passed on as it is, since adding to it would wrap round to a short time. On a
    // time-out the destructor of p kills the child.
    if (!p.Wait(timeoutMs == INFINITE ? INFINITE : timeoutMs + StartAllowance(), &code)) return 0xFFFFFFFE;
    return code;
}

std::wstring Quote(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') { ++slashes; continue; }
        if (c == L'"') out.append(slashes * 2 + 1, L'\\');
        else out.append(slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

}  // namespace tvt
