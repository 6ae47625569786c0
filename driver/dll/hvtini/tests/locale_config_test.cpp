// The current locale, the home folder, the user, and the configuration chosen per executable.
#include "settings_fixture.h"
#include <cstring>
#include <cwchar>

namespace {

// Checks the settings that describe the installation and its user: locale, home folder with
// version, user name, and the configuration in use, both in general and per executable. Most
// values are stored through the library or the fixture's Put and then read in the wide and the
// 8-bit form. The 8-bit expectations are made with the ANSI code page, so they hold on systems
// with different code pages. Functions keyed by a name write its upper-case form back into the
// caller's buffer.
TEST_F(Settings, CurrentLocale) {
    struct Case { const wchar_t* stored; uint32_t result; int32_t id; const wchar_t* code; const wchar_t* name; };
    // A missing value gives result 1 and id -1. An id the system cannot resolve still succeeds and
    // is returned as stored; just its code and name fall back to the defaults.
    const Case cases[] = {
        {nullptr, 1, -1, L"en_us", L"Unknown"},
        {L"1031", 0, 1031, L"DE_DE", L"German"},
        {L"1033", 0, 1033, L"EN_US", L"English"},
        {L"1036", 0, 1036, L"FR_FR", L"French"},
        // A locale the system does not know keeps the defaults of the texts.
        {L"999999", 0, 999999, L"en_us", L"Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stored ? c.stored : L"(none)"));
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, HVT_SETTINGS_KEY);
        if (c.stored) Put(HKEY_LOCAL_MACHINE, L"CurrentLocale", c.stored);
        OvLocaleInfoW w;
        // The marks fill the whole field, so a name that was not written or not terminated would
        // fail the comparison below.
        wmemset(w.name, L'#', 512);
        EXPECT_EQ(c.result, OvInitGetCurrentLocaleW(&w));
        EXPECT_EQ(c.id, w.localeId);
        EXPECT_STREQ(c.code, w.code);
        EXPECT_STREQ(c.name, w.name);
        // The 8-bit form agrees, also when the wide form reports the defaults.
        OvLocaleInfo n;
        EXPECT_EQ(c.result, OvInitGetCurrentLocale(&n));
        EXPECT_EQ(c.id, n.localeId);
        char code[8];
        WideCharToMultiByte(CP_ACP, 0, c.code, -1, code, 8, nullptr, nullptr);
        EXPECT_STREQ(code, n.code);
    }
    EXPECT_EQ(4u, OvInitGetCurrentLocaleW(nullptr));
    OvLocaleInfo set = {};
    set.localeId = 1040;
    // The locale is stored by its id; code and name are empty here and the call still succeeds.
    ASSERT_EQ(0u, OvInitSetCurrentLocale(&set));
    EXPECT_EQ(L"1040", Machine(L"CurrentLocale"));
}

TEST_F(Settings, HomeDirectoryInBothForms) {
    wchar_t home[MAX_PATH], version[32];
    // With neither value stored, the home buffer still comes back as an empty, terminated text.
    EXPECT_EQ(1u, OvInitGetHomeDirW(home, MAX_PATH, version, 32));
    EXPECT_STREQ(L"", home);
    // An 8-bit caller gets the ANSI code page's form of a name outside ASCII.
    const wchar_t kHome[] = L"C:\\Programme\\Tarnvik Caf\u00e9";
    ASSERT_EQ(0u, OvInitSetHomeDir(kHome));
    // Result 1 does not mean that nothing was read: the folder is delivered although the version
    // is missing.
    EXPECT_EQ(1u, OvInitGetHomeDirW(home, MAX_PATH, version, 32));
    EXPECT_STREQ(kHome, home);  // stays when only the version is missing
    ASSERT_EQ(0u, OvInitSetVersion(L"5.3.1"));
    ASSERT_EQ(0u, OvInitGetHomeDirW(home, MAX_PATH, version, 32));
    EXPECT_STREQ(L"5.3.1", version);
    char nhome[MAX_PATH], nversion[32], expected[MAX_PATH];
    ASSERT_EQ(0u, OvInitGetHomeDir(nhome, MAX_PATH, nversion, 32));
    // The expected bytes are computed instead of written out, because the form of the last letter
    // depends on the code page.
    WideCharToMultiByte(CP_ACP, 0, kHome, -1, expected, MAX_PATH, nullptr, nullptr);
    EXPECT_STREQ(expected, nhome);
    EXPECT_STREQ("5.3.1", nversion);
    EXPECT_EQ(4u, OvInitGetHomeDir(nullptr, MAX_PATH, nversion, 32));
}

TEST_F(Settings, CurrentUser) {
    wchar_t user[64];
    ASSERT_EQ(0u, OvInitGetCurrentUserW(user, 64));
    wchar_t expected[64];
    // GetUserNameW takes the size in characters and includes the terminator.
    DWORD size = 64;
    ASSERT_TRUE(GetUserNameW(expected, &size));
    EXPECT_STREQ(expected, user);
    char nuser[64];
    ASSERT_EQ(0u, OvInitGetCurrentUser(nuser, 64));
    char nexpected[64];
    WideCharToMultiByte(CP_ACP, 0, expected, -1, nexpected, 64, nullptr, nullptr);
    EXPECT_STREQ(nexpected, nuser);
}

TEST_F(Settings, CurrentConfig) {
    wchar_t config[64];
    // A missing key and a missing value differ: without the key the default name is a success,
    // while a key that lacks the value gives the same name with result 1.
    EXPECT_EQ(0u, OvInitGetCurrentConfigW(config, 64));  // no user key at all
    EXPECT_STREQ(L"any.scg", config);
    // Any value will do here, as writing it creates the user's key.
    Put(HKEY_CURRENT_USER, L"Other", L"x");
    EXPECT_EQ(1u, OvInitGetCurrentConfigW(config, 64));  // key without the value
    EXPECT_STREQ(L"any.scg", config);
    // The third argument is the length of the name, 10 for "user01.scg"; 0 is refused.
    EXPECT_EQ(4u, OvInitSetCurrentConfig(L"user01.scg", 0));
    EXPECT_EQ(4u, OvInitSetCurrentConfig(nullptr, 5));
    ASSERT_EQ(0u, OvInitSetCurrentConfig(L"user01.scg", 10));
    EXPECT_EQ(0u, OvInitGetCurrentConfigW(config, 64));
    EXPECT_STREQ(L"user01.scg", config);
    char nconfig[64];
    EXPECT_EQ(0u, OvInitGetCurrentConfig(nconfig, 64));
    EXPECT_STREQ("user01.scg", nconfig);
}

TEST_F(Settings, ConfigPerExecutableWhateverItsCase) {
    // The name is upper-cased in place, so it has to be a writable array and not a literal.
    wchar_t exe[] = L"notepad.exe";
    ASSERT_EQ(0u, OvInitSetCurrentConfigEx(exe, L"user03.scg", 10));
    EXPECT_STREQ(L"NOTEPAD.EXE", exe);
    EXPECT_EQ(L"user03.scg", User(L"NOTEPAD.EXE", L"Applications"));
    for (const wchar_t* name : {L"Notepad.exe", L"NOTEPAD.EXE", L"notepad.EXE"}) {
        wchar_t lookup[32], file[64];
        // Each spelling is copied first, because the lookup changes its argument. All three end at
        // the one value named NOTEPAD.EXE.
        wcscpy(lookup, name);
        EXPECT_EQ(0u, OvInitGetCurrentConfigExW(lookup, file, 64));
        EXPECT_STREQ(L"user03.scg", file);
        EXPECT_STREQ(L"NOTEPAD.EXE", lookup);
    }
    char nname[] = "Notepad.exe";
    char nfile[64];
    ASSERT_EQ(0u, OvInitGetCurrentConfigEx(nname, nfile, 64));
    // The 8-bit form also hands the upper-case name back to its caller.
    EXPECT_STREQ("NOTEPAD.EXE", nname);
    EXPECT_STREQ("user03.scg", nfile);

    wchar_t other[] = L"calc.exe", file[64];
    // An executable without an entry of its own gives 1; the general configuration is not reported
    // as a success in its place.
    EXPECT_EQ(1u, OvInitGetCurrentConfigExW(other, file, 64));
    wchar_t empty[] = L"";
    // An empty name is a bad argument, 4, unlike an unknown one.
    EXPECT_EQ(4u, OvInitGetCurrentConfigExW(empty, file, 64));
    EXPECT_EQ(4u, OvInitGetCurrentConfigExW(other, nullptr, 64));
    EXPECT_EQ(4u, OvInitSetCurrentConfigEx(other, L"x.scg", 0));
}

TEST_F(Settings, DisabledConfigurations) {
    wchar_t name[] = L"Any.scg", text[64];
    EXPECT_EQ(1u, OvInitGetDisabledConfigsW(name, text, 64));
    ASSERT_EQ(0u, OvInitSetDisabledConfigsW(name, L"1,4"));
    EXPECT_STREQ(L"ANY.SCG", name);
    // The list is kept as plain text under the upper-case configuration name, in a subkey of its
    // own.
    EXPECT_EQ(L"1,4", User(L"ANY.SCG", L"Disabled Configurations"));
    wchar_t lookup[] = L"any.scg";
    // A different spelling finds the same entry, as the lookup is upper-cased too.
    EXPECT_EQ(0u, OvInitGetDisabledConfigsW(lookup, text, 64));
    EXPECT_STREQ(L"1,4", text);
    EXPECT_EQ(4u, OvInitGetDisabledConfigsW(lookup, text, 0));
    EXPECT_EQ(4u, OvInitSetDisabledConfigsW(lookup, nullptr));
}

}  // namespace
