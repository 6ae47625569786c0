// The guard of the text folder the plug-in replaces at start-up: only a folder that
// cannot hold the install directory, a drive or a path the system would cut is deleted.
#include "fwtest.h"
#include "kvoproe.h"

namespace {

TEST(TextFolder, OnlyAFolderApartFromTheInstallDirectoryIsReplaced)
{
    const std::wstring home = L"C:\\Program Files\\Marovin\\KvoProE";
    const struct {
        std::wstring folder;
        std::wstring home;
        bool replace;
    } cases[] = {
        {L"C:\\ptc\\apps\\kvoproe", home, true},
        {L"\\\\server\\share\\kvoproe", home, true},
        {L"C:\\Program Files\\Marovin\\KvoProE2", home, true},   // a sibling that shares the prefix
        {L"", home, false},
        {L"relative\\folder", home, false},
        {L"C:folder", home, false},
        {L"C:\\", home, false},
        {L"\\\\server\\share", home, false},
        {L"C:\\" + std::wstring(300, L'a'), home, false},
        {L"C:\\" + std::wstring(257, L'a'), home, false},        // 260 characters
        {home, home, false},
        {L"c:\\program files\\marovin\\kvoprOE\\", home, false},   // the same in other letters
        {home + L"\\text", home, false},
        {L"C:\\Program Files\\Marovin", home, false},
        {L"C:\\ptc\\apps\\kvoproe", L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.replace, MayReplaceTextFolder(c.folder, c.home)) << std::string(c.folder.begin(), c.folder.end());
}

}  // namespace
