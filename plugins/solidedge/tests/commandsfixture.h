// A CCommands with a recording owner, in a registry sandbox, against the fake Solid
// Edge as the process-wide host application; helpers that read the settings tree.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "commands.h"
#include "commandsowner.h"
#include "fakesolidedge.h"
#include "processwide.h"
#include "stahost.h"
#include "tvtest.h"
#include "uirecorder.h"

// Records what the button assignments ask of the main add-in object.
class RecordingCommandsOwner : public CCommandsOwner {
public:
    // Each override appends one line of plain text, with the button first and wide text turned
    // into UTF-8, so a test can compare calls and their order as strings.
    int SendButtonName(int button, const std::wstring& text) override {
        calls.push_back("name " + std::to_string(button) + " " + comkit::Utf8(text));
        return 1;
    }
    int SendButtonAssignment(int button, int function) override {
        calls.push_back("function " + std::to_string(button) + " " + std::to_string(function));
        return 1;
    }
    int RefreshDriverLabels() override {
        calls.push_back("refresh");
        return 1;
    }
    void ShowMapping() override { calls.push_back("mapping"); }
    int FitView() override {
        calls.push_back("fit");
        return 1;
    }
    void NextConfiguration() override { calls.push_back("next"); }
    void RunDeviceCommand(int command) override { calls.push_back("device " + std::to_string(command)); }
    double HostVersionNumber() const override { return version; }

    // The swap hands over the log and leaves it empty, so each check sees just the calls made
    // since the previous Take.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    std::vector<std::string> calls;
    // HostVersionNumber answers this value at the time of the call, so a test can change it
    // between two calls on the same owner.
    double version = 14.0;
};

class CommandsFixture : public ::testing::Test {
protected:
    // The body runs after all members are built, so the fake is complete when it becomes the
    // process-wide host. The destructor body runs before the members go, so the global is cleared
    // while the fake still exists.
    CommandsFixture() { SetHostApplication(host.Application()); }
    ~CommandsFixture() override { SetHostApplication(nullptr); }

    // A negative configuration names the key of the type itself; with configuration 2 the result
    // is the root key, the type and "\2".
    static std::wstring Key(const std::wstring& type, int configuration = -1) {
        std::wstring key = std::wstring(CCommands::kRootKey) + L"\\" + type;
        return configuration < 0 ? key : key + L"\\" + std::to_wstring(configuration);
    }
    // A REG_DWORD value, or -1 when it is missing.
    static long long Dword(const std::wstring& key, const wchar_t* name) {
        // The wide return type keeps -1 apart from stored data: a stored 0xFFFFFFFF comes back as
        // 4294967295. A missing key, a missing value and a value of another type all give -1.
        HKEY k;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return -1;
        DWORD value = 0, size = sizeof value, type = 0;
        // The size goes in as four bytes, so longer data fails with an error and also ends as -1.
        LONG r = RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(k);
        return r == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long long>(value) : -1;
    }
    static std::string Text(const std::wstring& key, const std::wstring& name) {
        std::wstring text;
        return tvt::RegReadString(HKEY_CURRENT_USER, key, name, &text) ? comkit::Utf8(text) : "<missing>";
    }
    // The key must exist already, as it is opened and not created. A failing ASSERT leaves only
    // this helper; the calling test runs on, marked as failed.
    static void SetDword(const std::wstring& key, const wchar_t* name, DWORD value) {
        HKEY k;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &k));
        RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(k);
    }
    // The value must be there: deleting a missing one fails the test instead of passing unnoticed.
    static void DeleteValue(const std::wstring& key, const wchar_t* name) {
        HKEY k;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &k));
        ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueW(k, name));
        RegCloseKey(k);
    }
    // One button as the catalogue shows it: "group|display|kind|cmdId|function".
    std::string Button(int type, int button) const {
        // The outputs start empty and zero, so a button for which GetButton writes nothing reads
        // "||0|0|0".
        std::wstring group, display;
        int kind = 0, cmdId = 0, function = 0;
        commands.GetButton(type, button, &group, &display, &kind, &cmdId, &function);
        return comkit::Utf8(group) + "|" + comkit::Utf8(display) + "|" + std::to_string(kind) + "|" + std::to_string(cmdId) +
               "|" + std::to_string(function);
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse: the apartment and the registry sandbox enclose everything else, the recorder needs
    // the log of the host, and CCommands needs the owner.
    comhost::Apartment apartment;
    tvt::RegistrySandbox sandbox;
    FakeSolidEdge host;
    uirecord::UiRecorder ui{&host.Log()};
    RecordingCommandsOwner owner;
    CCommands commands{&owner};
};
