// The device list: numbering of new device keys, reading them back in both forms,
// and port values longer than the callers' port field.
#include "settings_fixture.h"
#include <cstring>
#include <cwchar>

namespace {

// Checks the device list by writing through the exports and reading the registry, or the other way
// round. Each device is a subkey "Device n" with port, string and type, while NumDevices stands in
// the parent key. The first test fills chosen subkeys to see which number a new device gets; the
// later ones cover refused arguments, partly filled devices and texts that exceed the caller's
// buffers. Put and Machine, from the fixture, reach the registry without the library's getters and
// setters.
TEST_F(Settings, AddDeviceNumbersTheFirstFreeKey) {
    struct Case { const char* what; std::vector<int> present; int32_t expected; };
    const Case cases[] = {
        {"empty key", {}, 1},
        {"keys 1 and 3", {1, 3}, 2},
        {"keys 1 to 3", {1, 2, 3}, 4},
        {"all four", {1, 2, 3, 4}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one sandbox, so the keys left by the previous case have to go first.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, HVT_SETTINGS_KEY);
        for (int n : c.present) Put(HKEY_LOCAL_MACHINE, L"Comm Port", L"COM9:", L"Device " + std::to_wstring(n));
        // The count of 9 fits none of the cases. It shows that the new number comes from the
        // device keys and that a successful add replaces the stored count: with keys 1 and 3
        // present, it becomes 2.
        if (!c.present.empty()) Put(HKEY_LOCAL_MACHINE, L"NumDevices", L"9");
        EXPECT_EQ(c.expected, OvInitAddDevice(L"USB", L"Tactimo Plus", 15));
        if (c.expected < 0) {
            EXPECT_EQ(L"9", Machine(L"NumDevices"));  // nothing written
            continue;
        }
        std::wstring key = L"Device " + std::to_wstring(c.expected);
        EXPECT_EQ(std::to_wstring(c.expected), Machine(L"NumDevices"));
        EXPECT_EQ(c.expected, OvInitGetNumDevices());
        EXPECT_EQ(L"USB", Machine(L"Comm Port", key));
        EXPECT_EQ(L"Tactimo Plus", Machine(L"Device String", key));
        EXPECT_EQ(L"15", Machine(L"Device Type", key));
    }
}

TEST_F(Settings, AddAndSetDeviceCheckTheirArguments) {
    EXPECT_EQ(4, OvInitAddDevice(nullptr, L"x", 1));
    EXPECT_EQ(4, OvInitAddDevice(L"", L"x", 1));
    EXPECT_EQ(4, OvInitAddDevice(L"USB", nullptr, 1));
    EXPECT_EQ(4u, OvInitSetDevInfo(0, L"USB", L"x", 1));
    EXPECT_EQ(4u, OvInitSetDevInfo(1, L"", L"x", 1));
    // The refused calls left no count behind, and a missing count reads as 0.
    EXPECT_EQ(0, OvInitGetNumDevices());
    ASSERT_EQ(0u, OvInitSetDevInfo(3, L"COM2:", L"Serial Draftel", 20));
    EXPECT_EQ(L"COM2:", Machine(L"Comm Port", L"Device 3"));
    EXPECT_EQ(L"<missing>", Machine(L"NumDevices"));  // not touched
}

TEST_F(Settings, DeviceInfoInBothForms) {
    ASSERT_EQ(0u, OvInitSetDevInfo(1, L"COM4:", L"Tactimo Classic", 14));
    wchar_t port[512], text[64];
    // No stored type is -5, so a getter that failed to write the type would show.
    int32_t type = -5;
    ASSERT_EQ(0u, OvInitGetDevInfoW(1, port, text, 64, &type));
    EXPECT_STREQ(L"COM4:", port);
    EXPECT_STREQ(L"Tactimo Classic", text);
    EXPECT_EQ(14, type);
    char nport[512], ntext[64];
    type = -5;
    ASSERT_EQ(0u, OvInitGetDevInfo(1, nport, ntext, 64, &type));
    EXPECT_STREQ("COM4:", nport);
    EXPECT_STREQ("Tactimo Classic", ntext);
    EXPECT_EQ(14, type);

    // Device key 2 without a type: port and string are filled, the type is 0.
    Put(HKEY_LOCAL_MACHINE, L"Comm Port", L"USB", L"Device 2");
    Put(HKEY_LOCAL_MACHINE, L"Device String", L"Helmora", L"Device 2");
    type = -5;
    // The result is 1 because the type is missing, yet the parts that were found are still
    // delivered.
    EXPECT_EQ(1u, OvInitGetDevInfoW(2, port, text, 64, &type));
    EXPECT_STREQ(L"USB", port);
    EXPECT_STREQ(L"Helmora", text);
    EXPECT_EQ(0, type);

    // No key at all: the string reads "Unknown" and the type 0.
    EXPECT_EQ(1u, OvInitGetDevInfoW(4, port, text, 64, &type));
    // The buffer held "Helmora" from the call before, so this proves that the default text was
    // written.
    EXPECT_STREQ(L"Unknown", text);
    EXPECT_EQ(0, type);
    // Device numbers start at 1, so 0 is a bad argument and not a missing device.
    EXPECT_EQ(4u, OvInitGetDevInfoW(0, port, text, 64, &type));
    EXPECT_EQ(4u, OvInitGetDevInfo(1, nport, ntext, 64, nullptr));
}

TEST_F(Settings, LongPortValuesNeverOverrunThePortField) {
    Put(HKEY_LOCAL_MACHINE, L"Comm Port", std::wstring(400, L'P'), L"Device 1");
    Put(HKEY_LOCAL_MACHINE, L"Device String", std::wstring(100, L'S'), L"Device 1");
    Put(HKEY_LOCAL_MACHINE, L"Device Type", L"21", L"Device 1");
    // The getter is given no length for the port and has to keep to HVT_COMM_PORT_CHARS by itself.
    // The guard follows the port directly, so one character too many would change a '#'.
    struct { wchar_t port[HVT_COMM_PORT_CHARS]; wchar_t guard[8]; } w;
    wmemset(w.guard, L'#', 8);
    wchar_t text[16];
    int32_t type = 0;
    ASSERT_EQ(0u, OvInitGetDevInfoW(1, w.port, text, 16, &type));
    EXPECT_EQ(std::wstring(HVT_COMM_PORT_CHARS - 1, L'P'), std::wstring(w.port));
    // The device string has a length argument: 16 leaves room for 15 of the 100 characters and the
    // terminator.
    EXPECT_EQ(std::wstring(15, L'S'), std::wstring(text));
    EXPECT_EQ(std::wstring(8, L'#'), std::wstring(w.guard, 8));

    struct { char port[HVT_COMM_PORT_CHARS]; char guard[8]; } n;
    memset(n.guard, '#', 8);
    char ntext[16];
    // The 8-bit form has to keep to the same limit, counted in char.
    ASSERT_EQ(0u, OvInitGetDevInfo(1, n.port, ntext, 16, &type));
    EXPECT_EQ(std::string(HVT_COMM_PORT_CHARS - 1, 'P'), std::string(n.port));
    EXPECT_EQ(std::string(8, '#'), std::string(n.guard, 8));
}

}  // namespace
