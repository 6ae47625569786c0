// The fixture of the checks that run once per language build on created dialogs: the
// build opened as the UI layer opens it (resources only), the common control classes
// registered for the templates' trackbars.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <string>
#include "library.h"

namespace hvtcheck {

class EachLanguageDialogs : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, lib_.Module()) << std::string(lib_.Path().begin(), lib_.Path().end());
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
    }
    Library lib_{GetParam()};
};

// The test name of a language build ("en_us").
inline std::string LanguageName(const ::testing::TestParamInfo<const wchar_t*>& info) {
    return std::string(info.param, info.param + wcslen(info.param));
}

}  // namespace hvtcheck
