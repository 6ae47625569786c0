// tvbench.exe: measures the event path of the real server under load and writes one
// table (bench.txt) and a CSV (bench.csv) into the folder given on the command line.
//   tvbench <output folder> [-events N] [-idle SECONDS] [-connections N] [-smoke] [-trace FILE]
// Latency runs from the moment the simulated device hands a report to the USB layer to
// the moment a client in another process has the event; the baseline is one message
// posted directly between two processes, stamped the same way. The table also holds the
// UI layer's reading of a configuration file with one long list (-only config), the
// plug-in framework's fetch of the driver's functions (-only functions), and the
// calls the server makes into the system per delivered event, counted from Wine's relay
// trace of a server of its own (-trace: the file the benchmark's standard error goes to).
#include <windows.h>
#include <stdio.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include "benchcount.h"
#include "benchfunctions.h"
#include "benchrig.h"
#include "hvtini.h"
#include "tlconfig.h"

using namespace bench;

namespace {

struct Options {
    std::wstring out;
    int events = 10000;
    int idleSeconds = 60;
    int connections = 10000;
    int throughputPairs = 12000;
    std::wstring only;   // one phase, or all
    std::wstring trace;  // where this process's standard error goes (Wine's relay trace)
};

struct Row {
    std::string section, name, value, unit, target;
};
std::vector<Row> g_rows;

void Add(const std::string& section, const std::string& name, double value, const std::string& unit,
         const std::string& target = "") {
    char text[64];
    snprintf(text, sizeof text, value == (long long)value && value < 1e15 ? "%.0f" : "%.3f", value);
    g_rows.push_back({section, name, text, unit, target});
    printf("  %-10s %-46s %14s %-6s %s\n", section.c_str(), name.c_str(), text, unit.c_str(), target.c_str());
    fflush(stdout);
}

void Note(const std::string& section, const std::string& name, const std::string& text) {
    g_rows.push_back({section, name, text, "", ""});
    printf("  %-10s %-46s %s\n", section.c_str(), name.c_str(), text.c_str());
    fflush(stdout);
}

struct Summary {
    size_t count = 0, missing = 0;
    double median = 0, p99 = 0, max = 0;   // microseconds
};

Summary Summarize(std::vector<double> us, size_t expected) {
    Summary s;
    s.count = us.size();
    s.missing = expected > us.size() ? expected - us.size() : 0;
    if (us.empty()) return s;
    std::sort(us.begin(), us.end());
    s.median = us[us.size() / 2];
    s.p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    s.max = us.back();
    return s;
}

void Report(const std::string& section, const std::string& what, const Summary& s) {
    Add(section, what + " median", s.median, "us");
    Add(section, what + " p99", s.p99, "us");
    Add(section, what + " max", s.max, "us");
    Add(section, what + " samples", (double)s.count, "");
    if (s.missing) Add(section, what + " not received", (double)s.missing, "");
}

int64_t Now() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

// Waits until the performance counter passes a point, sleeping while it is far.
void WaitUntil(int64_t counter) {
    for (;;) {
        double left = Nanoseconds(Now(), counter);
        if (left <= 0) return;
        if (left > 2e6) Sleep(1);
        else SwitchToThread();
    }
}

int64_t Counts(double ms) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (int64_t)(ms * (double)f.QuadPart / 1000.0);
}

// Hand-over stamps of the rotation reports, by the sequence number they carry.
std::map<uint32_t, int64_t> HandOvers(SimDevStampLog* log) {
    std::map<uint32_t, int64_t> out;
    uint32_t n = std::min<uint32_t>((uint32_t)log->count, log->capacity);
    for (uint32_t i = 0; i < n; ++i) {
        const SimDevStamp& s = log->stamps[i];
        if (s.report[0] != 2) continue;
        int16_t a = (int16_t)(s.report[1] | s.report[2] << 8), b = (int16_t)(s.report[3] | s.report[4] << 8);
        uint32_t seq;
        if (SequenceOf(a, b, &seq)) out.emplace(seq, s.counter);
    }
    return out;
}

