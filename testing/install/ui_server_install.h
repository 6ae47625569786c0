// A scratch installation of the real server with this layer over the simulated USB
// device (a Roamett unless the test names others), the factory configuration for any
// application, and factory configurations of the test's own made from it.
#pragma once
#include "siminstall.h"
#include <shlobj.h>
#include <regex>
#include <string>
#include <utility>
#include <vector>
#include "config_files.h"
#include "simdevice.h"
#include "simreports.h"

namespace ovt {

const uint16_t kRoamettProduct = 0xC623;   // buttons 1 and 2 in the low bits of report 3

typedef std::vector<std::pair<std::wstring, std::wstring>> TextEdits;

struct UiServerInstall : SimDeviceInstall {
    UiServerInstall(const wchar_t* name, const wchar_t* tag, const wchar_t* devices = L"046D:C623:0100")
        : SimDeviceInstall(name, tag, devices) {
        Remove(L"OvTrans\\faketrans.dll");
        Remove(L"OvUi\\fakeui.dll");
        AddDeliverable(L"OvUi\\ovui.dll");
        // The executable-name finder: without it the server names applications by their titles.
        AddStandIn(L"ovfenNT.dll");
        CreateDirectoryW((Dir() + L"\\en_us\\profiles").c_str(), nullptr);
        CreateDirectoryW((Dir() + L"\\en_us\\profiles\\default").c_str(), nullptr);
        AddFile(Factory(), L"en_us\\profiles\\default\\any.scg");
    }
    void AddVwmTransport() { AddDeliverable(L"OvTrans\\vwmtrans.dll"); }

    // A factory configuration `file` made from the one for any application: its name,
    // its one executable, its transport and the other replacements in order.
    void AddConfig(const std::wstring& file, const std::wstring& name, const std::wstring& exe,
                   const std::wstring& transport, const TextEdits& edits) {
        std::wstring text = ReadUtf16(Factory());
        if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
        TextEdits all = {{L"APPLICATION_NAME = \"Any application\"", L"APPLICATION_NAME = \"" + name + L"\""},
                         {L"EXECUTABLES = { \"*.*\" }", L"EXECUTABLES = { \"" + exe + L"\" }"},
                         {L"TRANSPORT_PROTOCOL = NO_TRANSPORT", L"TRANSPORT_PROTOCOL = " + transport}};
        all.insert(all.end(), edits.begin(), edits.end());
        for (const auto& e : all) {
            size_t at = text.find(e.first);
            ASSERT_NE(std::wstring::npos, at) << std::string(e.first.begin(), e.first.end());
            text.replace(at, e.first.size(), e.second);
        }
        EXPECT_TRUE(WriteUtf16(Dir() + L"\\en_us\\profiles\\default\\" + file, text));
    }

    // Press and release one device button (raw bit of report 3), paced like a hand.
    bool Click(uint32_t raw) {
        bool ok = Play(simdev::Buttons(kRoamettProduct, raw));
        Sleep(150);
        ok = ok && Play(simdev::Buttons(kRoamettProduct, 0));
        Sleep(150);
        return ok;
    }

    // Motion, then the return to rest (which ends a client of the "front" mode).
    bool MoveAndRest() {
        bool ok = Play(simdev::Translation(200, 0, 0));
        Sleep(200);
        return ok && Play(simdev::Translation(0, 0, 0)) && Play(simdev::Rotation(0, 0, 0));
    }

    static std::wstring Factory() { return tvt::BinDir() + L"\\en_us\\profiles\\default\\any.scg"; }
};

// The driver functions of a configuration in its order: "SetFunction i number label"
// of every button number that is no application button.
inline std::vector<std::string> DriverFunctions(const std::wstring& path) {
    std::wstring text = ReadUtf16(path);
    std::string narrow(text.begin(), text.end());
    std::vector<std::string> out;
    size_t at = narrow.find("BUTTON_NUMBERS");
    const std::regex entry("\\{ (\\w+), \"([^\"]*)\", (-?\\d+) \\}");
    std::string rest = narrow.substr(at == std::string::npos ? narrow.size() : at);
    rest = rest.substr(0, rest.find("\n   }"));
    for (std::sregex_iterator i(rest.begin(), rest.end(), entry), end; i != end; ++i) {
        if ((*i)[1].str().compare(0, 11, "APP_BUTTON_") == 0) continue;
        out.push_back("SetFunction " + std::to_string(out.size()) + " " + (*i)[3].str() + " " + (*i)[2].str());
    }
    return out;
}

// The user's own configurations, where the layer saves them (shared by every process
// of this prefix; the server tests run one at a time).
inline std::wstring UserProfilesDir() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return L"";
    return std::wstring(path) + L"\\Marovin\\Tarnvik\\profiles";
}

// The user files there ("user00.scg" ...).
inline std::vector<std::wstring> UserProfileFiles() {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((UserProfilesDir() + L"\\user*.scg").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return files;
    do files.push_back(UserProfilesDir() + L"\\" + data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return files;
}

inline void RemoveUserProfiles() {
    for (const std::wstring& f : UserProfileFiles()) DeleteFileW(f.c_str());
}

struct DialogSearch { DWORD pid; int control; bool visibleOnly; HWND found; };

inline BOOL CALLBACK FindProcessDialog(HWND hwnd, LPARAM lParam) {
    DialogSearch* s = reinterpret_cast<DialogSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    wchar_t name[32] = {};
    GetClassNameW(hwnd, name, 32);
    if (owner != s->pid || wcscmp(name, L"#32770") != 0 || !GetDlgItem(hwnd, s->control)) return TRUE;
    if (s->visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
    s->found = hwnd;
    return FALSE;
}

// A dialog window of process `pid` that has control `control`, hidden ones too unless
// `visibleOnly`; waited for up to `timeoutMs`, null when none came.
inline HWND WaitForProcessDialog(DWORD pid, int control, bool visibleOnly, DWORD timeoutMs) {
    for (DWORD waited = 0;; waited += 50) {
        DialogSearch s = {pid, control, visibleOnly, nullptr};
        EnumWindows(FindProcessDialog, reinterpret_cast<LPARAM>(&s));
        if (s.found || waited >= timeoutMs) return s.found;
        Sleep(50);
    }
}

// The window-message test client in sync mode: it plays `script` (written into `dir`)
// and writes what it hears to `out`. False when it did not start.
inline bool StartSyncClient(tvt::Process& client, const std::wstring& dir, const std::string& script,
                            const std::wstring& out) {
    const std::wstring scriptFile = dir + L"\\script.txt";
    return tvt::WriteFileBytes(scriptFile, script.data(), script.size()) &&
           client.Start(tvt::Quote(tvt::TestDir() + L"\\vwmclient.exe") + L" sync " + tvt::Quote(out) + L" " +
                        tvt::Quote(scriptFile));
}

// A server test that leaves no user configuration behind, nor finds one.
class UserProfilesServerTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        RemoveUserProfiles();
    }
    void TearDown() override {
        ServerTest::TearDown();
        RemoveUserProfiles();
    }
};

}  // namespace ovt
