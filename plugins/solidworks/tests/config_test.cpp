// The button configurations in the registry (sandbox): first start, rebuild after a
// damaged configuration, stepping, new, delete and select, and the default sets.
#include <gtest/gtest.h>
#include "commands.h"
#include "regkey.h"
#include "tvtest.h"

namespace {

using vlnsw::ButtonRecord;
using vlnsw::CCommands;
using vlnsw::CRegKeyHandle;
using vlnsw::DocTypeKey;

// These tests let CCommands write configurations under HKEY_CURRENT_USER and compare the registry
// with the tables in memory. A configuration is a numbered subkey of its document type's key; the
// type's key itself holds the format number as its default value and the current configuration by
// name. OnDeviceType comes first in every test, since it loads the stored tree or builds a new
// one. A second CCommands over the same sandbox plays the part of the next start.
std::wstring ConfigKey(int type, int number) { return std::wstring(DocTypeKey(type)) + L"\\" + std::to_wstring(number); }

class Configurations : public ::testing::Test {
protected:
    // A started catalog for a device type, with a tree of configurations 0 and 1.
    void Start(int deviceType) {
        commands_.reset(new CCommands(nullptr));
        commands_->OnDeviceType(deviceType);
    }
    // Writes the key by hand with just its number and title and no button values, which is enough
    // for stepping, numbering and deleting.
    void AddConfiguration(int type, int number) {
        CRegKeyHandle key;
        ASSERT_TRUE(key.Create(nullptr, HKEY_CURRENT_USER, ConfigKey(type, number).c_str(), nullptr));
        key.SetDword(nullptr, static_cast<DWORD>(number));
        key.SetString(L"Title", L"extra");
    }
    // Changes the stored number without telling the catalog. The type's key is opened, not
    // created, so Start has to come first.
    void SetCurrent(int type, DWORD number) {
        CRegKeyHandle key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, DocTypeKey(type)));
        key.SetDword(L"CurrentConfiguration", number);
    }
    tvt::RegistrySandbox sandbox_;
    std::unique_ptr<CCommands> commands_;
};

TEST_F(Configurations, FirstStartMakesConfigurationsZeroAndOneWithZeroCurrent) {
    Start(5);
    // Indexed by document type, which starts at 1. The trailing space is part of the title:
    // "SolidWorks Part " and 0 give "SolidWorks Part 0".
    const wchar_t* bases[4] = {nullptr, L"SolidWorks Part ", L"SolidWorks Assembly ", L"SolidWorks Drawing "};
    for (int type = 1; type <= 3; ++type) {
        EXPECT_EQ(0, commands_->GetCurrentConfiguration(type));
        EXPECT_EQ(std::wstring(bases[type]) + L"0", commands_->GetTitle(type));
        for (int number = 0; number <= 1; ++number) {
            std::wstring title;
            EXPECT_TRUE(tvt::RegReadString(HKEY_CURRENT_USER, ConfigKey(type, number), L"Title", &title));
            EXPECT_EQ(std::wstring(bases[type]) + std::to_wstring(number), title);
        }
        CRegKeyHandle key;
        DWORD format = 0;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, DocTypeKey(type)));
        EXPECT_TRUE(key.QueryDword(nullptr, &format));
        EXPECT_EQ(8u, format);
    }
    // A second catalog loads what the first stored, the same records.
    CCommands again(nullptr);
    again.OnDeviceType(5);
    for (int type = 1; type <= 3; ++type)
        for (int b = 1; b <= vlnsw::kButtons; ++b) EXPECT_EQ(commands_->Table(type)[b].text, again.Table(type)[b].text);
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CURRENT_USER, ConfigKey(1, 1)));
}

TEST_F(Configurations, AMissingButtonIdRebuildsTheWholeTreeAtTheNextDeviceType) {
    Start(5);
    // A marker under another document type than the damaged one: its disappearance shows that the
    // whole tree was rebuilt, not just type 1.
    AddConfiguration(3, 4);
    {
        CRegKeyHandle key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, ConfigKey(1, 0).c_str()));
        // Success also shows that an id is stored for a button whose id is 0, so a missing value
        // can count as damage.
        ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueW(key.Get(), L"Button07.ID"));
    }
    CCommands again(nullptr);
    again.OnDeviceType(5);
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, ConfigKey(3, 4)));
    // Starts at a value the rebuild does not write, so the 0 below must come from the registry.
    DWORD id = 99;
    CRegKeyHandle key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, ConfigKey(1, 0).c_str()));
    EXPECT_TRUE(key.QueryDword(L"Button07.ID", &id));
    EXPECT_EQ(0u, id);
}

TEST_F(Configurations, NextAndPreviousWrapOverTheNumbers) {
    Start(5);
    // The numbers are now 0, 1 and 3. The gap at 2 has to be stepped over: 1 leads to 3, and 3
    // wraps to 0.
    AddConfiguration(1, 3);
    struct Case {
        DWORD current;
        int next, previous;
    };
    const Case cases[] = {{3, 0, 1}, {0, 1, 3}, {1, 3, 0}};
    for (const Case& c : cases) {
        SetCurrent(1, c.current);
        // The call only works out the number and leaves the current one alone: from 3 it gives 0,
        // and the previous one is then still counted from 3, giving 1. Counted from 0 it would be
        // 3.
        EXPECT_EQ(c.next, commands_->NextConfiguration(1)) << c.current;
        EXPECT_EQ(c.previous, commands_->PreviousConfiguration(1)) << c.current;
    }
    // An unknown document type gives 0.
    EXPECT_EQ(0, commands_->NextConfiguration(7));
}