// First arrival of every sequence number among a client's motion events.
std::map<uint32_t, int64_t> Arrivals(const std::vector<Record>& records) {
    std::map<uint32_t, int64_t> out;
    for (auto& r : records) {
        uint32_t seq;
        if (r.kind == kRecordEvent && r.type == 2 && SequenceOf(r.axes[0], r.axes[1], &seq)) out.emplace(seq, r.counter);
    }
    return out;
}

Summary Baseline(const Options& o, const std::wstring& dir, double gapMs) {
    Client c;
    if (!c.Start(L"base", dir)) return {};
    HWND target = FindWindowW(BENCH_BASELINE_CLASS, c.Name().c_str());
    std::vector<int64_t> sent(o.events);
    int64_t next = Now();
    for (int i = 0; i < o.events && target; ++i) {
        next += Counts(gapMs);
        WaitUntil(next);
        sent[i] = Now();
        PostMessageW(target, BENCH_BASELINE_MESSAGE, (WPARAM)i, 0);
    }
    Sleep(200);
    c.Stop();
    std::vector<double> us;
    for (auto& r : c.Records())
        if (r.kind == kRecordBaseline && r.axes[0] >= 0 && r.axes[0] < o.events)
            us.push_back(Nanoseconds(sent[r.axes[0]], r.counter) / 1000.0);
    return Summarize(us, o.events);
}

// Motion report pairs one by one, gapMs apart, then a pair at rest; returns when the
// simulated device has handed all of them over.
void SendPairs(Rig& rig, int pairs, double gapMs) {
    int64_t next = Now();
    for (int i = 0; i < pairs; ++i) {
        next += Counts(gapMs);
        WaitUntil(next);
        rig.Queue(MotionPair((uint32_t)i));
    }
    rig.Queue(ZeroPair());
    rig.Drained();
}

// Motion report pairs one by one, gapMs apart, to one connected client.
Summary Latency(Rig& rig, const Options& o, const std::wstring& mode, const std::wstring& dir, double gapMs) {
    Client c;
    if (!c.Start(mode, dir)) return {};
    Sleep(300);
    rig.ResetStamps();
    SendPairs(rig, o.events, gapMs);
    Sleep(500);
    c.Stop();
    auto handed = HandOvers(rig.Stamps());
    auto arrived = Arrivals(c.Records());
    std::vector<double> us;
    for (auto& a : arrived) {
        auto h = handed.find(a.first);
        if (h != handed.end() && a.second >= h->second) us.push_back(Nanoseconds(h->second, a.second) / 1000.0);
    }
    return Summarize(us, o.events);
}

size_t LongestCommon(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::vector<size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < b.size(); ++j)
            next[j + 1] = a[i] == b[j] ? row[j] + 1 : std::max(row[j + 1], next[j]);
        row.swap(next);
    }
    return row[b.size()];
}

