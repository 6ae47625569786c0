// Every shipped factory configuration file loads cleanly and is usable as it stands.
#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include "config_files.h"

using ovt::Record;

namespace {

// Values here are compared with == both in OnSliderStep and against the factors read from a file,
// so each must be the same float as the one loaded. The steps are not exact doublings: 0.03, 0.06,
// then 0.13.
const float kSpeedSteps[13] = {0.01f, 0.03f, 0.06f, 0.13f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f};

bool OnSliderStep(float v) {
    for (float s : kSpeedSteps) if (v == s) return true;
    return false;
}

// Gives full paths in whatever order the search returns them. A missing folder yields an empty
// list, for which the loading test would run no checks; the test on the set of file names is what
// reports that case.
std::vector<std::wstring> FactoryFiles(const std::wstring& locale) {
    std::vector<std::wstring> files;
    std::wstring dir = tvt::BinDir() + L"\\" + locale + L"\\profiles\\default\\";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"*.scg").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return files;
    // FindFirstFileW has already filled data with the first match, so the body has to run once
    // before FindNextFileW replaces it.
    do files.push_back(dir + data.cFileName); while (FindNextFileW(find, &data));
    FindClose(find);
    return files;
}

// True for whatever lies outside the application ranges 1 to 11, 34 to 54, 58 and 59. So 12 gives
// true and 52 gives false, but 0, negative numbers and 104 also give true; the loading test
// narrows them down with explicit ranges.
bool IsDriverFunction(int n) { return !((n >= 1 && n <= 11) || (n >= 34 && n <= 54) || n == 58 || n == 59); }

}  // namespace

TEST(FactoryProfiles, EveryLocaleShipsTheThreeFiles) {
    for (const wchar_t* locale : {L"en_us", L"de_de"}) {
        std::set<std::wstring> names;
        for (const std::wstring& path : FactoryFiles(locale)) names.insert(path.substr(path.rfind(L'\\') + 1));
        EXPECT_EQ((std::set<std::wstring>{L"any.scg", L"ridavud.scg", L"tvclient.scg"}), names) << locale;
    }
}

