/*
 * Drives a running CAD host through COM automation and filters device button events meant for it.
 * LoadCommands gets the host's installation path, reads the localised command titles from its
 * message catalogs and keeps them in a table shared by the process. StartCommandIndex needs that
 * table filled first, since it sends the stored title to the host as the command. Separately,
 * CatiaPreR15ButtonFilter asks for the host's release, caches it by window and clears button bits
 * when the release is below 15. Each operation enters COM on its own and looks the host up again,
 * so no interface pointer is kept between calls.
 */
#include "catiasupport.h"
#include <ole2.h>
#include <oleauto.h>
#include <stdarg.h>
#include <stdio.h>
#include <strsafe.h>
#include "hvtini.h"

namespace {

struct HostRow {
    const wchar_t* exe;
    const wchar_t* progId;
    const wchar_t* clsid;
};
// RowOf compares the names exactly, so they must be upper case. The first row also serves as the
// fallback for an unmatched name.
const HostRow kHosts[] = {
    {L"CNEXT.EXE", L"CATIA.Application", L"{87fd6f40-e252-11d5-8040-0010b5fa1031}"},
    {L"DELMIA.EXE", L"DELMIA.Application", L"{b70b4c20-e5b0-11d5-8040-0010b5fa1031}"},
    {L"DMU.EXE", L"DMU.Application", L"{b82476a0-e5b0-11d5-8040-0010b5fa1031}"},
};

// The header names the catalog file and also begins the key. The first row below reads
// CATFrameHeader.CATNls and looks for "CATFrameHeader.SwapHideShow.Title".
struct Command {
    const char* header;
    const char* name;
};
// The position is the command index that callers pass and also the index into g_titles, so
// reordering rows changes which command an index runs.
const Command kCommands[CATIA_COMMANDS] = {
    {"CATFrameHeader", "SwapHideShow"},
    {"CATFrmCmdHeader", "NormalViewHeader"},
    {"CATFrmCmdHeader", "Shading"},
    {"CATFrmCmdHeader", "Nhr"},
    {"CATFrmCmdHeader", "Fly"},
    {"CATFrmCmdHeader", "Examine"},
    {"CATSpaceCommandHeader", "SpaceFastZoomToggle"},
    {"CATStandardNamedViews", "IsoView"},
    {"CATStandardNamedViews", "TopView"},
    {"CATStandardNamedViews", "RightView"},
    {"CATStandardNamedViews", "FrontView"},
    {"CATStandardNamedViews", "LeftView"},
    {"CATFrmCmdHeader", "Reframe"},
    {"CATSpaceCommandHeader", "ShowButtonMappingKvo"},
    {"CATSpaceCommandHeader", "SpaceTranslationToggle"},
    {"CATSpaceCommandHeader", "SpaceRotationToggle"},
    {"CATSpaceCommandHeader", "SpaceDominantToggle"},
};

// The host's typed application interface; its installation path is the string
// property at position 32 of its function table.
const wchar_t kTypedInterface[] = L"{7D2C8116-DC44-0000-0280-030BA6000000}";
// Counted from 0, with the three IUnknown methods in slots 0 to 2.
const int kPathSlot = 32;
const size_t kMaxTitle = 1024;
const uint32_t kButtonsKept = 0x1FFE;   // bits 1 to 12

std::wstring g_titles[CATIA_COMMANDS];
// The window for which g_release was read; null means that nothing is cached.
HWND g_releaseWindow = nullptr;
int g_release = 0;

void LogWith(CCatiaPreR15Support::LogFn log, const wchar_t* format, va_list args) {
    if (!log) return;
    wchar_t text[1536];
    // A text too long for the buffer is cut but still terminated, so the log function gets a valid
    // string either way.
    StringCchVPrintfW(text, ARRAYSIZE(text), format, args);
    log(text);
}

void LogTo(CCatiaPreR15Support::LogFn log, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    LogWith(log, format, args);
    va_end(args);
}

const HostRow* RowOf(const wchar_t* exe) {
    for (const HostRow& row : kHosts)
        if (exe && wcscmp(row.exe, exe) == 0) return &row;
    return nullptr;
}

// Widens byte by byte without a code page, which suits the plain ASCII names of the command table.
std::wstring Wide(const char* text) { return std::wstring(text, text + strlen(text)); }

// COM for one operation on this thread; the layer's thread stays in a single-threaded apartment.
class ComScope {
public:
    // S_FALSE, meaning COM was already initialised on this thread, also counts as success and
    // needs its matching CoUninitialize. A thread already in a multithreaded apartment makes the
    // call fail, and then nothing may be undone.
    ComScope() : ok_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope() {
        if (ok_) CoUninitialize();
    }
    bool Ok() const { return ok_; }
private:
    bool ok_;
};

// Accepts null, so callers can pass the result of RunningHost unchecked. The returned reference is
// a new one that the caller releases.
IDispatch* DispatchOf(IUnknown* object) {
    IDispatch* dispatch = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) return nullptr;
    return dispatch;
}