void Throughput(Rig& rig, const Options& o, int clients, const std::wstring& dir) {
    std::string section = "through-" + std::to_string(clients);
    // The measuring client connects last and holds the foreground and the grab: with no
    // foreground window the server keeps the last target, which is the newest connection.
    std::vector<std::unique_ptr<Client>> others;
    for (int i = 1; i < clients; ++i) {
        others.emplace_back(new Client);
        if (!others.back()->Start(L"h80", dir)) return Note(section, "client", "did not connect");
    }
    Client target;
    if (!target.Start(L"h80frontgrab", dir)) return Note(section, "client", "did not connect");
    Sleep(300);
    rig.ResetStamps();
    // Bursts of 120 motion pairs, each ending with one button change; every tenth burst
    // then returns the cap to rest. One command carries one burst.
    const int pairsPerBurst = 120;
    int bursts = o.throughputPairs / pairsPerBurst;
    std::vector<uint32_t> buttonsSent;
    int zerosSent = 0;
    uint32_t seq = 0;
    for (int b = 0; b < bursts; ++b) {
        std::vector<simdev::Report> burst;
        for (int i = 0; i < pairsPerBurst; ++i)
            for (auto& r : MotionPair(seq++)) burst.push_back(r);
        uint32_t word = (b % 2 == 0) ? 1u << ((b / 2) % 8) : 0u;
        burst.push_back(ButtonReport(word));
        buttonsSent.push_back(EventButtons(word));
        if (b % 10 == 9 || b == bursts - 1) {
            for (auto& r : ZeroPair()) burst.push_back(r);
            ++zerosSent;
        }
        rig.Queue(burst);
    }
    rig.Drained(60000);
    // The server may still be delivering what the layer queued: wait until the client's
    // count stands still.
    target.WaitUntilQuiet(1500, 120000);
    target.Stop();
    for (auto& c : others) c->Stop();
    auto records = target.Records();
    SimDevStampLog* log = rig.Stamps();
    if (records.empty() || !log->count)
        return Note(section, "events", "none received (client exit " + std::to_string(target.ExitCode()) +
                                           ", reports handed over " + std::to_string(log->count) + ")");
    // From the first report handed over to the arrival of the final zero event.
    int64_t first = log->stamps[0].counter, last = records.back().counter;
    for (auto& r : records)
        if (r.type == 4) last = r.counter;
    double seconds = Nanoseconds(first, last) / 1e9;
    std::vector<uint32_t> buttonsGot;
    size_t zeros = 0;
    for (auto& r : records) {
        if (r.type == 1) buttonsGot.push_back(r.buttons);
        if (r.type == 4) ++zeros;
    }
    size_t motionSeen = Arrivals(records).size();
    // Buttons in order: the longest common subsequence of what was sent and what came.
    size_t matched = LongestCommon(buttonsSent, buttonsGot);
    Add(section, "device reports handed over", (double)log->count, "");
    Add(section, "events delivered", (double)records.size(), "");
    Add(section, "events per second", records.size() / seconds, "1/s", ">= 625 (10x default rate)");
    Add(section, "report pairs per second in", (double)seq / seconds, "1/s");
    Add(section, "motion pairs coalesced", (double)(seq - motionSeen), "");
    Add(section, "button events lost", (double)(buttonsSent.size() - matched), "", "0");
    Add(section, "button events out of order or extra", (double)(buttonsGot.size() - matched), "");
    Add(section, "zero events lost", (double)(zerosSent > (int)zeros ? zerosSent - zeros : 0), "", "0");
}

void IdleCost(Rig& rig, const Options& o, const std::wstring& dir) {
    Client c;
    if (!c.Start(L"h80grab", dir)) return Note("idle", "client", "did not connect");
    Sleep(2000);  // the pacing thread's repeats and the zero are over
    ProcessFigures a = Figures(rig.Server().Handle());
    int64_t start = Now();
    Sleep(o.idleSeconds * 1000);
    ProcessFigures b = Figures(rig.Server().Handle());
    double wall = Nanoseconds(start, Now()) / 1e9;
    if (!a.timesKnown) return Note("idle", "server CPU", "not reported for another process");
    Add("idle", "server CPU, device attached, no motion", (b.cpu100ns - a.cpu100ns) / 1e5 / wall / 10.0, "%",
        "< 0.1");
    a = Figures(rig.Server().Handle());
    start = Now();
    int64_t next = start;
    uint32_t seq = 0;
    while (Nanoseconds(start, Now()) < o.idleSeconds * 1e9) {
        next += Counts(16);
        WaitUntil(next);
        rig.Queue(MotionPair(seq++ % 1000000));
    }
    b = Figures(rig.Server().Handle());
    wall = Nanoseconds(start, Now()) / 1e9;
    Add("idle", "server CPU, motion at the default rate", (b.cpu100ns - a.cpu100ns) / 1e5 / wall / 10.0, "%",
        "< 0.5");
    rig.Queue(ZeroPair());
    c.Stop();
}

