// The scriptable client library (fakezi.h).
#include "fakezi.h"
#include <stdio.h>
#include <stdlib.h>
#include <deque>
#include <map>
#include <sstream>
#include <thread>
#include <type_traits>
#include "hvterror.h"
#include "zicalls.h"

extern "C" {
// Implements the client library with answers taken from a script and a log of its calls.
// FakeZiScript resets the answers in the single State and applies its lines; the exports generated
// from ZI_CALLS go to Behaviour, which has its own version of some calls and inherits the plain
// recording ones from Defaults. FakeZiDeliver brings events in, through the registered callback, a
// queue with a posted window message, or both, and ZiGetEvent trades that message for the queued
// event. One lock guards the state, and it is released before the callback runs.
int32_t HvtErrorVal = 0;
}

namespace {

// Unsupported until a script line sets it. The value is handed out only when result is HVT_OK.
struct Answer {
    int32_t value = 0;
    int32_t result = HVT_UNSUPPORTED;
    bool scripted = false;
};

struct Function {
    int32_t id = 0;
    std::wstring name;
    int32_t result = HVT_OK;
    bool present = false;
};

// An event waiting for ZiGetEvent. The serial travels in the message's wParam to find it again,
// and callbackFirst asks ZiGetEvent to offer it to the callback before returning it.
struct Pending {
    uintptr_t serial;
    ZiHvtEvent event;
    bool callbackFirst;
};

struct State {
    CRITICAL_SECTION lock;
    std::string log;
    int32_t initialize = HVT_OK;
    int32_t registerResult = HVT_OK;
    // What ZiOpen returns; 0 makes the open fail.
    uintptr_t handle = 1;
    int32_t deviceType = 29, deviceButtons = 21, deviceResult = HVT_OK;
    Answer count;
    std::map<int, Function> functions;
    std::map<int, Answer> filters;
    float scale = 0.0f;
    int32_t scaleResult = HVT_UNSUPPORTED;
    // Results by function name, for the calls that Defaults answers.
    std::map<std::string, int32_t> results;
    ZiEventCallback callback = nullptr;
    void* context = nullptr;
    HWND window = nullptr;
    uintptr_t serial = 0;
    std::deque<Pending> pending;