TEST(FactoryProfiles, LoadCleanlyWithRealMotionAndNamedButtons) {
    std::set<int> expectedNumbers;
    for (int n = 1; n <= 11; ++n) expectedNumbers.insert(n);
    // With 11 numbers before and 2 after, these 18 make 31, one for each of the 31 buttons checked
    // per row below. 52 to 54 count as application numbers too, but a file need not have them.
    for (int n = 34; n <= 51; ++n) expectedNumbers.insert(n);
    expectedNumbers.insert(58);
    expectedNumbers.insert(59);
    for (const wchar_t* locale : {L"en_us", L"de_de"})
        for (const std::wstring& path : FactoryFiles(locale)) {
            SCOPED_TRACE(testing::PrintToString(path));
            Record r, saved;
            // A failed ASSERT leaves the whole test function, so the files after a broken one are
            // not examined in that run.
            ASSERT_EQ(0, TlReadConfigFile(r.r, path.c_str()));
            // A second, independent read of the same file, compared with the first further down to
            // show that loading is repeatable.
            ASSERT_EQ(0, TlReadConfigFile(saved.r, path.c_str()));
            EXPECT_EQ(0, r->synthesizedRows);
            EXPECT_EQ(0, r->level);
            EXPECT_EQ(0, r->orientation);
            // 0x7F8 has exactly bits 3 to 10 set.
            EXPECT_EQ(0x7F8u, r->filterBits);
            EXPECT_NE(TL_SHOW_TRUE, r->showInstructions);  // no dialog at start-up
            ASSERT_GE(r->executables.count, 1);
            if (path.find(L"any.scg") != std::wstring::npos) {
                EXPECT_STREQ(L"*.*", r->executables.items[0]);
            }
            std::set<int> numbers;
            std::set<std::wstring> names;
            for (int i = 0; i < r->buttonNumberCount; ++i) {
                const TlFunctionEntry& f = r->buttonNumbers[i];
                EXPECT_TRUE(names.insert(f.name).second) << "duplicate name";
                EXPECT_TRUE(numbers.insert(f.number).second) << "duplicate number " << f.number;
                // A label of TL_NAME - 1 characters is treated as one that was cut to fit, so a
                // label must stay at least one character shorter than that.
                EXPECT_LT(wcslen(f.label), (size_t)TL_NAME - 1) << "label cut";
                EXPECT_GT(wcslen(f.label), 0u);
                if (IsDriverFunction(f.number)) {
                    // Numbers such as 0 or 104 pass IsDriverFunction but fall in none of these
                    // ranges, so they fail here.
                    EXPECT_TRUE((f.number >= 12 && f.number <= 33) || (f.number >= 55 && f.number <= 57) ||
                                (f.number >= 60 && f.number <= 103)) << f.number;
                }
            }
            for (int n : expectedNumbers) EXPECT_EQ(1u, numbers.count(n)) << "application button function " << n;
            EXPECT_EQ(1u, numbers.count(12)) << "panel function";
            EXPECT_EQ(13, r->sensitivityFactorCount);
            for (int i = 0; i < 13; ++i) EXPECT_EQ(kSpeedSteps[i], r->sensitivityFactors[i]);
            // Row 0 is left out; the checks start at row 1.
            for (int row = 1; row < TL_ROWS; ++row) {
                SCOPED_TRACE(row);
                EXPECT_EQ(1, r->rowPresent[row]);
                for (int b = 0; b < 31; ++b) {
                    const TlButtonMapEntry& e = r->buttonMapUser[row][b];
                    ASSERT_EQ(TL_NUMBER_FUNCTION, e.type) << b;
                    EXPECT_EQ(TL_HOLD, e.action);
                    EXPECT_EQ(0, memcmp(&e, &r->buttonMapDflt[row][b], sizeof(e)));
                }
                for (int s = 0; s < TL_SENS_VALUES; ++s) {
                    EXPECT_TRUE(OnSliderStep(r->sensBegUser[row][s]));
                    EXPECT_TRUE(OnSliderStep(r->sensBegDflt[row][s]));
                }
                // A full deflection must come out as real application units, inside the limits.
                for (int a = 0; a < TL_AXES; ++a) {
                    // Position 6 holds a factor common to all axes, multiplied with the axis's
                    // own. With both at 1.0 the scalar must be at least 100 to pass; with both at
                    // 0.5 it must be at least 400.
                    float full = r->tuningScalars[row][a] * r->sensBegUser[row][a] * r->sensBegUser[row][6];
                    EXPECT_GE(full, 100.0f);
                    EXPECT_LE(full, r->appMax[a]);
                    EXPECT_GE(-full, r->appMin[a]);
                }
            }
            // Application button n sits on device button n.
            EXPECT_EQ(1, r->buttonNumbers[r->buttonMapUser[1][0].index].number);
            // A map entry's index selects a row of buttonNumbers, and that row carries the
            // function number. Offset 11 is the twelfth button; as 12 to 33 are not application
            // numbers, the count goes on from 11 to 34.
            EXPECT_EQ(34, r->buttonNumbers[r->buttonMapUser[1][11].index].number);
            EXPECT_EQ(59, r->buttonNumbers[r->buttonMapUser[1][30].index].number);
            // The fields the change test compares are equal in two reads of the file.
            EXPECT_EQ(0, memcmp(r->buttonMapUser, saved->buttonMapUser, sizeof(r->buttonMapUser)));
            EXPECT_EQ(0, memcmp(r->sensBegUser, saved->sensBegUser, sizeof(r->sensBegUser)));
            // Writing and reading back keeps it unchanged.
            std::wstring copy = tvt::ScratchDir(L"ovui_profiles") + L"\\copy.scg";
            // The copy goes to a scratch folder, so the shipped file itself is only read.
            ASSERT_EQ(0, TlWriteConfigFile(r.r, copy.c_str()));
            Record back;
            ASSERT_EQ(0, TlReadConfigFile(back.r, copy.c_str()));
            EXPECT_STREQ(r->applicationName, back->applicationName);
            EXPECT_EQ(0, memcmp(r->buttonMapUser, back->buttonMapUser, sizeof(r->buttonMapUser)));
            EXPECT_EQ(0, memcmp(r->tuningScalars, back->tuningScalars, sizeof(r->tuningScalars)));
        }
}