void Connections(Rig& rig, const Options& o, const std::wstring& dir, const ProcessFigures& atStart) {
    Sleep(500);
    ProcessFigures before = Figures(rig.Server().Handle());
    Client churn;
    bool ok = churn.Start(L"churn-h80", dir, o.connections);
    ok = ok && churn.Process().Wait(600000);
    std::string text = churn.Text();
    Note("memory", "connections opened and closed", ok ? text.substr(0, text.find('\n')) : "churn failed: " + text);
    Sleep(2500);  // one pass of the loop's time-out
    ProcessFigures after = Figures(rig.Server().Handle());
    if (atStart.memoryKnown) {
        Add("memory", "server private bytes after start", atStart.privateBytes / 1024.0, "KiB");
        Add("memory", "server private bytes before the connections", before.privateBytes / 1024.0, "KiB");
        Add("memory", "server private bytes after them", after.privateBytes / 1024.0, "KiB", "no growth");
        Add("memory", "server working set after start", atStart.workingSet / 1024.0, "KiB");
        Add("memory", "server working set after the connections", after.workingSet / 1024.0, "KiB");
    } else {
        Note("memory", "server memory", "not reported for another process");
    }
    if (atStart.handlesKnown) {
        Add("memory", "server handles after start", atStart.handles, "");
        Add("memory", "server handles before the connections", before.handles, "");
        Add("memory", "server handles after them", after.handles, "", "no growth");
    } else {
        Note("memory", "server handles", "not reported for another process");
    }
}

bool WriteResults(const std::wstring& folder) {
    std::string table = "Event path benchmark (times in microseconds unless noted)\n\n";
    std::string csv = "section,measure,value,unit,target\n";
    for (auto& r : g_rows) {
        char line[128];
        snprintf(line, sizeof line, "%-12s %-50s %14s", r.section.c_str(), r.name.c_str(),
                 r.value.size() > 14 ? "" : r.value.c_str());
        table += line;
        if (r.value.size() > 14) table += " " + r.value;   // a note's text
        snprintf(line, sizeof line, " %-5s %s", r.unit.c_str(), r.target.c_str());
        table += line;
        while (!table.empty() && table.back() == ' ') table.pop_back();
        table += "\n";
        csv += r.section + ",\"" + r.name + "\",\"" + r.value + "\"," + r.unit + ",\"" + r.target + "\"\n";
    }
    CreateDirectoryW(folder.c_str(), nullptr);
    return tvt::WriteFileBytes(folder + L"\\bench.txt", table.data(), table.size()) &&
           tvt::WriteFileBytes(folder + L"\\bench.csv", csv.data(), csv.size());
}

bool Wanted(const Options& o, const char* phase) {
    return o.only.empty() || o.only == std::wstring(phase, phase + strlen(phase));
}

void Latencies(Rig& rig, const Options& o, const std::wstring& dir, const char* label, double gapMs,
               const char* condition) {
    std::string section = std::string("lat-") + label;
    Note(section, "condition", condition);
    Summary base = Baseline(o, dir, gapMs);
    Report(section, "baseline posted message", base);
    for (const wchar_t* mode : {L"h80grab", L"vwm"}) {
        std::string name = mode[0] == L'h' ? "shared memory" : "window messages";
        Summary s = Latency(rig, o, mode, dir, gapMs);
        Report(section, name, s);
        if (base.median > 0) {
            Add(section, name + " median / baseline median", s.median / base.median, "x", "<= 2");
            Add(section, name + " p99 - baseline p99", (s.p99 - base.p99) / 1000.0, "ms", "< 2");
        }
    }
}

