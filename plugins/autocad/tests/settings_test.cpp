// The application's settings under its registry key, on a clean profile and on later
// starts, with values of the wrong type or size.
#include <string.h>
#include "acadtest.h"
#include "settings.h"

namespace {

using namespace acadkvo;
using acadtest::HostTest;

// These tests put values straight into the registry under this key, run the module's loading code,
// and compare both the application state and what the registry then holds. The fixture creates the
// key but does not load, so each test can place its values first. Restart stands for a later start
// of AutoCAD: it renews the state and loads again from the same key. The last tests use the read
// and write calls directly, or release the command list.
const wchar_t kKey[] = L"Software\\Marovin\\AutoCAD261\\Velarion";

bool ReadDwordValue(const wchar_t* name, DWORD* value) {
    DWORD type = 0, size = sizeof *value;
    // Any type is let through and the type is checked afterwards, so a value stored as text makes
    // this false, as does one that is missing or larger than a DWORD.
    return RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_ANY, &type, value, &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
}

DWORD DwordValue(const wchar_t* name) {
    // A conspicuous start value, so a missing entry cannot pass for a stored 0.
    DWORD value = 0xDEADBEEF;
    EXPECT_TRUE(ReadDwordValue(name, &value)) << acadtest::Narrow(name);
    return value;
}

std::wstring StringValue(const wchar_t* name) {
    std::wstring text;
    EXPECT_TRUE(tvt::RegReadString(HKEY_CURRENT_USER, kKey, name, &text)) << acadtest::Narrow(name);
    return text;
}

// A failed ASSERT leaves only this helper, not the test that called it.
void PutDword(const wchar_t* name, DWORD value) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name, REG_DWORD, &value, sizeof value));
}

void PutString(const wchar_t* name, const std::wstring& text) {
    // The size is in bytes and counts the closing null: the four characters of +2.5 take 10 bytes.
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name, REG_SZ, text.c_str(),
                                             (DWORD)((text.size() + 1) * sizeof(wchar_t))));
}

// The fixture shares its name with the function acadkvo::Settings, so the tests have to call that
// one with its namespace.
class Settings : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        InitSettingsKey();
    }
    // A later start of AutoCAD: the state is new, the registry stays.
    void Restart() {
        // The state is reset first; the other way round would wipe out what was just loaded.
        acadtest::ResetApp();
        LoadSettings();
    }
};

TEST_F(Settings, TheModuleCreatesItsKeyWhenLoaded) {
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CURRENT_USER, kKey));
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key));
    DWORD values = 99;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    // The key is created empty. The defaults are written only when the settings are loaded.
    EXPECT_EQ(0u, values);
}

TEST_F(Settings, AFirstStartOnACleanProfileWritesEveryDefault) {
    LoadSettings();
    EXPECT_EQ(1u, DwordValue(L"AutoFire"));
    EXPECT_EQ(0u, DwordValue(L"AutoRegen"));
    EXPECT_EQ(0u, DwordValue(L"OrbitMode"));
    EXPECT_EQ(0u, DwordValue(L"OrbitUp"));
    EXPECT_EQ(1u, DwordValue(L"OnlyVolumeModel"));
    EXPECT_EQ(L"+100.000000", StringValue(L"OnlyVolumeModelParameter"));
    EXPECT_EQ(0u, DwordValue(L"UseAcadPanZoom"));
    EXPECT_EQ(34u, DwordValue(L"MDTDisableCommandsLength"));

    const AppState& app = App();
    EXPECT_EQ(1, app.autoFire);
    EXPECT_EQ(0, app.orbitMode);
    EXPECT_EQ(0, app.orbitUp);
    EXPECT_EQ(1, app.onlyVolumeModel);
    EXPECT_EQ(100.0, app.flatnessRatio);
    EXPECT_EQ(0, app.panZoom);
    EXPECT_STREQ(L"AMCATALOG|AMNEW|3DPOLY|AMDWGVIEW|", app.commandList.Text());
    // The text has 33 characters and the length counts the closing null as well. The buffer has
    // 256 to spare beyond the characters: 33 + 256 = 289.
    EXPECT_EQ(34, app.commandList.length);
    EXPECT_EQ(289u, app.commandList.buffer.size());
}

TEST_F(Settings, ASecondStartBeginsWithAnEmptyListWithRoomForTheStoredLength) {
    LoadSettings();
    Restart();
    EXPECT_STREQ(L"", App().commandList.Text());
    EXPECT_EQ(34, App().commandList.length);
    // This time the room comes from the stored length, null included: 34 + 256 = 290. The text
    // itself is not stored, only its length.
    EXPECT_EQ(290u, App().commandList.buffer.size());
    EXPECT_EQ(34u, DwordValue(L"MDTDisableCommandsLength"));
}

