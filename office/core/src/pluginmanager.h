// The plug-in manager: loads the adapters of the plug-in folder, wraps each in a
// CKof_DLLApplication and routes every event to the adapter that claims the window the
// user works in.
//
// Threads: everything here runs on the host's thread (the thread of OvPxySendEvent and
// OvPxyIsValidHdl). An adapter's sendevent only stores the event for its worker, so
// routing never waits for an adapter's work; match may look at foreign windows only.
#pragma once
#include <list>
#include "kofcore/kofapplication.h"

// One adapter library and what its "load" returned (possibly null).
class CKof_DLLApplication : public CKof_Application {
public:
    CKof_DLLApplication(CKof_Application* plugin, HMODULE module);
    CKof_DLLApplication(const CKof_DLLApplication&) = delete;
    CKof_DLLApplication& operator=(const CKof_DLLApplication&) = delete;

    // Each forwards to the loaded plug-in; without one: 0, null or nothing.
    int match(HWND window) override;
    int init() override;
    int sendevent(CKof_Event& event) override;
    int getNumberOfFunctions() override;
    CKof_PluginFunction* queryFunction(const wchar_t* name) override;
    CKof_PluginFunction* queryFunction(int index) override;
    void serialize(CQfoProxy& proxy) override;
    void serialize() override;
    int setConfiguration(CKof_FunctionSetup* table, int size) override;
    int setDefaultConfiguration() override;
    void deserialize(CQfoProxy& proxy) override;
    void deserialize() override;
    int setButtonConfiguration() override;

    CKof_Application* getLoadedPlugin() const { return m_plugin; }
    HMODULE getModule() const { return m_module; }
    HWND getRegisteredWindow() const { return m_plugin != NULL ? m_registeredWindow : NULL; }
    void setRegisteredWindow(HWND window);
    void setFocus(HWND window);
    HWND getFocus() const { return m_focus; }
    // Calls the library's "unload" (when there is a plug-in) and frees the library.
    void freePlugin();

private:
    CKof_Application* m_plugin;
    HMODULE m_module;
    HWND m_registeredWindow;
    HWND m_focus;
};

class CKof_PluginManager {
public:
    CKof_PluginManager();
    ~CKof_PluginManager();

    // Unloads every adapter, then loads the libraries of <home>\<subFolder>; 1.
    int loadPlugins(const wchar_t* subFolder);
    int unloadAll();
    // The installation's home folder into the buffer (size in bytes); null, after the
    // error message, when it is not set.
    wchar_t* readHomeDirectory(wchar_t* buffer, int size);
    CKof_Application* pluginAt(int index);
    int indexOfName(const wchar_t* name);
    int count() const { return (int)m_plugins.size(); }
    CKof_DLLApplication* selectPlugin(const CKof_Event& event);
    CKof_DLLApplication* bestMatch(HWND window);
    // 1 and the window registered with the host when an adapter claims it; 0 for a handle
    // that is no window, for the desktop, and when none claims it.
    int isValidHandle(HWND window);
    // The deepest enabled, visible child of the active window under the point; 0 for the
    // active window itself or when there is none.
    HWND windowUnderCursor(POINT point);
    void dispatchEvent(int tx, int ty, int tz, int rx, int ry, int rz, int button, int state);
    CKof_DLLApplication* current() const { return m_current; }

private:
    std::list<CKof_DLLApplication> m_plugins;  // in loading order
    CKof_DLLApplication* m_current;
    CKof_DLLApplication* m_lastChoice;
    HWND m_lastForeground;
    HWND m_lastTarget;
};

CKof_PluginManager& Manager();
// Set by the library's entry point when the process ends: nothing is unloaded then, and
// no window is touched.
void SetProcessEnding();
bool ProcessEnding();
