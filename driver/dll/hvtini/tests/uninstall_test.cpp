// Removing the settings tree, and stopping the server before an uninstall.
#include "settings_fixture.h"

namespace {

using UninstEntry = int32_t(WINAPI*)(HWND, HANDLE, LONG);

// Covers the two ways to remove the settings, OvInitClean and the uninstall entries, and what each
// leaves behind. The uninstall entries are fetched by name from the loaded module and called with
// null arguments.
UninstEntry Entry(const char* name) {
    return reinterpret_cast<UninstEntry>(GetProcAddress(GetModuleHandleW(L"hvtini.dll"), name));
}

void AddFourDevices() {
    // The expected numbers 1 to 4 hold just when no device key exists yet.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(i + 1, OvInitAddDevice(L"USB", L"Orbalon ORB5", 21));
}

TEST_F(Settings, CleanRemovesTheTreeAndTheMakerKey) {
    EXPECT_EQ(0u, OvInitClean());  // nothing to clean
    AddFourDevices();
    EXPECT_EQ(0u, OvInitClean());
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_LOCAL_MACHINE, HVT_SETTINGS_KEY));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_LOCAL_MACHINE, HVT_MAKER_KEY));
}

TEST_F(Settings, CleanKeepsAMakerKeyThatHoldsOtherProducts) {
    AddFourDevices();
    ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"software\\Marovin\\Other", L"x", L"1"));
    // The settings are gone, but the maker key still has another subkey and stays, which is
    // reported as 1.
    EXPECT_EQ(1u, OvInitClean());
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_LOCAL_MACHINE, HVT_SETTINGS_KEY));
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_LOCAL_MACHINE, L"software\\Marovin\\Other"));
}

TEST_F(Settings, UninstUnInitializeRemovesTheMachineTree) {
    UninstEntry uninit = Entry("UninstUnInitialize");
    ASSERT_NE(nullptr, uninit);
    EXPECT_EQ(0, uninit(nullptr, nullptr, 0));
    AddFourDevices();
    // This preference goes to the user's hive, so it can show that just the machine's tree is
    // removed.
    ASSERT_EQ(0u, OvInitSetKeepOnTop(1));
    EXPECT_EQ(0, uninit(nullptr, nullptr, 0));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_LOCAL_MACHINE, HVT_MAKER_KEY));
    EXPECT_EQ(L"1", User(L"Keep On Top"));  // the user's preferences stay
}

TEST_F(Settings, UninstInitializeWithoutTheServerProgramStartsNothing) {
    UninstEntry init = Entry("UninstInitialize");
    ASSERT_NE(nullptr, init);
    std::wstring home = tvt::ScratchDir(L"uninst");
    ASSERT_EQ(0u, OvInitSetHomeDir(home.c_str()));
    ASSERT_EQ(0u, OvInitSetVersion(L"1.0"));
    // The home folder is a scratch folder without a server program, so there is nothing to run and
    // the result is -1.
    EXPECT_EQ(-1, init(nullptr, nullptr, 0));
}

}  // namespace