TEST_F(Settings, StoredValuesAreTakenButPanZoomAndOrbitUpAlwaysStartOff) {
    PutDword(L"AutoFire", 0);
    PutDword(L"OrbitMode", 1);
    PutDword(L"OnlyVolumeModel", 0);
    PutDword(L"UseAcadPanZoom", 1);
    PutDword(L"OrbitUp", 1);
    PutString(L"OnlyVolumeModelParameter", L"+2.5");
    LoadSettings();
    const AppState& app = App();
    EXPECT_EQ(0, app.autoFire);
    EXPECT_EQ(1, app.orbitMode);
    EXPECT_EQ(0, app.onlyVolumeModel);
    EXPECT_EQ(0, app.panZoom);
    EXPECT_EQ(0, app.orbitUp);
    EXPECT_EQ(2.5, app.flatnessRatio);
    EXPECT_EQ(1u, DwordValue(L"UseAcadPanZoom"));   // read, not rewritten
    EXPECT_EQ(0u, DwordValue(L"OrbitUp"));          // written at every start
    EXPECT_EQ(L"+2.5", StringValue(L"OnlyVolumeModelParameter"));
}

TEST_F(Settings, AValueOfTheWrongTypeCountsAsMissingAndIsReplaced) {
    PutDword(L"OnlyVolumeModelParameter", 7);
    // The text says 0 while the default is 1, so a reader that converted it would be found out.
    PutString(L"AutoFire", L"0");
    LoadSettings();
    EXPECT_EQ(100.0, App().flatnessRatio);
    EXPECT_EQ(L"+100.000000", StringValue(L"OnlyVolumeModelParameter"));
    EXPECT_EQ(1, App().autoFire);
    EXPECT_EQ(1u, DwordValue(L"AutoFire"));
}

// The limit itself is accepted: 65535 + 256 = 65791. One more brings back the default list and
// overwrites the stored length, whereas 0 is valid and gives an empty list with 256 to spare.
TEST_F(Settings, AStoredListLengthAbove65535CountsAsMissing) {
    struct Case {
        DWORD stored;
        const wchar_t* text;
        int length;
        size_t room;
        DWORD written;
    } cases[] = {
        {65535, L"", 65535, 65791, 65535},
        {65536, L"AMCATALOG|AMNEW|3DPOLY|AMDWGVIEW|", 34, 289, 34},
        {0xFFFFFFFF, L"AMCATALOG|AMNEW|3DPOLY|AMDWGVIEW|", 34, 289, 34},
        {0, L"", 0, 256, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PutDword(L"MDTDisableCommandsLength", c.stored);
        Restart();
        EXPECT_STREQ(c.text, App().commandList.Text());
        EXPECT_EQ(c.length, App().commandList.length);
        EXPECT_EQ(c.room, App().commandList.buffer.size());
        EXPECT_EQ(c.written, DwordValue(L"MDTDisableCommandsLength"));
    }
}

TEST_F(Settings, TextIsCutToTheCallersBufferAndALongFlatnessTextStillReads) {
    const std::wstring longText = L"+2.5" + std::wstring(600, L'0');
    PutString(L"OnlyVolumeModelParameter", longText);
    double value = 0;
    EXPECT_EQ(1, acadkvo::Settings().ReadDouble(L"OnlyVolumeModelParameter", &value));
    EXPECT_EQ(2.5, value);

    wchar_t buffer[12];
    wmemset(buffer, L'#', 12);
    // A size of 8 leaves room for seven characters and the null. The mark at index 8 shows that
    // nothing is written past the size given.
    EXPECT_EQ(1, acadkvo::Settings().ReadString(L"OnlyVolumeModelParameter", buffer, 8));
    EXPECT_STREQ(L"+2.5000", buffer);
    EXPECT_EQ(L'#', buffer[8]);

    PutString(L"Short", L"abc");
    EXPECT_EQ(1, acadkvo::Settings().ReadString(L"Short", buffer, 12));
    EXPECT_STREQ(L"abc", buffer);
    EXPECT_EQ(0, acadkvo::Settings().ReadString(L"Missing", buffer, 12));
    // A missing value leaves the caller's buffer as it was, here with the text of the read before.
    EXPECT_STREQ(L"abc", buffer);
}

TEST_F(Settings, DoublesAreWrittenWithTheirSign) {
    EXPECT_EQ(1, acadkvo::Settings().WriteDouble(L"D", 2.5));
    EXPECT_EQ(L"+2.500000", StringValue(L"D"));
    EXPECT_EQ(1, acadkvo::Settings().WriteDouble(L"D", -0.25));
    EXPECT_EQ(L"-0.250000", StringValue(L"D"));
    // In this notation 1e300 has 301 digits before the point, so the stored text is far longer
    // than what is read back.
    EXPECT_EQ(1, acadkvo::Settings().WriteDouble(L"D", 1e300));
    double back = 0;
    EXPECT_EQ(1, acadkvo::Settings().ReadDouble(L"D", &back));   // cut to 63 characters
    EXPECT_GT(back, 1e61);
}

TEST_F(Settings, ShutdownReleasesTheList) {
    // Loaded first, so there is a buffer to release.
    LoadSettings();
    FreeCommandList();
    EXPECT_TRUE(App().commandList.buffer.empty());
    EXPECT_EQ(0, App().commandList.length);
}

}  // namespace