// Late-bound call: the name is first turned into a dispatch id, then invoked. Null params means no
// arguments; a failure in either step gives false.
bool Invoke(IDispatch* object, const wchar_t* name, WORD kind, DISPPARAMS* params, VARIANT* result) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
    DISPPARAMS none = {};
    return SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, params ? params : &none, result,
                                    nullptr, nullptr));
}

// The host's "SystemConfiguration" object, or null.
IDispatch* SystemConfiguration(IDispatch* host) {
    VARIANT value;
    VariantInit(&value);
    if (!Invoke(host, L"SystemConfiguration", DISPATCH_PROPERTYGET, nullptr, &value)) return nullptr;
    IDispatch* out = nullptr;
    if (value.vt == VT_DISPATCH && value.pdispVal) {
        out = value.pdispVal;
        // VariantClear below drops the variant's own reference, so the caller needs a separate
        // one.
        out->AddRef();
    }
    VariantClear(&value);
    return out;
}

// Accepts only these integer types and converts nothing; for another type it returns false and
// leaves *out untouched.
bool IntegerOf(const VARIANT& v, int* out) {
    switch (v.vt) {
    case VT_I1: *out = v.cVal; return true;
    case VT_I2: *out = v.iVal; return true;
    case VT_I4: *out = v.lVal; return true;
    case VT_INT: *out = v.intVal; return true;
    case VT_UI1: *out = v.bVal; return true;
    case VT_UI2: *out = v.uiVal; return true;
    default: return false;
    }
}

}  // namespace

bool IsCatiaExecutable(const wchar_t* exe) { return RowOf(exe) != nullptr; }

CCatiaPreR15Support::CCatiaPreR15Support(LogFn log) : log_(log) {}

void CCatiaPreR15Support::Log(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    LogWith(log_, format, args);
    va_end(args);
}

const wchar_t* CCatiaPreR15Support::CurrentProgID(const wchar_t* exe) {
    if (const HostRow* row = RowOf(exe)) return row->progId;
    Log(L"CCatiaPreR15Support:CurrentProgID:  unmatched exeName: %s\n", exe ? exe : L"");
    return kHosts[0].progId;
}

const wchar_t* CCatiaPreR15Support::CurrentGUID(const wchar_t* exe) {
    if (const HostRow* row = RowOf(exe)) return row->clsid;
    Log(L"CCatiaPreR15Support:CurrentGUID:  unmatched exeName: %s\n", exe ? exe : L"");
    return kHosts[0].clsid;
}

HRESULT CCatiaPreR15Support::CurrentCLSID(const wchar_t* exe, CLSID* clsid) {
    // The registered ProgID is tried first; the built-in class id string is used when that lookup
    // fails.
    HRESULT hr = CLSIDFromProgID(CurrentProgID(exe), clsid);
    if (FAILED(hr)) hr = CLSIDFromString(const_cast<LPOLESTR>(CurrentGUID(exe)), clsid);
    return hr;
}

