/*
 * Loads the adapter libraries of one folder below the installation directory and passes each input
 * event to the adapter that claims the user's window. An event enters through dispatchEvent,
 * selectPlugin works out the target window, and bestMatch asks the adapters to score it. The
 * current and the last chosen adapter are pointers into the list of loaded ones, so unloadAll
 * clears them together with the list. When the adapter changes, the old one first gets a zero
 * event so that it can finish its motion.
 */
#include "pluginmanager.h"
#include <wchar.h>
#include <string>
#include "kofres.h"
#include "proxy.h"
#include "uiseams/uiseams.h"
#include "windowat.h"

HINSTANCE GetModuleInstance();

namespace {

CKof_PluginManager g_manager;
// Has to be set before g_manager is destroyed, because its destructor reads the flag to decide
// whether to unload.
bool g_processEnding = false;

const wchar_t kInstallationKey[] = L"SOFTWARE\\Marovin\\Tarnvik";
// In bytes, as the registry counts: 260 characters of two bytes each.
const DWORD kHomeBytes = 520;

typedef CKof_Application* (__cdecl* LoadFn)(HMODULE module);
typedef void(__cdecl* UnloadFn)();

// A minimized window still counts as visible to IsWindowVisible, hence the separate IsIconic test.
bool IsShown(HWND window) { return window != NULL && IsWindow(window) && IsWindowVisible(window) && !IsIconic(window); }

POINT CursorPosition()
{
    POINT point = {0, 0};
    uiseams::Ui().GetCursorPos(&point);
    return point;
}

}  // namespace

CKof_PluginManager& Manager() { return g_manager; }
void SetProcessEnding() { g_processEnding = true; }
bool ProcessEnding() { return g_processEnding; }

CKof_DLLApplication::CKof_DLLApplication(CKof_Application* plugin, HMODULE module)
    : m_plugin(plugin), m_module(module), m_registeredWindow(NULL), m_focus(NULL)
{
    if (plugin != NULL)
        setName(plugin->getName());
}

// Without a plug-in the score is 0, and bestMatch takes only scores above 0, so an empty entry is
// never chosen.
int CKof_DLLApplication::match(HWND window) { return m_plugin ? m_plugin->match(window) : 0; }
int CKof_DLLApplication::init() { return m_plugin ? m_plugin->init() : 0; }
int CKof_DLLApplication::sendevent(CKof_Event& event) { return m_plugin ? m_plugin->sendevent(event) : 0; }
int CKof_DLLApplication::getNumberOfFunctions() { return m_plugin ? m_plugin->getNumberOfFunctions() : 0; }
CKof_PluginFunction* CKof_DLLApplication::queryFunction(const wchar_t* name)
{
    return m_plugin ? m_plugin->queryFunction(name) : NULL;
}
CKof_PluginFunction* CKof_DLLApplication::queryFunction(int index) { return m_plugin ? m_plugin->queryFunction(index) : NULL; }
void CKof_DLLApplication::serialize(CQfoProxy& proxy)
{
    if (m_plugin)
        m_plugin->serialize(proxy);
}
void CKof_DLLApplication::serialize()
{
    if (m_plugin)
        m_plugin->serialize();
}
int CKof_DLLApplication::setConfiguration(CKof_FunctionSetup* table, int size)
{
    return m_plugin ? m_plugin->setConfiguration(table, size) : 0;
}
int CKof_DLLApplication::setDefaultConfiguration() { return m_plugin ? m_plugin->setDefaultConfiguration() : 0; }
void CKof_DLLApplication::deserialize(CQfoProxy& proxy)
{
    if (m_plugin)
        m_plugin->deserialize(proxy);
}
void CKof_DLLApplication::deserialize()
{
    if (m_plugin)
        m_plugin->deserialize();
}
int CKof_DLLApplication::setButtonConfiguration() { return m_plugin ? m_plugin->setButtonConfiguration() : 0; }

void CKof_DLLApplication::setRegisteredWindow(HWND window)
{
    if (m_plugin)
        m_registeredWindow = window;
}

void CKof_DLLApplication::setFocus(HWND window)
{
    if (m_plugin)
        m_focus = window;
}

// May be called again: once m_module is NULL it does nothing more than clear the registered
// window.
void CKof_DLLApplication::freePlugin()
{
    m_registeredWindow = NULL;
    if (m_module == NULL)
        return;
    if (m_plugin != NULL) {
        // The unload function lies in the library, so it has to run before FreeLibrary. m_plugin
        // is cleared as well, and the forwarding methods then return 0 or NULL.
        if (UnloadFn unload = reinterpret_cast<UnloadFn>(GetProcAddress(m_module, "unload")))
            unload();
        m_plugin = NULL;
    }
    FreeLibrary(m_module);
    m_module = NULL;
}

