/*
 * Reads the module's version resource into the product texts, prints them on the command line and
 * prepares the start-up drawing record and the module's folder. ShowBanner drives the work:
 * ReadVersionInfo finds the module's path, ReadVersionInfoOf fills the caller's buffers, and the
 * texts are then put together in the application state. A failed read shows a message box, but the
 * banner goes on with whatever texts were filled before the failure.
 */
#include <shlwapi.h>
#include <wchar.h>
#include <vector>
#include "appstate.h"
#include "options.h"
#include "resource.h"
#include "uiseams/uiseams.h"
#include <strsafe.h>

namespace acadkvo {

namespace {

const wchar_t kRights[] = L"All rights reserved.";

// Returns false in every case, so a caller can report the failure and leave in one statement.
bool Fail(const wchar_t* text) {
    uiseams::Ui().MessageBoxW(nullptr, text, L"", MB_OK);
    return false;
}

// Cuts the text to size - 1 characters. wcsncpy writes no terminator when the source fills the
// room, so the last place is set by hand.
void Copy(wchar_t* to, size_t size, const wchar_t* from) {
    if (!to || size == 0) return;
    wcsncpy(to, from, size - 1);
    to[size - 1] = 0;
}

}  // namespace

bool ReadVersionInfoOf(const wchar_t* path, wchar_t* version, size_t versionSize, wchar_t* product,
                       size_t productSize, wchar_t* company, size_t companySize, wchar_t* legal, size_t legalSize) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) return Fail(L"GetFileVersionInfoSize fail\n");
    std::vector<BYTE> block;
    try {
        block.resize(size);
    } catch (...) {
        return Fail(L"Out of Memory\n");
    }
    if (!GetFileVersionInfoW(path, 0, size, block.data())) return Fail(L"GetFileVersionInfo fail\n");

    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", &value, &length)) return Fail(L"VerQueryValue fail\n");
    if (!value || length < sizeof(VS_FIXEDFILEINFO)) return Fail(L"VerQueryValue information not available\n");
    const VS_FIXEDFILEINFO* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    wchar_t number[64];
    // The first two parts are the high and low words of dwProductVersionMS and the third is the
    // high word of dwProductVersionLS. With 0x00030002 and 0x00050007 the text is "3.2.5"; the
    // lowest word, 7, is left out.
    StringCchPrintfW(number, 64, L"%d.%d.%d", (int)HIWORD(fixed->dwProductVersionMS), (int)LOWORD(fixed->dwProductVersionMS),
               (int)HIWORD(fixed->dwProductVersionLS));
    Copy(version, versionSize, number);

    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length))
        return Fail(L"VerQueryValue fail\n");
    // One translation entry is two 16-bit words, language and code page, hence at least 4 bytes.
    // Only the first entry is used.
    if (!value || length < 4) return Fail(L"VerQueryValue information not available\n");
    const WORD* translation = static_cast<const WORD*>(value);
    struct Item {
        const wchar_t* name;
        wchar_t* buffer;
        size_t size;
    } items[] = {{L"ProductName", product, productSize},
                 {L"CompanyName", company, companySize},
                 {L"LegalCopyright", legal, legalSize}};
    // The texts are read in this order and the first one missing or empty ends the function, so a
    // false result can leave earlier buffers filled and later ones untouched.
    for (const Item& item : items) {
        wchar_t query[96];
        // Both words are written as four hex digits: 0x0409 and 0x04B0 give
        // \StringFileInfo\040904b0\ProductName.
        StringCchPrintfW(query, 96, L"\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], item.name);
        if (!VerQueryValueW(block.data(), query, &value, &length)) return Fail(L"VerQueryValue fail\n");
        if (!value || length == 0 || !*static_cast<const wchar_t*>(value))
            return Fail(L"VerQueryValue information not available\n");
        Copy(item.buffer, item.size, static_cast<const wchar_t*>(value));
    }
    return true;
}

bool ReadVersionInfo(wchar_t* version, size_t versionSize, wchar_t* product, size_t productSize, wchar_t* company,
                     size_t companySize, wchar_t* legal, size_t legalSize) {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(ModuleInstance(), path.data(), (DWORD)path.size());
        if (n == 0) return Fail(L"GetFileVersionInfoSize fail\n");
        // GetModuleFileNameW returns the full buffer size when it had to cut the path, so only a
        // smaller count means a complete one. Otherwise the room doubles, from 260 to 520 and so
        // on.
        if (n < path.size()) break;
        path.resize(path.size() * 2);
    }
    return ReadVersionInfoOf(path.data(), version, versionSize, product, productSize, company, companySize, legal,
                             legalSize);
}

bool ShowBanner() {
    AppState& app = App();
    wchar_t years[65] = {};
    LoadStringW(ModuleInstance(), IDS_YEARS, years, 65);
    // Zeroed because the result of ReadVersionInfo is not tested: a text that was not read prints
    // as empty.
    wchar_t version[64] = {}, product[128] = {}, company[128] = {}, legal[256] = {};
    ReadVersionInfo(version, 64, product, 128, company, 128, legal, 256);
    StringCchPrintfW(app.versionText, 64, L"V%s (R%d)", version, 17);
    StringCchPrintfW(app.productName, 128, L"%s", product);
    StringCchPrintfW(app.companyLine, 256, L"%s %s", company, years);
    StringCchPrintfW(app.rightsLine, 128, L"%s", kRights);
    acutPrintf(L"\n[%s] %s", kMaker, app.companyLine);
    acutPrintf(L" %s\n", app.rightsLine);
    acutPrintf(L"\n[%s] %s %s\n", kMaker, app.productName, app.versionText);
    app.bannerIcon = LoadIconW(ModuleInstance(), MAKEINTRESOURCEW(IDI_BANNER));

    app.startupRecord = DrawingRecord();
    app.current = &app.startupRecord;
    const wchar_t* module = acedGetAppName();
    // A null name gives an empty folder. Otherwise the file name is cut off below, so
    // C:\Apps\tool.arx leaves C:\Apps.
    wcsncpy(app.appFolder, module ? module : L"", 1023);
    app.appFolder[1023] = 0;
    PathRemoveFileSpecW(app.appFolder);
    return true;
}

}  // namespace acadkvo
