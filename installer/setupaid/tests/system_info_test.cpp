// The 64-bit test and the Program Files folder.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "setupaid.h"

namespace {

const char kKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// Reads the expected folder independently of the function under test. KEY_WOW64_64KEY makes a
// 32-bit build look at the 64-bit view of the registry too. An empty result means that the key or
// the value could not be read.
std::string ProgramFilesFromRegistry() {
    char value[MAX_PATH + 1] = {};
    // One byte less than the array is offered, so a value stored without a terminator still ends
    // at the zeroed last byte.
    DWORD size = MAX_PATH;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) return "";
    RegQueryValueExA(key, "ProgramFilesDir", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return value;
}

TEST(Wow64, AgreesWithTheSystem) {
    BOOL wow64 = TRUE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    // IsWow64Process may set any nonzero value for true, so it is reduced to 1 or 0 before the
    // comparison.
    EXPECT_EQ(wow64 ? 1 : 0, IsWow64());
#ifdef _WIN64
    EXPECT_EQ(0, IsWow64());  // a 64-bit process
#else
    EXPECT_EQ(1, IsWow64());  // a 32-bit process in the tests' 64-bit prefix
#endif
}

TEST(ProgramFiles, CopiesTheFolderWhenTheBufferHoldsIt) {
    const std::string expected = ProgramFilesFromRegistry();
    ASSERT_FALSE(expected.empty());
    // The size counts the terminator: "C:\Program Files" has 16 characters and needs 17.
    const int exact = static_cast<int>(expected.size() + 1);

    std::string buf(exact, 'x');
    EXPECT_EQ(SETUPAID_PF_OK, GetProgramFilesDir(&buf[0], exact));
    EXPECT_STREQ(expected.c_str(), buf.c_str());

    // The filler shows whether a refused call touched the buffer; one character short must leave
    // every 'x' in place.
    std::string shorter(exact, 'x');
    EXPECT_EQ(SETUPAID_PF_TOO_SMALL, GetProgramFilesDir(&shorter[0], exact - 1));
    EXPECT_EQ(std::string(exact, 'x'), shorter);  // nothing written

    char big[MAX_PATH] = {};
    EXPECT_EQ(SETUPAID_PF_OK, GetProgramFilesDir(big, sizeof big));
    EXPECT_STREQ(expected.c_str(), big);
}

TEST(ProgramFiles, RejectsAMissingBuffer) {
    char one[1] = {'x'};
    EXPECT_EQ(SETUPAID_PF_BAD_BUFFER, GetProgramFilesDir(nullptr, 10));
    EXPECT_EQ(SETUPAID_PF_BAD_BUFFER, GetProgramFilesDir(one, 0));
    EXPECT_EQ(SETUPAID_PF_BAD_BUFFER, GetProgramFilesDir(one, -5));
    // A size of 1 is a valid buffer, merely too small for a folder name, so it gets a different
    // answer from the sizes 0 and -5 above.
    EXPECT_EQ(SETUPAID_PF_TOO_SMALL, GetProgramFilesDir(one, 1));
}

// The value as the system stores it is rewritten for a moment (in the test prefix only)
// and then put back exactly as it was.
class StoredValue : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0,
                                               KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, &key_));
        DWORD size = sizeof saved_;
        // Type and raw bytes are saved through the wide function, so no code page conversion can
        // change the text on its way out and back.
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key_, L"ProgramFilesDir", nullptr, &savedType_, saved_, &size));
        savedSize_ = size;
    }
    void TearDown() override {
        // Without an open key nothing was changed, so there is nothing to put back.
        if (!key_) return;
        RegSetValueExW(key_, L"ProgramFilesDir", 0, savedType_, saved_, savedSize_);
        RegCloseKey(key_);
    }
    // The byte count is passed on as given, so the caller decides whether the terminator is
    // included.
    void Store(const void* data, DWORD bytes) {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key_, "ProgramFilesDir", 0, REG_SZ,
                                                static_cast<const BYTE*>(data), bytes));
    }
    HKEY key_ = nullptr;
    BYTE saved_[2 * MAX_PATH + 2] = {};
    DWORD savedType_ = 0;
    DWORD savedSize_ = 0;
};

TEST_F(StoredValue, AValueWithoutTerminatorIsTerminatedBeforeItIsCopied) {
    const char folder[] = "D:\\Programs";
    Store(folder, static_cast<DWORD>(strlen(folder)));  // no terminator stored
    // The folder has 11 characters and this buffer 12: a size of 11 is refused, and 12 is just
    // enough.
    char buf[sizeof folder];
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(SETUPAID_PF_TOO_SMALL, GetProgramFilesDir(buf, static_cast<int>(strlen(folder))));
    EXPECT_EQ(SETUPAID_PF_OK, GetProgramFilesDir(buf, sizeof buf));
    EXPECT_STREQ(folder, buf);
}

TEST_F(StoredValue, AValueTooLongForTheReadIsNotRead) {
    // That makes 303 characters, more than MAX_PATH (260). The 1024-byte buffer below could hold
    // them, so the failure comes from the function's own read and not from the caller's size.
    std::string longFolder = "C:\\" + std::string(300, 'p');
    Store(longFolder.c_str(), static_cast<DWORD>(longFolder.size() + 1));
    char buf[1024] = {};
    EXPECT_EQ(SETUPAID_PF_NO_VALUE, GetProgramFilesDir(buf, sizeof buf));
    // A missing value gives the same answer as one that is too long. TearDown creates the value
    // again, since RegSetValueExW also works when it does not exist.
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueA(key_, "ProgramFilesDir"));
    EXPECT_EQ(SETUPAID_PF_NO_VALUE, GetProgramFilesDir(buf, sizeof buf));
}

}  // namespace