    State() { InitializeCriticalSection(&lock); }
};

State& S()
{
    static State state;
    return state;
}

// Holds the lock to the end of the enclosing block, early returns included.
struct Locked {
    Locked() { EnterCriticalSection(&S().lock); }
    ~Locked() { LeaveCriticalSection(&S().lock); }
};

// Registering the same string gives the same number throughout the session, so a client that
// registers it too recognises the message.
UINT EventMessage()
{
    static const UINT id = RegisterWindowMessageW(L"HovantaMessage00");
    return id;
}

std::wstring Wide(const std::string& text)
{
    // With length -1 the count includes the terminating null: "abc" gives 4, and the resize below
    // cuts the text back to 3. A failed conversion gives 0 and ends as an empty string.
    int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out((size_t)(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], n);
    out.resize(wcslen(out.c_str()));
    return out;
}

// Turns one argument into log text. Handles are tested before the general pointer case so that
// they appear as numbers; other pointers become "p" or "null", because their addresses would
// differ from run to run.
template <class T>
void Put(std::string& out, T value)
{
    char text[64];
    if constexpr (std::is_same_v<T, const wchar_t*> || std::is_same_v<T, wchar_t*>) {
        out += FakeZiUtf8(value);
        return;
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        out += value ? value : "null";
        return;
    } else if constexpr (std::is_same_v<T, ZiHandle>) {
        snprintf(text, sizeof text, "%llu", (unsigned long long)(uintptr_t)value);
    } else if constexpr (std::is_pointer_v<T>) {
        snprintf(text, sizeof text, "%s", value ? "p" : "null");
    } else if constexpr (std::is_floating_point_v<T>) {
        snprintf(text, sizeof text, "%g", (double)value);
    } else {
        snprintf(text, sizeof text, "%lld", (long long)value);
    }
    out += text;
}

// "Name a b c" into the record.
template <class... A>
void Record(const char* name, A... args)
{
    std::string line = name;
    ((line += " ", Put(line, args)), ...);
    // The line is complete before the lock is taken, so calls from several threads cannot mix
    // their text.
    Locked l;
    S().log += line + "\n";
}

int32_t Scripted(const char* name, int32_t fallback = HVT_OK)
{
    Locked l;
    auto it = S().results.find(name);
    return it == S().results.end() ? fallback : it->second;
}

// Integer results pass through here so that HvtErrorVal matches the code just returned.
int32_t Result(int32_t code)
{
    HvtErrorVal = code;
    return code;
}

// Every call of the library that behaves no further than being recorded.
struct Defaults {
    template <class R, class... A>
    static R Call(const char* name, A... args)
    {
        // Logged first, then answered by return type: an integer comes from the script's "result"
        // lines or is HVT_OK, text is fixed, and other types get their zero value.
        Record(name, args...);
        if constexpr (std::is_same_v<R, int32_t>)
            return Result(Scripted(name));
        else if constexpr (std::is_same_v<R, const char*>)
            return "fake text";
        else if constexpr (!std::is_void_v<R>)
            return R{};
    }
#define FAKE_DEFAULT(kind, ret, name, params, args, check) \
    static ret name params { return Call<ret>(#name FAKE_COMMA_ARGS args); }
// The comma is added only when there are arguments, so a call without parameters still expands to
// a valid Call with just the name.
#define FAKE_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
    ZI_CALLS(FAKE_DEFAULT)
#undef FAKE_DEFAULT
};

// Queues an event for ZiGetEvent and posts its message; false without a window.
bool Post(const ZiHvtEvent& event, bool callbackFirst)
{
    HWND window;
    uintptr_t serial;
    {
        Locked l;
        window = S().window;
        // Serials start at 1 and are not reset by FakeZiScript, so a message left over from an
        // earlier script cannot match a newer event.
        serial = ++S().serial;
        // Queued before the message is posted, so the receiving thread finds the event. It stays
        // queued even when there is no window to post to.
        S().pending.push_back({serial, event, callbackFirst});
    }
    return window && PostMessageW(window, EventMessage(), (WPARAM)serial, 0);
}

int CallBack(const ZiHvtEvent& event)
{
    ZiEventCallback callback;
    void* context;
    {
        // The callback and its context are copied as a pair and called after the lock is released,
        // so the callback may use the library, even from another thread, without blocking on it.
        Locked l;
        callback = S().callback;
        context = S().context;
    }
    return callback ? callback(&event, context) : -2;
}

// The calls that answer from the script or hand events over.
struct Behaviour : Defaults {
    static int32_t ZiInitialize()
    {
        Record("ZiInitialize");
        Locked l;
        return Result(S().initialize);
    }
    static ZiHandle ZiOpen(const char* name, int32_t device, void* mask, int32_t mode, ZiOpenData* open)
    {
        Record("ZiOpen", name, device, mask, mode);
        Locked l;
        // Later events are posted to this window, which is replaced by each open, even a failing
        // one. Without open data there is no window.
        S().window = open ? open->window : nullptr;
        Result(S().handle ? HVT_OK : HVT_DRIVER_NOT_RUNNING);
        return (ZiHandle)S().handle;
    }
    static void ZiOpenWinInit(ZiOpenData* open, HWND window)
    {
        Record("ZiOpenWinInit");
        if (open)
            open->window = window;
        Result(HVT_OK);
    }
    static void ZiGetEventWinInit(ZiEventData* data, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (!data)
            return;
        data->message = message;
        data->wParam = wParam;
        data->lParam = lParam;
    }
    static int32_t ZiGetEvent(ZiHandle h, int32_t flags, ZiEventData* data, ZiHvtEvent* event)
    {
        // Other window messages are turned away before Record, so they leave no log line.
        if (!data || !event || data->message != EventMessage())
            return Result(HVT_NOT_AN_EVENT);
        Pending taken;
        bool found = false;
        {
            Locked l;
            for (auto it = S().pending.begin(); it != S().pending.end(); ++it) {
                if (it->serial == (uintptr_t)data->wParam) {
                    taken = *it;
                    // Taken out of the queue, so the same message cannot deliver its event twice.
                    S().pending.erase(it);
                    found = true;
                    break;
                }
            }
        }
        // -1 is logged when the serial is no longer queued, for example after a new script has
        // cleared the queue.
        Record("ZiGetEvent", h, found ? (int)taken.event.type : -1);
        if (!found)
            return Result(HVT_EVENT_SKIP);
        // An answer of 0 means the callback consumed the event. Other answers, including -2 for no
        // callback, let it go to the caller.
        if (taken.callbackFirst && CallBack(taken.event) == 0)
            return Result(HVT_EVENT_SKIP);
        *event = taken.event;
        return Result(HVT_EVENT);
    }
    static int32_t ZiGetDeviceInfo(ZiHandle h, ZiDeviceData* info)
    {
        Record("ZiGetDeviceInfo", h);
        Locked l;
        if (info && S().deviceResult == HVT_OK) {
            memset(info, 0, sizeof *info);
            info->type = S().deviceType;
            info->buttons = S().deviceButtons;
        }
        return Result(S().deviceResult);
    }
    static int32_t ZiSyncGetNumberOfFunctions(ZiHandle h, int32_t* count)
    {
        Record("ZiSyncGetNumberOfFunctions", h);
        Locked l;
        if (count && S().count.result == HVT_OK)
            *count = S().count.value;
        return Result(S().count.result);
    }
    static int32_t ZiSyncGetFunction(ZiHandle h, int32_t index, int32_t* function, wchar_t* name, int32_t* length)
    {
        Record("ZiSyncGetFunction", h, index, length ? *length : -1);
        Locked l;
        auto it = S().functions.find(index);
        if (it == S().functions.end())
            return Result(HVT_UNSUPPORTED);
        const Function& f = it->second;
        if (f.result != HVT_OK || !f.present)
            return Result(f.present ? f.result : HVT_UNSUPPORTED);
        // Lengths count characters including the null: "Panel" needs 6, so a length of 5, or a
        // null name, returns HVT_BUFFER_TOO_SMALL with *length set to 6.
        int32_t needed = (int32_t)f.name.size() + 1;
        if (!name || !length || *length < needed) {
            if (length)
                *length = needed;
            return Result(HVT_BUFFER_TOO_SMALL);
        }
        if (function)
            *function = f.id;
        memcpy(name, f.name.c_str(), needed * sizeof(wchar_t));
        *length = needed;
        return Result(HVT_OK);
    }
    static int32_t ZiSyncGetFilter(ZiHandle h, int32_t filter, int32_t* value)
    {
        Record("ZiSyncGetFilter", h, filter);
        Locked l;
        auto it = S().filters.find(filter);
        if (it == S().filters.end())
            return Result(HVT_UNSUPPORTED);
        if (value && it->second.result == HVT_OK)
            *value = it->second.value;
        return Result(it->second.result);
    }
    static int32_t ZiSyncGetScaleOverall(ZiHandle h, float* value)
    {
        Record("ZiSyncGetScaleOverall", h);
        Locked l;
        if (value && S().scaleResult == HVT_OK)
            *value = S().scale;
        return Result(S().scaleResult);
    }
};

// Applies one script line; the caller holds the lock. An unknown word, or a line lacking its
// required numbers, matches no branch and is ignored.
void ApplyLine(const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    if (!(in >> word))
        return;
    State& s = S();
    int32_t a = 0, b = 0, c = 0;
    if (word == "initialize" && in >> a) {
        s.initialize = a;
    } else if (word == "register" && in >> a) {
        s.registerResult = a;
    } else if (word == "open") {
        // Without a number the handle becomes 0, so a bare "open" scripts a failing open.
        unsigned long long h = 0;
        in >> h;
        s.handle = (uintptr_t)h;
    } else if (word == "device" && in >> a >> b) {
        s.deviceType = a;
        s.deviceButtons = b;
        // The third number is optional: "device 29 21" succeeds, while "device 29 21 5" makes
        // ZiGetDeviceInfo return 5.
        s.deviceResult = (in >> c) ? c : HVT_OK;
    } else if (word == "count" && in >> a) {
        s.count.value = a;
        s.count.result = (in >> b) ? b : HVT_OK;
        s.count.scripted = true;
    } else if (word == "function" && in >> a >> b) {
        std::string name;
        // The rest of the line is the name, spaces included: "function 0 12 Left view" sets index
        // 0 to id 12 and "Left view".
        std::getline(in >> std::ws, name);
        Function& f = s.functions[a];
        f.id = b;
        f.name = Wide(name);
        f.present = true;
    } else if (word == "function-result" && in >> a >> b) {
        // Shares the entry with the "function" line of the same index and changes only the result,
        // so the two lines may come in either order.
        Function& f = s.functions[a];
        f.result = b;
        f.present = true;
    } else if (word == "filter" && in >> a >> b) {
        s.filters[a] = {b, (in >> c) ? c : HVT_OK, true};
    } else if (word == "scale") {
        float f = 0;
        in >> f;
        s.scale = f;
        s.scaleResult = (in >> a) ? a : HVT_OK;
    } else if (word == "result") {
        std::string name;
        if (in >> name >> a)
            s.results[name] = a;
    }
}

}  // namespace

extern "C" {

// Calls through Behaviour by name, so a function defined there hides the one inherited from
// Defaults. A new entry in ZI_CALLS is exported and recorded without further code.
#define FAKE_EXPORT(kind, ret, name, params, args, check) \
    ret OVAPI name params { return Behaviour::name args; }
ZI_CALLS(FAKE_EXPORT)
#undef FAKE_EXPORT

int32_t OVAPI RegisterCallback(ZiEventCallback callback, void* context)
{
    Record("RegisterCallback");
    Locked l;
    // When the scripted result is a failure, an earlier callback stays registered.
    if (S().registerResult == HVT_OK) {
        S().callback = callback;
        S().context = context;
    }
    return Result(S().registerResult);
}

void OVAPI UnregisterCallback(void)
{
    Record("UnregisterCallback");
    Locked l;
    S().callback = nullptr;
    S().context = nullptr;
}

void OVAPI FakeZiScript(const char* script)
{
    // Held for the whole reset and all the lines, so no other thread sees a half-applied script.
    // The log and the window are kept; a null script restores just the defaults.
    Locked l;
    State& s = S();
    s.initialize = HVT_OK;
    s.registerResult = HVT_OK;
    s.handle = 1;
    s.deviceType = 29;
    s.deviceButtons = 21;
    s.deviceResult = HVT_OK;
    s.count = Answer();
    s.functions.clear();
    s.filters.clear();
    s.scale = 0.0f;
    s.scaleResult = HVT_UNSUPPORTED;
    s.results.clear();
    s.callback = nullptr;
    s.context = nullptr;
    s.pending.clear();
    std::istringstream in(script ? script : "");
    std::string line;
    while (std::getline(in, line))
        ApplyLine(line);
}

int OVAPI FakeZiLog(char* out, int size)
{
    Locked l;
    const std::string& log = S().log;
    if (out && size > 0) {
        // Leaves room for the null: with 10 characters logged and a size of 5, four are copied.
        // The return value is still 11, the size needed for the whole log, so a call with a null
        // buffer can ask for it.
        size_t n = log.size() < (size_t)size - 1 ? log.size() : (size_t)size - 1;
        memcpy(out, log.data(), n);
        out[n] = 0;
    }
    return (int)log.size() + 1;
}

void OVAPI FakeZiClearLog(void)
{
    Locked l;
    S().log.clear();
}

int OVAPI FakeZiDeliver(const ZiHvtEvent* event, int route)
{
    if (!event)
        return -2;
    const ZiHvtEvent copy = *event;
    int answer = -2;
    switch (route) {
    case FAKEZI_CALLBACK_HERE:
        answer = CallBack(copy);
        break;
    case FAKEZI_CALLBACK_THREAD: {
        // Capturing the locals by reference works because the join below waits for the thread
        // before they go out of scope.
        std::thread other([&] { answer = CallBack(copy); });
        other.join();
        break;
    }
    case FAKEZI_LIBRARY:
        // The callback has not run yet; ZiGetEvent will call it when the message is handled, hence
        // the -2.
        Post(copy, true);
        return -2;
    default:
        break;
    }
    // An event the callback answered with 0 is finished. Otherwise, including when no callback
    // ran, it is posted for ZiGetEvent, which will not call the callback again.
    if (answer != 0)
        Post(copy, false);
    return answer;
}

}  // extern "C"
