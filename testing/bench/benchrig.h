// The whole event path in processes of their own, for the benchmark and the soak tests:
// the real server installed in a scratch folder with the USB layer's test build over a
// simulated device and both transports, clients (benchclient.exe) that stamp what they
// receive, and the server's resource figures as another process sees them.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "benchrecord.h"
#include "install.h"
#include "simdevice.h"
#include "simreports.h"

namespace bench {

// The model the rig plugs: separate translation, rotation and button reports.
constexpr uint16_t kProductId = 0xC623;

// What another process can read of the server. Fields a platform does not report stay 0
// and their flag false.
struct ProcessFigures {
    bool timesKnown = false, handlesKnown = false, memoryKnown = false;
    uint64_t cpu100ns = 0;        // kernel + user time
    DWORD handles = 0;
    size_t privateBytes = 0;
    size_t workingSet = 0;
};
ProcessFigures Figures(HANDLE process);

// A motion report pair carrying sequence number n; the zero pair; a button report.
std::vector<simdev::Report> MotionPair(uint32_t n);
std::vector<simdev::Report> ZeroPair();
simdev::Report ButtonReport(uint32_t deviceWord);
// The event's button word of a device button word (device button k is event bit k).
uint32_t EventButtons(uint32_t deviceWord);

class Rig : public Install {
public:
    explicit Rig(const std::wstring& name);
    ~Rig();
    // Starts the server and waits for its window and both transports; the stamp log
    // exists from then on. Without -log the server writes nothing per event.
    bool Start(const std::wstring& args = L"-log -quiet");
    // Asks the server to shut down and waits for its end; false when it did not end with 0.
    bool Shutdown();
    tvt::Process& Server() { return server_; }
    std::string Command(const std::string& command);
    // Queues reports with one command (at most ~120 reports of 7 bytes fit one command).
    bool Queue(const std::vector<simdev::Report>& reports);
    SimDevStampLog* Stamps() { return stamps_; }
    void ResetStamps() { if (stamps_) stamps_->count = 0; }
    // Waits until the simulator holds no unread input (false after the time-out).
    bool Drained(DWORD timeoutMs = 10000);

private:
    std::wstring pipe_;
    HANDLE stampMapping_ = nullptr;
    SimDevStampLog* stamps_ = nullptr;
    tvt::Process server_;
};

// benchclient.exe in a process of its own.
class Client {
public:
    Client() = default;
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    // Starts the client and waits until it reports that it is connected.
    bool Start(const std::wstring& mode, const std::wstring& dir, int count = 0);
    // Tells it to stop and waits for its end; false when it did not end with 0.
    bool Stop(DWORD timeoutMs = 30000);
    void Kill() { process_.Kill(); }
    tvt::Process& Process() { return process_; }
    const std::wstring& Name() const { return name_; }
    std::vector<Record> Records() const;
    // Events received so far (-1 when the client's count cannot be read).
    LONG Received() const;
    // Waits until the count has not changed for quietMs (at most timeoutMs in all).
    void WaitUntilQuiet(DWORD quietMs, DWORD timeoutMs);
    std::string Text() const { return tvt::ReadFileBytes(out_); }
    // What Stop saw: the exit code, or 0xFFFFFFFE when the client did not end in time.
    DWORD ExitCode() const { return exitCode_; }

private:
    tvt::Process process_;
    std::wstring name_, out_;
    HANDLE ready_ = nullptr, stop_ = nullptr;
    DWORD exitCode_ = 0xFFFFFFFE;
};

// Nanoseconds between two performance-counter readings.
double Nanoseconds(int64_t from, int64_t to);

}  // namespace bench