// The running host object; the layer never starts a host.
IUnknown* CCatiaPreR15Support::RunningHost(const wchar_t* exe) {
    CLSID clsid;
    if (FAILED(CurrentCLSID(exe, &clsid))) return nullptr;
    IUnknown* host = nullptr;
    // Only finds an object already registered as active. The caller owns the returned reference.
    if (FAILED(GetActiveObject(clsid, nullptr, &host))) return nullptr;
    return host;
}

int CCatiaPreR15Support::LoadCommands(const wchar_t* exe) {
    // After a success the host is not asked again through this object; after a failure loaded_ is
    // still 0, so a later call retries.
    if (loaded_) return 1;
    ComScope com;
    if (!com.Ok()) {
        Log(L"CatiaPreR15Support::LoadCommands:  Error Intializing COM.\n");
        return 0;
    }
    IUnknown* host = RunningHost(exe);
    if (!host) {
        Log(L"CatiaPreR15Support::LoadCommands:  Could not load commands.  No %s.\n", CurrentProgID(exe));
        return loaded_;
    }
    IID iid;
    IUnknown* typed = nullptr;
    HRESULT hr = IIDFromString(const_cast<LPOLESTR>(kTypedInterface), &iid);
    if (SUCCEEDED(hr)) hr = host->QueryInterface(iid, reinterpret_cast<void**>(&typed));
    host->Release();
    if (FAILED(hr) || !typed) {
        Log(L"CatiaPreR15Support::LoadCommands:  Could not load commands.  No %s Interface.\n", exe ? exe : L"");
        return loaded_;
    }
    typedef HRESULT(STDMETHODCALLTYPE * GetStringFn)(IUnknown * self, BSTR * value);
    // The first pointer-sized word of a COM object is the address of its function table. The
    // method is called through its slot, so the object has to be passed explicitly as the first
    // argument.
    GetStringFn getPath = reinterpret_cast<GetStringFn>((*reinterpret_cast<void***>(typed))[kPathSlot]);
    BSTR path = nullptr;
    hr = getPath(typed, &path);
    typed->Release();
    if (FAILED(hr) || !path || !path[0]) {
        Log(L"CatiaPreR15Support::LoadCommands:  Could not load commands.  No szPath.\n");
    } else {
        for (int i = 0; i < CATIA_COMMANDS; ++i) {
            std::wstring title;
            LoadCommandTitles(path, i, &title);
            g_titles[i] = title;
            Log(L"CatiaPreR15Support::LoadCommands: Command: %s\n", title.c_str());
            // Records that the path was obtained, not that titles were found. A missing catalog
            // leaves its title empty, which StartCommandIndex refuses to run.
            loaded_ = 1;
        }
    }
    SysFreeString(path);
    return loaded_;
}

LANGID CatiaLanguage() {
    int32_t number = 0;
    if (OvInitGetCatiaLocaleNumber(&number) == 0) return static_cast<LANGID>(number);
    return GetUserDefaultLangID();
}

void CatiaCatalogLanguage(LANGID language, const wchar_t** subfolder, UINT* codePage) {
    *subfolder = L"";
    *codePage = 1252;
    // The low ten bits are the primary language, so regional variants share a case: 0x0407 and
    // 0x0807 both give 0x07, German. Languages not listed keep the catalog's top folder and code
    // page 1252.
    switch (language & 0x3FF) {
    case 0x04: *subfolder = L"Simplified_Chinese"; *codePage = 936; break;
    case 0x07: *subfolder = L"German"; break;
    case 0x0C: *subfolder = L"French"; break;
    case 0x10: *subfolder = L"Italian"; break;
    case 0x11: *subfolder = L"Japanese"; *codePage = 932; break;
    case 0x12: *subfolder = L"Korean"; *codePage = 949; break;
    default: break;
    }
}