CKof_PluginManager::CKof_PluginManager()
    : m_current(NULL), m_lastChoice(NULL), m_lastForeground(NULL), m_lastTarget(NULL)
{
}

CKof_PluginManager::~CKof_PluginManager()
{
    // At the end of the process the adapters' threads are gone and libraries must not be
    // freed from the loader's notification.
    if (!g_processEnding)
        unloadAll();
}

// The adapter pointers refer to list entries and would dangle after the clear, so they are reset
// here, as are the remembered windows.
int CKof_PluginManager::unloadAll()
{
    for (auto& plugin : m_plugins)
        plugin.freePlugin();
    m_plugins.clear();
    m_current = NULL;
    m_lastChoice = NULL;
    m_lastForeground = NULL;
    m_lastTarget = NULL;
    return 1;
}

wchar_t* CKof_PluginManager::readHomeDirectory(wchar_t* buffer, int size)
{
    // One character longer than the bytes requested, so a value that fills all 520 bytes can still
    // be terminated.
    wchar_t home[kHomeBytes / sizeof(wchar_t) + 1] = L"";
    HKEY key = NULL;
    bool read = false;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallationKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD bytes = kHomeBytes;
        read = RegQueryValueExW(key, L"Home Directory", NULL, NULL, reinterpret_cast<BYTE*>(home), &bytes) == ERROR_SUCCESS;
        // The registry may hold a string without its terminator, so the end is set from the
        // returned length: 12 bytes put it at index 6. After a failed query bytes can exceed the
        // buffer, so the index is held to the last element.
        home[bytes / sizeof(wchar_t) < ARRAYSIZE(home) ? bytes / sizeof(wchar_t) : ARRAYSIZE(home) - 1] = L'\0';
        RegCloseKey(key);
    }
    if (!read) {
        wchar_t text[256] = L"";
        LoadStringW(GetModuleInstance(), IDS_HOME_NOT_FOUND, text, ARRAYSIZE(text));
        uiseams::Ui().MessageBoxW(NULL, text, NULL, MB_OK | MB_ICONERROR);
        return NULL;
    }
    int characters = size / (int)sizeof(wchar_t);
    if (buffer == NULL || characters <= 0)
        return NULL;
    wcsncpy(buffer, home, characters - 1);
    // wcsncpy writes no terminator when the source fills the count. A buffer of 520 bytes takes at
    // most 259 characters plus this one.
    buffer[characters - 1] = L'\0';
    return buffer;
}

// Returns 1 on every path, even when the folder is not found or no library loads; count() tells
// how many entries there are.
int CKof_PluginManager::loadPlugins(const wchar_t* subFolder)
{
    unloadAll();
    wchar_t home[kHomeBytes / sizeof(wchar_t)];
    if (readHomeDirectory(home, sizeof home) == NULL)
        return 1;
    // Every library by its full path: the working directory stays, and no search order
    // can put another library of that name in its place.
    std::wstring folder = home;
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    folder += subFolder != NULL ? subFolder : L"";
    for (wchar_t& c : folder)
        if (c == L'/')
            c = L'\\';
    wchar_t full[MAX_PATH * 2];
    DWORD length = GetFullPathNameW(folder.c_str(), ARRAYSIZE(full), full, NULL);
    // GetFullPathNameW returns the size it needs when the buffer is too small, so a value at or
    // above the buffer's size also means failure.
    if (length == 0 || length >= ARRAYSIZE(full))
        return 1;
    folder = full;
    if (folder.back() != L'\\')
        folder += L'\\';

    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"*.dll").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 1;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // With this flag and a full path, the libraries that the adapter itself depends on are
        // looked for in the adapter's folder instead of the host program's.
        HMODULE module = LoadLibraryExW((folder + found.cFileName).c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (module == NULL)
            continue;
        LoadFn load = reinterpret_cast<LoadFn>(GetProcAddress(module, "load"));
        UnloadFn unload = reinterpret_cast<UnloadFn>(GetProcAddress(module, "unload"));
        // Both exports are required, so that whatever load sets up can be ended by freePlugin.
        if (load == NULL || unload == NULL) {
            FreeLibrary(module);
            continue;
        }
        CKof_Application* plugin = load(module);
        // The entry now owns the module, and freePlugin releases it. It is built in place because
        // the class can't be copied, and a list never moves its entries, which keeps pointers such
        // as m_current valid.
        m_plugins.emplace_back(plugin, module);  // kept also without a plug-in
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return 1;
}

