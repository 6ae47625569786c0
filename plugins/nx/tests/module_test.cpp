// The plug-in module as it is installed (bin\KvoNX.dll, the 64-bit build): it loads, and
// it carries the framework's editor and the plug-in's strings in both languages.
#include <string>
#include "fwtest.h"
#include "kvoframework/kvoframeworkres.h"
#include "kvonxres.h"

namespace {

TEST(Module, LoadsAndCarriesTheEditorAndItsStrings)
{
    const std::wstring path = tvt::BinDir() + L"\\KvoNX.dll";
    HMODULE module = ::LoadLibraryW(path.c_str());
    ASSERT_NE(nullptr, module) << ::GetLastError();
    EXPECT_NE(nullptr, ::FindResourceW(module, MAKEINTRESOURCEW(IDD_KVO_BUTTON_MAPPING), (LPCWSTR)RT_DIALOG));
    const struct {
        const char* language;
        const char* noPart;
        const char* settings;
    } cases[] = {{"english", "No Part", "Device Settings..."}, {"german", "Kein Teil", "Einstellungen..."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(SetResourceLanguage(_Kvo::CString(c.language)));
        EXPECT_EQ(c.noPart, fwtest::Narrow(_Kvo::CString(module, IDS_KVONX_NO_PART)));
        EXPECT_EQ(c.settings, fwtest::Narrow(_Kvo::CString(module, IDS_KVONX_DEVICE_SETTINGS)));
        EXPECT_FALSE(_Kvo::CString(module, IDS_KVO_SAVE).IsEmpty());
    }
    SetResourceLanguage(KT("english"));
    ::FreeLibrary(module);
}

}  // namespace
