// The labels the plug-in makes of its commands' words.
#include <gtest/gtest.h>
#include "labels.h"

// A null name makes GetModuleHandleW answer the running executable, so the module here is the test
// program itself, not a plug-in DLL.
HINSTANCE GetModuleInstance() { return ::GetModuleHandleW(NULL); }

namespace {

// A label breaks where a capital follows a small letter: "VelarionFitView" loses its prefix and
// becomes "Fit View". The skip flag is true in just the rows whose label differs from the trimmed
// command, so "  Render\t" keeps it false.
TEST(MayaLabels, AButtonLabelAndWhetherTheLookupIsSkipped)
{
    const struct {
        const char* command;
        const char* label;
        bool skip;
    } cases[] = {
        {"VelarionFitView", "Fit View", true},
        {"xMyCommand", "My Command", true},
        {"Render", "Render", false},
        {"  Render\t", "Render", false},
        {"Fit view", "Fit view", false},             // a blank: unchanged
        {"  Fit ViewAll ", "Fit ViewAll", false},
        {"myCommandName", "my Command Name", true},   // split without a prefix
        {"VelarionABC", "ABC", true},                 // no upper after a lower
        {"Velarion", "", true},
        {"xA", "x A", true},                          // too short for the x prefix
        {"xyz", "xyz", false},
        {"XMyCommand", "XMy Command", true},
        {"x2D", "x2D", false},
        {"FitAll3DView", "Fit All3DView", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        _Kvo::CString label;
        EXPECT_EQ(c.skip, MayaButtonLabel(_Kvo::CString(c.command), label)) << c.command;
        EXPECT_STREQ(c.label, (const char*)label) << c.command;
    }
}

// Unlike a button label, a mapping's label also breaks before a digit that follows a small letter,
// but not after the digit: "Map12" gives "Map 12" and "Mapping2Top" gives "Mapping 2Top".
TEST(MayaLabels, AMappingsInfoLine)
{
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"MyMapping2", "My Mapping 2"},
        {"Mapping2Top", "Mapping 2Top"},
        {" MyMapping ", "My Mapping"},
        {"My mapping2", "My mapping2"},   // a blank: unchanged
        {"2Fast", "2Fast"},
        {"Map12", "Map 12"},
        {"MAP", "MAP"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.line, (const char*)MayaMappingLabel(_Kvo::CString(c.name))) << c.name;
}

}  // namespace