// True means that the line begins with the key, ignoring case, and goes on after it; this ends the
// caller's search. The title may still be empty, when the quotes are missing or the value is
// empty, too long or not convertible. The text between the first two quotes is taken, so a value
// containing a quote ends there.
bool CatiaCatalogTitle(const std::string& line, const std::string& key, UINT codePage, std::wstring* title) {
    if (line.size() <= key.size() || _strnicmp(line.c_str(), key.c_str(), key.size()) != 0) return false;
    title->clear();
    size_t open = line.find('"');
    if (open == std::string::npos || open == 0) return true;
    size_t close = line.find('"', open + 1);
    if (close == std::string::npos) return true;
    std::string value = line.substr(open + 1, close - open - 1);
    if (value.size() >= kMaxTitle || value.empty()) return true;
    // The first call only measures. As the length is passed explicitly, n counts no terminator and
    // is the exact size for the string.
    int n = MultiByteToWideChar(codePage, 0, value.data(), static_cast<int>(value.size()), nullptr, 0);
    if (n <= 0) return true;
    title->resize(n);
    MultiByteToWideChar(codePage, 0, value.data(), static_cast<int>(value.size()), &(*title)[0], n);
    return true;
}

void CCatiaPreR15Support::LoadCommandTitles(const wchar_t* hostPath, int index, std::wstring* title) {
    title->clear();
    if (index < 0 || index >= CATIA_COMMANDS || !hostPath) return;
    LANGID language = CatiaLanguage();
    Log(L"Catia Lang ID is %d\n", static_cast<int>(language));
    const wchar_t* subfolder;
    UINT codePage;
    CatiaCatalogLanguage(language, &subfolder, &codePage);
    // Goes two folders up from the host path: C:\Host\code\bin leads to
    // C:\Host\resources\msgcatalog.
    std::wstring file = std::wstring(hostPath) + L"\\..\\..\\resources\\msgcatalog";
    if (subfolder[0]) file += std::wstring(L"\\") + subfolder;
    file += L"\\" + Wide(kCommands[index].header) + L".CATNls";
    const std::string key = std::string(kCommands[index].header) + "." + kCommands[index].name + ".Title";

    // Binary mode keeps the bytes as stored for the later code page conversion, which is why the
    // carriage return is removed by hand below.
    FILE* in = _wfopen(file.c_str(), L"rb");
    if (!in) return;
    std::string line;
    for (int c;;) {
        c = fgetc(in);
        if (c != EOF && c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The line is tested before the end of file is considered, so a last line without a line
        // break is still examined.
        if (CatiaCatalogTitle(line, key, codePage, title) || c == EOF) break;
        line.clear();
    }
    fclose(in);
}

// The pointer refers to the shared table and must not be kept across a reload or clearing of the
// titles.
const wchar_t* CCatiaPreR15Support::CommandTitle(int index) {
    return index >= 0 && index < CATIA_COMMANDS ? g_titles[index].c_str() : L"";
}

void CCatiaPreR15Support::ClearCommandTitles() {
    for (std::wstring& t : g_titles) t.clear();
}

void CCatiaPreR15Support::StartCommandIndex(const wchar_t* exe, int index) {
    if (index < 0 || index >= CATIA_COMMANDS) {
        Log(L"CCatiaPreR15Support:StartCommandIndex:  index %d out of bounds\n", index);
        return;
    }
    const wchar_t* title = g_titles[index].c_str();
    Log(L"CCatiaPreR15Support:StartCommandIndex:  Attempting to run command %s at index %d \n", title, index);
    // Runs before the check for an empty title, so the display callback can receive an empty
    // string.
    if (showDeviceMessage) showDeviceMessage(title);
    if (!title[0]) {
        Log(L"CCatiaPreR15Support:StartCommandIndex:  Attempting to run null command at index %d \n", index);
        return;
    }
    DispatchStartCommand(exe, title);
}

void CCatiaPreR15Support::DispatchStartCommand(const wchar_t* exe, const wchar_t* title) {
    ComScope com;
    if (!com.Ok()) return;
    IUnknown* host = RunningHost(exe);
    IDispatch* app = DispatchOf(host);
    if (host) host->Release();
    if (!app) return;
    // Serves only as a probe: the object is released at once, and the command is not sent to a
    // host that cannot supply it.
    if (IDispatch* settings = SystemConfiguration(app)) {
        settings->Release();
        VARIANT arg;
        VariantInit(&arg);
        arg.vt = VT_BSTR;
        arg.bstrVal = SysAllocString(title);
        DISPPARAMS params = {&arg, nullptr, 1, 0};
        VARIANT result;
        VariantInit(&result);
        // Skipped when the string could not be allocated. The variant owns the string, and
        // VariantClear frees it below.
        if (arg.bstrVal) Invoke(app, L"StartCommand", DISPATCH_METHOD, &params, &result);
        VariantClear(&result);
        VariantClear(&arg);
    }
    app->Release();
}

int CCatiaPreR15Support::GetCatiaRelease(const wchar_t* exe) {
    ComScope com;
    if (!com.Ok()) return -1;
    IUnknown* host = RunningHost(exe);
    IDispatch* app = DispatchOf(host);
    if (host) host->Release();
    if (!app) return 0;
    int release = 0;
    if (IDispatch* settings = SystemConfiguration(app)) {
        VARIANT value;
        VariantInit(&value);
        // A release that cannot be read, or has a type IntegerOf does not take, becomes 0, which
        // the button filter treats as below 15.
        if (!Invoke(settings, L"Release", DISPATCH_PROPERTYGET, nullptr, &value) || !IntegerOf(value, &release))
            release = 0;
        VariantClear(&value);
        settings->Release();
    }
    app->Release();
    return release;
}

void CatiaForgetRelease() {
    g_releaseWindow = nullptr;
    g_release = 0;
}

int CatiaPreR15ButtonFilter(const OvAppHdl* app, CCatiaPreR15Support* support, const wchar_t* currentExe,
                            ZiHvtEvent* event, CCatiaPreR15Support::LogFn log) {
    if (!app || !event || event->type != ZI_EVENT_BUTTON) return 0;
    wchar_t exe[OV_EXE_NAME_BYTES] = {};
    // Stops one place short of the end, so the zeroed buffer stays terminated. The cast prevents
    // sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (size_t i = 0; i + 1 < OV_EXE_NAME_BYTES && app->openData.exeName[i]; ++i)
        exe[i] = static_cast<unsigned char>(app->openData.exeName[i]);
    CharUpperW(exe);
    if (!IsCatiaExecutable(exe)) return 0;
    // Reading the release needs COM calls to the host, so it is done once per window rather than
    // for each button event. Without a support object the earlier number stays in use.
    if (!g_releaseWindow || app->openData.hWnd != g_releaseWindow) {
        g_releaseWindow = app->openData.hWnd;
        if (support) g_release = support->GetCatiaRelease(currentExe);
        LogTo(log, L"Catia Release Number is 0x%x\n", g_release);
    }
    ZiMotionData& m = event->u.motion;
    const uint32_t all = m.buttonsLast | m.buttonsCurrent | m.buttonsPressed | m.buttonsReleased;
    // With bits 1 and 13 set, all is 0x2002 and 0x2000 lies outside the kept bits, so filtering
    // goes on; the masks keep 0x0002 and the result is 0. With bit 13 alone nothing remains and
    // the result is 6.
    if (g_release >= 15 || !(all & ~kButtonsKept)) return 0;
    LogTo(log, L"Clearing button bit for CATIA (0x%x)\n", all);
    m.buttonsLast &= kButtonsKept;
    m.buttonsCurrent &= kButtonsKept;
    m.buttonsPressed &= kButtonsKept;
    m.buttonsReleased &= kButtonsKept;
    return (m.buttonsLast | m.buttonsCurrent | m.buttonsPressed | m.buttonsReleased) ? 0 : 6;
}
