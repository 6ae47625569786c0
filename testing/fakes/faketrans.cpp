// A fake transport layer for the server's tests; copies of one library under several
// names act as several transports. Keys of its ini section: protocol (10), class (2),
// mask (0x76), description, retValue (0), handle (event|null|invalid; default null),
// eventName (the name of the wait event, so a test can signal it), onInit and
// onService (actions, see fakecommon.h).
#include "fakecommon.h"

// Records the transport calls it receives and takes its answers from its ini section. OvTransInit
// keeps the function table, runs the onInit actions and chooses the wait handle to return;
// OvTransServiceRequest runs the onService actions through the kept table, so it relies on an
// earlier init. Events and handle closes are recorded with the window class of the application
// concerned. OvTransTerm closes the wait event if one was made.
static HMODULE g_module;
static std::wstring g_name;
static const OvCtlFunctionTable* g_table;
static HANDLE g_wait;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

static const std::wstring& Name() {
    if (g_name.empty()) g_name = fake::ModuleName(g_module);
    return g_name;
}

extern "C" {

int32_t OVAPI OvTransGetInfo(OvTransRecord* record) {
    record->protocol = (uint32_t)fake::ConfigInt(Name(), L"protocol", 10);
    record->transClass = (uint32_t)fake::ConfigInt(Name(), L"class", 2);
    record->eventMask = (uint32_t)fake::ConfigInt(Name(), L"mask", 0x76);
    wcsncpy(record->description, fake::ConfigText(Name(), L"description", L"Fake transport").c_str(),
            OV_TRANS_DESCRIPTION_CHARS - 1);
    fake::Record(Name(), fake::Format(L"OvTransGetInfo protocol=%u", record->protocol));
    return 0;
}

HANDLE OVAPI OvTransInit(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                         const wchar_t* const* cmdLine, uint32_t* initData, uint32_t* retValue) {
    g_table = table;
    // Notes whether a window of this class, with whatever title, exists at the moment of the call.
    HWND transportWindow = FindWindowW(L"Hovanta Transport Class", nullptr);
    fake::Record(Name(), fake::Format(L"OvTransInit version=%u.%u.%u transport window=%s", version->major,
                                      version->minor, version->build, transportWindow ? L"yes" : L"no"));
    *retValue = (uint32_t)fake::ConfigInt(Name(), L"retValue", 0);
    // The actions run even when retValue is scripted as a failure; the check for that comes after
    // them.
    fake::RunActions(Name(), table, fake::ConfigText(Name(), L"onInit", L""));
    if (*retValue != 0) return nullptr;
    std::wstring handle = fake::ConfigText(Name(), L"handle", L"null");
    if (handle == L"invalid") return INVALID_HANDLE_VALUE;
    // Text other than "event" and "invalid" gives a null handle.
    if (handle != L"event") return nullptr;
    std::wstring eventName = fake::ConfigText(Name(), L"eventName", L"");
    // If an event of this name already exists, CreateEventW opens it, so either side may create it
    // first. Auto reset: one signal releases one wait.
    g_wait = CreateEventW(nullptr, FALSE, FALSE, eventName.empty() ? nullptr : eventName.c_str());
    return g_wait;
}

void OVAPI OvTransTerm(void) {
    fake::Record(Name(), L"OvTransTerm");
    // g_wait holds only what CreateEventW returned, not the scripted invalid handle. Clearing it
    // afterwards makes a second call harmless.
    if (g_wait) CloseHandle(g_wait);
    g_wait = nullptr;
}

int32_t OVAPI OvTransServiceRequest(void) {
    fake::Record(Name(), L"OvTransServiceRequest");
    fake::RunActions(Name(), g_table, fake::ConfigText(Name(), L"onService", L""));
    return 0;
}

// A keyboard-macro record: "macro mechanism=<m> count=<n> keys=<kind>:<value>:<extra>,...".
static void RecordMacro(const ZiHvtEvent* event) {
    // Fields are copied from fixed byte offsets: mechanism at 8, count at 20, and the keys from 28
    // in steps of 12.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(event);
    int32_t mechanism;
    uint32_t count, kind, value, extra;
    memcpy(&mechanism, bytes + 8, 4);
    memcpy(&count, bytes + 20, 4);
    std::wstring line = fake::Format(L"macro mechanism=%d count=%u keys=", mechanism, count);
    // The second condition keeps each whole entry inside the event, however large count is. Entry
    // 1 has its kind at byte 40, value at 44 and extra at 48, and so needs 52 bytes. The line
    // still shows the count as it arrived.
    for (uint32_t i = 0; i < count && 28 + 12 * (i + 1) <= sizeof(ZiHvtEvent); ++i) {
        kind = bytes[28 + 12 * i];
        memcpy(&value, bytes + 28 + 12 * i + 4, 4);
        memcpy(&extra, bytes + 28 + 12 * i + 8, 4);
        line += fake::Format(i ? L",%u:%u:%u" : L"%u:%u:%u", kind, value, extra);
    }
    fake::Record(Name(), line);
}

int32_t OVAPI OvTransSendEvent(OvAppHdl* app, ZiHvtEvent* event) {
    // The target by its window's class, and the first axis as it arrived.
    wchar_t cls[64] = L"";
    // The class stays empty for a null handle or when the window no longer exists.
    if (app) GetClassNameW(app->openData.hWnd, cls, 64);
    fake::Record(Name(), fake::Format(L"OvTransSendEvent type=%u class=%s tx=%d period=%d", event ? event->type : 0, cls,
                                      event ? event->u.motion.tx : 0, event ? event->u.motion.period : 0));
    // A macro gets this second line after the general one.
    if (event && event->type == 8) RecordMacro(event);
    return 0;
}

int32_t OVAPI OvTransIsValidHdl(OvAppHdl* app) { return 1; }

int32_t OVAPI OvTransCloseHdl(OvAppHdl* app) {
    wchar_t cls[64] = L"";
    if (app) GetClassNameW(app->openData.hWnd, cls, 64);
    fake::Record(Name(), fake::Format(L"OvTransCloseHdl class=%s", cls));
    return 0;
}

int32_t OVAPI OvTransSendSync(ZiSyncPacket* packet, OvAppHdl* app) {
    fake::Record(Name(), L"OvTransSendSync");
    return 0;
}

}  // extern "C"