// Reading a configuration file whose EXECUTABLES list holds `items` names: the time of
// the read in milliseconds, the median of five, or a negative reader result.
double ConfigReadMs(const std::wstring& dir, int items) {
    std::wstring text = L"\xFEFF[VERSION]\nVERSION = 5.3\nAPPLICATION_NUMBER = 1.0\nFILE_REVISION_NUMBER = 1.0\n"
                        L"[IDENTIFICATION]\nAPPLICATION_NAME = \"Bench\"\nOWNER = USER\nPLATFORM = WINDOWS\n"
                        L"[CONFIGURATION]\nEXECUTABLES =\n   {";
    for (int i = 0; i < items; ++i) text += (i ? L",\n   \"app" : L"\n   \"app") + std::to_wstring(i) + L".exe\"";
    text += L"\n   }\n";
    std::wstring path = dir + L"\\list" + std::to_wstring(items) + L".scg";
    if (!tvt::WriteFileBytes(path, text.data(), text.size() * sizeof(wchar_t))) return -3;
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        TlConfig* record = new TlConfig;
        TlInitConfig(record);
        int64_t start = Now();
        int result = TlReadConfigFile(record, path.c_str());
        ms.push_back(Nanoseconds(start, Now()) / 1e6);
        bool whole = result == 0 && record->executables.count == items;
        TlFreeConfig(record);
        delete record;
        if (!whole) return result ? result : -4;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void ConfigReading(const std::wstring& dir) {
    double half = ConfigReadMs(dir, 20000), full = ConfigReadMs(dir, 40000);
    if (half < 0 || full < 0) return Note("config", "read", "failed (" + std::to_string((int)std::min(half, full)) + ")");
    Add("config", "read a file with a 20,000-item list", half, "ms");
    Add("config", "read a file with a 40,000-item list", full, "ms");
    if (half > 0) Add("config", "40,000 items / 20,000 items", full / half, "x", "about 2 (linear)");
}

bool StartServer(Rig& rig, int32_t usbRate) {
    tvt::WipeSuiteKeys();
    if (usbRate) OvInitSetUSBDataRate(usbRate);
    // No log: the event path as users run it (a log line costs a file open and close).
    if (rig.Start(L"-quiet")) return true;
    fprintf(stderr, "the server did not start:\n%s\n", rig.Log().c_str());
    return false;
}

bool EndServer(Rig& rig, const char* label) {
    bool up = rig.Server().Running();
    Note("server", std::string(label) + ": running at the end", up ? "yes" : "no");
    bool down = rig.Shutdown();
    Note("server", std::string(label) + ": shut down with 0", down ? "yes" : "no");
    tvt::WipeSuiteKeys();
    return up && down;
}

// Calls into the system per delivered event on the server's side, at the default rate,
// for a client of each transport. The server runs under Wine's relay trace, which makes
// it slow: its times are not measured here.
// "module.function calls per event, ...", the most frequent first.
std::string PerEvent(const std::map<std::string, uint64_t>& calls, double events) {
    std::vector<std::pair<uint64_t, std::string>> byCount;
    for (auto& f : calls) byCount.push_back({f.second, f.first});
    std::sort(byCount.rbegin(), byCount.rend());
    std::string list;
    for (auto& f : byCount) {
        char item[128];
        snprintf(item, sizeof item, "%s%s %.2f", list.empty() ? "" : ", ", f.second.c_str(), f.first / events);
        list += item;
    }
    return list;
}

bool CallsPerEvent(const Options& o, const std::wstring& dir) {
    if (o.trace.empty()) {
        Note("calls", "calls into the system", "not counted (needs -trace, see run-bench.sh)");
        return true;
    }
    Rig rig(L"bench_calls");
    TraceEnvironment(L"+pid,+relay");
    bool started = StartServer(rig, 0);
    TraceEnvironment(nullptr);
    if (!started) {
        Note("calls", "server", "did not start under the trace");
        return false;
    }
    Note("calls", "condition", "default data rate; report pairs 16 ms apart; server under Wine's relay trace");
    const int pairs = std::min(o.events, 600);
    for (const wchar_t* mode : {L"h80grab", L"vwm"}) {
        std::string name = mode[0] == L'h' ? "shared memory" : "window messages";
        Client c;
        if (!c.Start(mode, dir)) {
            Note("calls", name, "client did not connect");
            continue;
        }
        Sleep(1000);
        uint64_t from = TraceSize(o.trace);
        SendPairs(rig, pairs, 16.0);
        c.WaitUntilQuiet(1500, 60000);
        uint64_t to = TraceSize(o.trace);
        CallCounts k = CountCalls(o.trace, from, to, rig.Server().Handle(), rig.Dir());
        c.Stop();
        size_t events = 0;
        for (auto& r : c.Records()) events += r.kind == kRecordEvent;
        if (!k.ok || !events) {
            Note("calls", name, k.ok ? "no event delivered" : "not counted: " + k.error);
            continue;
        }
        double n = (double)events;
        Add("calls", name + ": events delivered", n, "");
        Add("calls", name + ": server thread, calls per event", k.serverThread / n, "", "<= 3");
        Add("calls", name + ": device threads, calls per event", k.otherThreads / n, "");
        Add("calls", name + ": C runtime allocations per event", k.allocations / n, "", "0");
        Note("calls", name + ": server thread, per event", PerEvent(k.serverThreadByName, n));
        Note("calls", name + ": device threads, per event", PerEvent(k.otherThreadsByName, n));
    }
    return EndServer(rig, "calls");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: tvbench <output folder> [-events N] [-idle SECONDS] [-connections N] [-smoke] "
                        "[-trace FILE] [-only lat-off|through|lat-rate|idle|memory|config|functions|calls]\n");
        return 2;
    }
    Options o;
    o.out = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::wstring a = argv[i];
        int v = i + 1 < argc ? _wtoi(argv[i + 1]) : 0;
        if (a == L"-events" && v > 0) o.events = v, ++i;
        else if (a == L"-idle" && v > 0) o.idleSeconds = v, ++i;
        else if (a == L"-connections" && v > 0) o.connections = v, ++i;
        else if (a == L"-only" && i + 1 < argc) o.only = argv[++i];
        else if (a == L"-trace" && i + 1 < argc) o.trace = argv[++i];
        else if (a == L"-smoke") o.events = 200, o.idleSeconds = 2, o.connections = 200, o.throughputPairs = 480;
    }
    std::wstring dir = tvt::ScratchDir(L"bench");
    printf("Event path benchmark: %d events per latency run, %d s idle runs, %d connections\n", o.events,
           o.idleSeconds, o.connections);
    Note("setup", "UI layer", "pass-through stand-in (no filter work)");
    Note("setup", "device", "046D:C623 (separate reports), sequence in Tx/Ty and Rx/Ry");
    Note("setup", "timing", "QueryPerformanceCounter, one clock for all processes of the wineserver");
    bool ok = true;

    // The UI layer's configuration reader on a long list (in this process).
    if (Wanted(o, "config")) ConfigReading(dir);
    // The plug-in framework's fetch of a driver's function list (in this process).
    if (Wanted(o, "functions")) FunctionFetch(Add, Note);

    // The USB layer's pacing off: the shortest period its rate setting allows (1 ms).
    if (Wanted(o, "lat-off") || Wanted(o, "through")) {
        Rig rig(L"bench_fast");
        if (!StartServer(rig, 1000)) return 3;
        Note("setup", "pacing off", "USB data rate setting 1000 (period 1 ms), no -eps");
        if (Wanted(o, "lat-off"))
            Latencies(rig, o, dir, "off", 2.0, "pacing off; one report pair at a time, 2 ms apart");
        if (Wanted(o, "through")) {
            Throughput(rig, o, 1, dir);
            Throughput(rig, o, 10, dir);
        }
        ok = EndServer(rig, "pacing off") && ok;
    }
    // The default data rate (period 16 ms).
    if (Wanted(o, "lat-rate") || Wanted(o, "idle") || Wanted(o, "memory")) {
        Rig rig(L"bench_default");
        if (!StartServer(rig, 0)) return 3;
        Note("setup", "default rate", "no USB data rate setting (period 16 ms), no -eps");
        Sleep(500);
        ProcessFigures atStart = Figures(rig.Server().Handle());
        if (Wanted(o, "lat-rate"))
            Latencies(rig, o, dir, "rate", 16.0, "default data rate; report pairs 16 ms apart");
        if (Wanted(o, "idle")) IdleCost(rig, o, dir);
        if (Wanted(o, "memory")) Connections(rig, o, dir, atStart);
        ok = EndServer(rig, "default rate") && ok;
    }
    if (Wanted(o, "calls")) ok = CallsPerEvent(o, dir) && ok;
    if (!WriteResults(o.out)) {
        fprintf(stderr, "cannot write the results\n");
        return 4;
    }
    return ok ? 0 : 1;
}
