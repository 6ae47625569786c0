// The guard of the text folder the plug-in replaces at start-up: a folder is judged as
// the system resolves it, and only one that holds neither the install directory, a
// drive, the system's folders nor the user's is deleted.
#include <shlobj.h>
#include <knownfolders.h>
#include "fwtest.h"
#include "kvoproe.h"

namespace {

std::wstring Known(REFKNOWNFOLDERID id)
{
    PWSTR path = NULL;
    std::wstring out;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, NULL, &path)) && path != NULL)
        out = path;
    ::CoTaskMemFree(path);
    return out;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(TextFolder, OnlyAFolderApartFromTheInstallDirectoryIsReplaced)
{
    const std::wstring home = L"C:\\Program Files\\Marovin\\KvoProE";
    const struct {
        std::wstring folder;
        std::wstring home;
        bool replace;
    } cases[] = {
        {L"C:\\cad\\apps\\kvoproe", home, true},
        {L"\\\\server\\share\\apps\\kvoproe", home, true},
        {L"C:\\Program Files\\Marovin\\KvoProE2", home, true},   // a sibling that shares the prefix
        {L"", home, false},
        {L"relative\\folder", home, false},
        {L"C:folder", home, false},
        {L"C:\\", home, false},
        {L"\\\\server\\share", home, false},
        {L"\\\\server\\share\\kvoproe", home, false},           // one level below the share
        {L"C:\\" + std::wstring(300, L'a'), home, false},
        {L"C:\\a\\" + std::wstring(255, L'a'), home, false},     // 260 characters
        {home, home, false},
        {L"c:\\program files\\marovin\\kvoprOE\\", home, false},   // the same in other letters
        {home + L"\\text", home, false},
        {L"C:\\Program Files\\Marovin", home, false},
        {L"C:\\cad\\apps\\kvoproe", L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.replace, MayReplaceTextFolder(c.folder, c.home)) << Narrow(c.folder);
}

// Paths that name a drive, a folder right below it or the system's and the user's
// folders in another spelling: refused. The resolved path of those that may go is the
// one handed back for deleting.
TEST(TextFolder, AFolderIsJudgedAsTheSystemResolvesIt)
{
    const std::wstring home = L"C:\\Program Files\\Marovin\\KvoProE";
    const std::wstring refused[] = {
        L"X:\\apps\\..", L"X:\\.", L"X:\\victim\\.", L"\\\\?\\X:\\", L"\\\\?\\X:\\apps", L"X:\\apps\\kvo\\..\\..\\..",
        L"X:/apps/..", L"X:\\apps\\*", L"X:\\apps\\kvo?", L"\\\\.\\X:\\apps\\kvo", L"\\\\?\\UNC\\server\\share\\a",
        L"C:\\users", L"C:\\windows", L"C:\\WINDOWS\\system32\\drivers", L"C:\\windows\\temp\\kvo",
        L"C:\\Program Files", L"C:\\Program Files (x86)", L"C:\\ProgramData",
        L"C:\\Program Files\\Marovin\\KvoProE\\text\\..", L"C:\\Program Files\\Marovin\\x\\..\\KvoProE",
        Known(FOLDERID_Profile), Known(FOLDERID_Profile) + L"\\..", Known(FOLDERID_Windows), Known(FOLDERID_System),
        Known(FOLDERID_ProgramFiles), Known(FOLDERID_UserProfiles), Known(FOLDERID_Public),
    };
    for (const std::wstring& folder : refused) {
        std::wstring normal = L"untouched";
        EXPECT_FALSE(MayReplaceTextFolder(folder, home, &normal)) << Narrow(folder);
        EXPECT_EQ(L"untouched", normal) << Narrow(folder);
    }
    const struct {
        std::wstring folder, normal;
    } allowed[] = {
        {L"X:\\apps\\kvo", L"X:\\apps\\kvo"},
        {L"X:\\apps\\kvo\\", L"X:\\apps\\kvo"},
        {L"X:\\apps\\kvo\\text\\..", L"X:\\apps\\kvo"},
        {L"X:/apps/./kvo//", L"X:\\apps\\kvo"},
        {L"\\\\?\\X:\\apps\\kvo", L"X:\\apps\\kvo"},
        {L"\\\\?\\UNC\\server\\share\\apps\\kvo", L"\\\\server\\share\\apps\\kvo"},
        {Known(FOLDERID_Profile) + L"\\Documents\\kvo", Known(FOLDERID_Profile) + L"\\Documents\\kvo"},
        {L"C:\\Program Files\\Host\\text", L"C:\\Program Files\\Host\\text"},
    };
    for (const auto& c : allowed) {
        std::wstring normal;
        EXPECT_TRUE(MayReplaceTextFolder(c.folder, home, &normal)) << Narrow(c.folder);
        EXPECT_EQ(Narrow(c.normal), Narrow(normal)) << Narrow(c.folder);
    }
}

}  // namespace
