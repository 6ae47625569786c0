// Older releases of one CAD host family ("CNEXT.EXE", "DELMIA.EXE", "DMU.EXE") have no
// plug-in of the suite. For them the layer runs host commands through the host's
// automation interface, by the localised titles it reads from the host's message
// catalog, and keeps button numbers the host cannot handle away from releases below 15.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <string>
#include "hvtdata.h"
#include "ovuilayer.h"

enum { CATIA_COMMANDS = 17 };

class CCatiaPreR15Support {
public:
    typedef void (*LogFn)(const wchar_t* text);
    explicit CCatiaPreR15Support(LogFn log);

    // The host table's ProgID and class id string for an executable name (upper case);
    // an unmatched name is logged and gives the first row's.
    const wchar_t* CurrentProgID(const wchar_t* exe);
    const wchar_t* CurrentGUID(const wchar_t* exe);
    HRESULT CurrentCLSID(const wchar_t* exe, CLSID* clsid);

    // Reads the 17 command titles from the running host once; 1 when loaded.
    int LoadCommands(const wchar_t* exe);
    // One title from the catalog below the host's installation path ("" when missing).
    void LoadCommandTitles(const wchar_t* hostPath, int index, std::wstring* title);
    // Runs command index (0 to 16); the title goes to the device display first.
    void StartCommandIndex(const wchar_t* exe, int index);
    void DispatchStartCommand(const wchar_t* exe, const wchar_t* title);
    // The running host's release number; 0 when it cannot be read, -1 without COM.
    int GetCatiaRelease(const wchar_t* exe);

    // Where a started command's title is shown (the device display).
    void (*showDeviceMessage)(const wchar_t* text) = nullptr;

    static const wchar_t* CommandTitle(int index);
    static void ClearCommandTitles();   // the titles are shared by the process

private:
    void Log(const wchar_t* format, ...);
    IUnknown* RunningHost(const wchar_t* exe);

    LogFn log_;
    int loaded_ = 0;
};

// The catalog's subfolder ("" for none) and code page for a language id.
void CatiaCatalogLanguage(LANGID language, const wchar_t** subfolder, UINT* codePage);
// The host language: the settings' locale number, else the user's default language.
LANGID CatiaLanguage();
// The title of `key` in one catalog line: true when the line carries the key and a
// quoted value (bytes of the line converted from codePage).
bool CatiaCatalogTitle(const std::string& line, const std::string& key, UINT codePage, std::wstring* title);

// The button filter for releases below 15. `app` is the server's current target
// (null: none). For a button event of the host family the release is read again
// whenever the target's window changes (from `support` for `currentExe`, when there is
// one); below 15, every bit outside 1 to 12 is taken out of the four masks.
// 6 when no bit is left (the event is consumed), else 0.
int CatiaPreR15ButtonFilter(const OvAppHdl* app, CCatiaPreR15Support* support, const wchar_t* currentExe,
                            ZiHvtEvent* event, CCatiaPreR15Support::LogFn log);
void CatiaForgetRelease();   // empties the release cache

// True for the executable names of the host family (upper case).
bool IsCatiaExecutable(const wchar_t* exe);
