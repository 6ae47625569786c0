// The installed layout (out/bin) holds the suite's deliverables and nothing else: test
// programs, fakes and stand-ins of outside modules stay in the tests folder. The x64 run
// checks the x86 build's layout too.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "tvtest.h"

namespace {

// Every file below bin, relative to it.
void ListFiles(const std::wstring& root, const std::wstring& relative, std::set<std::wstring>* files) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((root + relative + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = relative.empty() ? name : relative.substr(1) + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ListFiles(root, L"\\" + path, files);
        else files->insert(path);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// What the installed layout of one target holds. The x86 build ships the plug-ins whose
// hosts load only 32-bit modules, and the installer's custom actions.
std::set<std::wstring> Deliverables(bool x86) {
    std::set<std::wstring> expected = {
        L"KvoSrv.exe", L"hvtini.dll", L"ziappdll.dll", L"ridavud.exe",
        L"OvDev\\HidPort.dll", L"OvDev\\SerPort.dll",
        L"OvTrans\\h80trans.dll", L"OvTrans\\vwmtrans.dll",
        L"OvUi\\ovui.dll", L"kof_core_proxy.dll",
        L"acadkvo17.arx", L"vlnse.dll", L"vlnsw20u.dll", L"InvBridge.dll", L"KvoNX.dll", L"KvoStd.dlu", L"KvoProE.dll",
        L"Office\\Plugins\\Kof_Default.dll", L"Office\\Plugins\\Kof_Word.dll", L"Office\\Plugins\\Kof_Excel.dll",
        L"Office\\Plugins\\Kof_Powerpoint.dll", L"Office\\Plugins\\Kof_Project.dll",
        L"Office\\Plugins\\Kof_MSIExplorer.dll", L"Office\\Plugins\\kof_explorer.dll",
        L"Office\\Plugins\\Kof_Outlook.dll", L"Office\\Plugins\\Kof_OutlookExpress.dll",
        L"Office\\Plugins\\Kof_Photoshop.dll", L"Office\\Plugins\\Kof_Illustrator.dll",
    };
    if (x86) expected.insert({L"KvoMaya.mll", L"KvoPhotoshop.8li", L"KvoAcrobat.api", L"setupaid.dll"});
    for (const wchar_t* locale : {L"en_us", L"de_de"}) {
        expected.insert(std::wstring(locale) + L"\\KvoSrv.dll");
        for (const wchar_t* profile : {L"any.scg", L"tvclient.scg", L"ridavud.scg"})
            expected.insert(std::wstring(locale) + L"\\profiles\\default\\" + profile);
    }
    // The Pro/ENGINEER plug-in's text folder: the message files of its menu and its icons.
    for (const wchar_t* file : {L"text\\kvoproengineer.txt", L"text\\german\\kvoproengineer.txt",
                                L"text\\resource\\kvobuttonmapping.gif", L"text\\resource\\kvodevicesettings.gif",
                                L"text\\resource\\kvohelp.gif"})
        expected.insert(file);
    return expected;
}

void ExpectOnlyTheDeliverables(const std::wstring& bin, bool x86) {
    const std::set<std::wstring> expected = Deliverables(x86);
    std::set<std::wstring> found;
    ListFiles(bin, L"", &found);
    for (const std::wstring& file : found) EXPECT_TRUE(expected.count(file)) << "not a deliverable: " << Narrow(file);
    for (const std::wstring& file : expected) EXPECT_TRUE(found.count(file)) << "missing: " << Narrow(file);
}

}  // namespace

TEST(InstalledLayout, HoldsOnlyTheDeliverables) {
#ifdef _WIN64
    ExpectOnlyTheDeliverables(tvt::BinDir(), false);
#else
    ExpectOnlyTheDeliverables(tvt::BinDir(), true);
#endif
}

// The x86 build's layout, beside this one (TV_X86_BIN, set by the test's definition):
// its test programs do not all run, so the x64 run checks what it ships.
TEST(InstalledLayout, TheX86BuildHoldsOnlyItsDeliverables) {
    wchar_t bin[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(L"TV_X86_BIN", bin, MAX_PATH);
    if (n == 0) GTEST_SKIP() << "TV_X86_BIN is not set: this run does not check another build";
    ASSERT_LT(n, (DWORD)MAX_PATH);
    const DWORD attributes = GetFileAttributesW(bin);
    ASSERT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        << "the x86 build's bin folder " << Narrow(bin) << " is missing: build both targets (make build)";
    ExpectOnlyTheDeliverables(bin, true);
}