// NULL means either an index out of range or an entry whose library returned no plug-in.
CKof_Application* CKof_PluginManager::pluginAt(int index)
{
    if (index < 0 || index >= (int)m_plugins.size())
        return NULL;
    auto entry = m_plugins.begin();
    std::advance(entry, index);
    return entry->getLoadedPlugin();
}

int CKof_PluginManager::indexOfName(const wchar_t* name)
{
    int index = 0;
    for (auto& plugin : m_plugins) {
        if (wcscmp(plugin.getName(), name != NULL ? name : L"") == 0)
            return index;
        ++index;
    }
    return -1;
}

HWND CKof_PluginManager::windowUnderCursor(POINT point) { return kof::WindowAt(point, false); }

CKof_DLLApplication* CKof_PluginManager::bestMatch(HWND window)
{
    HWND under = windowUnderCursor(CursorPosition());
    // The window under the cursor replaces the one asked about only if it is a direct child of it.
    // Over a view directly inside a frame the adapters score the view; over a control deeper
    // inside that view they score the frame.
    HWND asked = under != NULL && GetAncestor(under, GA_PARENT) == window ? under : window;
    CKof_DLLApplication* best = NULL;
    int bestScore = 0;
    for (auto& plugin : m_plugins) {
        int score = plugin.match(asked);
        if (score > bestScore) {  // the first of equal claims wins
            best = &plugin;
            bestScore = score;
        }
    }
    return best;
}

// The choice depends on the windows alone, not on the event. Without a visible foreground window
// there is none, and the remembered windows stay untouched.
CKof_DLLApplication* CKof_PluginManager::selectPlugin(const CKof_Event&)
{
    HWND foreground = GetForegroundWindow();
    if (!IsShown(foreground))
        return NULL;
    // The last target serves as a fallback below, so it is dropped once another window comes to
    // the foreground or the target is no longer shown.
    if (foreground != m_lastForeground || !IsShown(m_lastTarget))
        m_lastTarget = NULL;
    HWND target = windowUnderCursor(CursorPosition());
    // With nothing suitable under the cursor the target is the last one, then the window with the
    // keyboard focus, then the foreground window, so it is never NULL after this.
    if (target == NULL) {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        if (m_lastTarget != NULL)
            target = m_lastTarget;
        else if (GetGUIThreadInfo(0, &info) && info.hwndFocus != NULL)
            target = info.hwndFocus;
        else
            target = foreground;
    }
    // Events come in quick succession, and asking every adapter each time would be wasteful. A
    // remembered NULL is reused too: if no adapter claimed this target, none is asked again until
    // a window changes.
    if (foreground == m_lastForeground && target == m_lastTarget)
        return m_lastChoice;
    m_lastForeground = foreground;
    m_lastTarget = target;
    m_lastChoice = bestMatch(target);
    return m_lastChoice;
}

void CKof_PluginManager::dispatchEvent(int tx, int ty, int tz, int rx, int ry, int rz, int button, int state)
{
    // Both z values change sign here, so a tz of 10 reaches the adapters as -10.
    CKof_Event event(tx, ty, -tz, rx, ry, -rz, button, state);
    // A zero event goes to the adapter that had the motion, without a new choice, so that it can
    // end it even if the cursor is now elsewhere.
    if (event.isZeroEvent()) {
        if (m_current != NULL)
            m_current->sendevent(event);
        m_current = NULL;
        return;
    }
    if (event.isRegisterEvent())
        return;
    CKof_DLLApplication* chosen = selectPlugin(event);
    if (chosen != m_current) {
        if (m_current != NULL) {
            // sendevent takes a reference it may write through, so the zero event has to be a
            // named variable.
            CKof_Event zero;
            m_current->sendevent(zero);
        }
        m_current = chosen;
    }
    if (m_current != NULL)
        m_current->sendevent(event);
}

int CKof_PluginManager::isValidHandle(HWND window)
{
    // Window handles carry only 32 significant bits even on 64-bit Windows, so the shortened value
    // still identifies the window.
    Proxy().logFormat(L"Kvo_Core_Proxy.dll: IsValidHdl(0x%x)\n", (unsigned)(UINT_PTR)window);
    // Only a window can be served; the desktop is no application's.
    if (!IsWindow(window) || window == GetDesktopWindow())
        return 0;
    if (bestMatch(window) == NULL)
        return 0;
    Proxy().registerWindow(window);
    return 1;
}
