/*
 * Runs fakedriver.exe as a child process for a test and talks to it through a script file, a log
 * file and a command pipe. Set writes the script and Start hands over its path, so settings the
 * driver needs while starting must be made first. Command and Stop use the pipe, while Log and
 * Inbound read what the driver has written to its log.
 */
#include "fakedriver.h"
#include <cstdio>
#include <thread>

FakeDriver::FakeDriver(const std::wstring& name) {
    dir_ = tvt::ScratchDir(L"fakedriver_" + name);
    script_ = dir_ + L"\\script.ini";
    log_ = dir_ + L"\\driver.log";
    // The process id keeps test programs that run at the same time, with the same name, on
    // separate pipes.
    pipe_ = L"\\\\.\\pipe\\tvfakedriver-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
    tvt::WriteFileBytes(script_, "[driver]\r\n", 10);
}

FakeDriver::~FakeDriver() { Stop(); }

void FakeDriver::Set(const std::wstring& key, const std::wstring& value) {
    WritePrivateProfileStringW(L"driver", key.c_str(), value.c_str(), script_.c_str());
}

void FakeDriver::Set(const std::wstring& key, long long value) { Set(key, std::to_wstring(value)); }

bool FakeDriver::Start() {
    std::wstring line = tvt::Quote(tvt::TestDir() + L"\\fakedriver.exe") + L" " + tvt::Quote(script_) + L" " +
                        tvt::Quote(log_) + L" " + tvt::Quote(pipe_);
    // A driver that ends at once because its window, RPC endpoint or pipe is still held
    // (exit codes 4, 6, 5: the previous test's driver, going away on a loaded machine)
    // is started again, a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!process_.Start(line, dir_)) return false;
        std::string answer;
        // Its start may take longer by the run's allowance.
        const DWORD start = GetTickCount();
        // An attempt ends early when the process does. Otherwise it makes at least 100 calls, and
        // more while the start allowance lasts.
        for (int i = 0; (i < 100 || GetTickCount() - start < tvt::StartAllowance()) && process_.Running(); ++i) {
            if (tvt::CallCommandPipe(pipe_, "window", &answer, 100) && answer.compare(0, 2, "ok") == 0) return true;
        }
        DWORD code = 0;
        // A process still running here never answered, so the start fails without another attempt.
        if (!process_.Wait(0, &code)) return false;
        fprintf(stderr, "fakedriver ended at its start with code %lu\n", code);
        if (code < 4 || code > 6) return false;
        Sleep(500);
    }
    return false;
}

void FakeDriver::Stop() {
    if (!process_.Running()) return;
    std::string answer;
    tvt::CallCommandPipe(pipe_, "quit", &answer, 2000);
    // The driver gets five seconds to end by itself after "quit" before it is killed.
    if (!process_.Wait(5000)) process_.Kill();
}

std::string FakeDriver::Command(const std::string& command) {
    std::string answer;
    if (!tvt::CallCommandPipe(pipe_, command, &answer, 10000)) return "error pipe not reached";
    return answer;
}

std::string FakeDriver::CommandPumping(const std::string& command) {
    std::string answer;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The worker waits for the answer while this thread keeps dispatching messages, so a driver
    // that sends a message to one of this thread's windows is not left waiting.
    std::thread worker([&] {
        answer = Command(command);
        SetEvent(done);
    });
    while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Joining first makes the worker's write to answer complete before it is read.
    worker.join();
    CloseHandle(done);
    return answer;
}

std::vector<std::string> FakeDriver::Log() const { return tvt::ReadFileLines(log_); }

std::vector<std::string> FakeDriver::Inbound() const {
    std::vector<std::string> in;
    for (const std::string& l : Log())
        if (l.compare(0, 3, "in ") == 0) in.push_back(l.substr(3));
    return in;
}

HWND FakeDriver::Window() const { return FindWindowW(L"VELARION_3D_CONTROLLER", nullptr); }