TEST_F(Configurations, DeleteRefusesZeroAndOne) {
    Start(5);
    AddConfiguration(2, 2);
    EXPECT_FALSE(commands_->DeleteConfiguration(2, 0));
    EXPECT_FALSE(commands_->DeleteConfiguration(2, 1));
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CURRENT_USER, ConfigKey(2, 1)));
    EXPECT_TRUE(commands_->DeleteConfiguration(2, 2));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, ConfigKey(2, 2)));
}

TEST_F(Configurations, NewTakesTheLargestNumberPlusOneAndBecomesCurrent) {
    Start(5);
    // With 0, 1 and 5 present the new number is 6; the free numbers from 2 to 4 are not used.
    AddConfiguration(3, 5);
    std::wstring title;
    EXPECT_EQ(6, commands_->NewConfiguration(3, &title));
    EXPECT_EQ(L"SolidWorks Drawing 6", title);
    EXPECT_EQ(6, commands_->GetCurrentConfiguration(3));
    EXPECT_EQ(L"SolidWorks Drawing 6", commands_->GetTitle(3));
    // Common defaults only, stored.
    std::wstring text;
    EXPECT_TRUE(tvt::RegReadString(HKEY_CURRENT_USER, ConfigKey(3, 6), L"Button16", &text));
    EXPECT_EQ(L"Steerline\nShow Mapping Panel", text);
    // The value exists but is empty, which differs from a missing value.
    EXPECT_TRUE(tvt::RegReadString(HKEY_CURRENT_USER, ConfigKey(3, 6), L"Button01", &text));
    EXPECT_EQ(L"", text);
    int number = -1;
    // There is no document type 4, and 0 is returned since a new configuration never gets that
    // number.
    EXPECT_EQ(0, commands_->NewConfiguration(4, &title));
    EXPECT_FALSE(commands_->EnumConfiguration(4, 0, &number, &title));
}

TEST_F(Configurations, SelectingANumberWithoutKeyLeavesTheTableEmpty) {
    Start(5);
    // The call fails, but not without effect: the table is emptied, so the buttons of the former
    // configuration do not go on working.
    EXPECT_FALSE(commands_->SelectConfiguration(1, 9));
    for (int b = 1; b <= vlnsw::kButtons; ++b) {
        EXPECT_EQ(L"", commands_->Table(1)[b].text) << b;
        EXPECT_EQ(0, commands_->Table(1)[b].kind) << b;
    }
    // Button 16 has a common default in stored configurations, so a result of 0 shows that the
    // emptied table is what a press uses.
    EXPECT_EQ(0, commands_->ExecuteButton(1, 16));
    EXPECT_TRUE(commands_->SelectConfiguration(1, 1));
    EXPECT_EQ(L"Steerline\nSets Center Point", commands_->Table(1)[4].text);
}

TEST_F(Configurations, DefaultSetsPerDeviceType) {
    Start(29);
    const ButtonRecord* part = commands_->Table(1);
    const ButtonRecord* drawing = commands_->Table(3);
    EXPECT_EQ(32771u, part[1].id);
    EXPECT_EQ(L"", part[1].text);
    EXPECT_EQ(32848u, drawing[5].id);
    EXPECT_EQ(94u, part[6].code);
    // Part and drawing have sets of their own: button 7 has an id in the part and none in the
    // drawing.
    EXPECT_EQ(33581u, part[7].id);
    EXPECT_EQ(0u, drawing[7].id);
    EXPECT_EQ(62u, drawing[12].code);
    EXPECT_EQ(L"", drawing[20].text);
    EXPECT_EQ(L"Menu\nSteerline\\Rotation", part[20].text);

    commands_->ClearTable(1);
    commands_.reset(new CCommands(nullptr));
    commands_->OnDeviceType(14);  // the stored tree of type 29 loads as it is
    // Needed because giving another device type does not replace a stored tree; the defaults of
    // type 14 reach the table only through this call.
    commands_->ApplyDefaults(1, 0);
    EXPECT_EQ(34100u, commands_->Table(1)[8].id);
    EXPECT_EQ(0u, commands_->Table(1)[12].id);
    EXPECT_EQ(L"Steerline\nShow Mapping Panel", commands_->Table(1)[1].text);
    EXPECT_EQ(0u, commands_->Table(1)[11].code);
    commands_.reset(new CCommands(nullptr));
    // Types 13 and 14 put the same command on different buttons: 34100 is on button 8 for 14 and
    // on button 12 for 13, and each test also looks at the other button to rule out a mix-up.
    commands_->OnDeviceType(13);
    commands_->ApplyDefaults(2, 0);
    EXPECT_EQ(34100u, commands_->Table(2)[12].id);
    EXPECT_EQ(L"", commands_->Table(2)[8].text);
    commands_->ApplyDefaults(3, 1);
    EXPECT_EQ(37425u, commands_->Table(3)[4].id);
    EXPECT_EQ(L"Steerline\nShow Mapping Panel", commands_->Table(3)[16].text);
}

}  // namespace
