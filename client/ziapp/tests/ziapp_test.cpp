// The shim in a test program of its own folder: without the client library (also when the
// current directory holds one), with a library that lacks a name, and with a recording
// library beside the program. The tests run in order: the shim's state is process-wide.
#include <gtest/gtest.h>
#include <string>
#include "tvtest.h"
#include "ziapp.h"

namespace {

std::wstring Own(const wchar_t* file) { return tvt::ModuleDir() + L"\\" + file; }
// The recording libraries lie in the tests folder, one up from this program's own.
std::wstring FakeDir() {
    std::wstring d = tvt::ModuleDir();
    // Swaps the last folder of the path: a program in C:\\t\\ziapp gives C:\\t\\ziappfake.
    return d.substr(0, d.find_last_of(L'\\')) + L"\\ziappfake";
}

std::wstring g_log;

// The recording library's calls since the last look.
std::string Calls() {
    std::string text = tvt::ReadFileBytes(g_log);
    // Deleting the log makes each look start empty, so a comparison covers only the calls made
    // since the previous one.
    DeleteFileW(g_log.c_str());
    return text;
}

// Holds for every later call, ZiInitialize included, until changed: the recording library reads
// both variables anew each time.
void Next(int result, int error) {
    SetEnvironmentVariableA("TV_FAKEZI_RESULT", std::to_string(result).c_str());
    SetEnvironmentVariableA("TV_FAKEZI_ERROR", std::to_string(error).c_str());
}

// GetModuleHandleW neither loads the library nor adds a reference, so asking does not disturb the
// state under test.
bool LibraryLoaded() { return GetModuleHandleW(L"ziappdll.dll") != nullptr; }

void Install(const wchar_t* source) {
    // Windows does not delete a loaded DLL, so the shim must have released the library before
    // another is installed. With a null source this removal is all that happens.
    DeleteFileW(Own(L"ziappdll.dll").c_str());
    if (source) {
        ASSERT_TRUE(CopyFileW(source, Own(L"ziappdll.dll").c_str(), FALSE));
    }
}

class Shim : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_log = tvt::ScratchDir(L"ziapp_calls") + L"\\calls.txt";
        SetEnvironmentVariableW(L"TV_FAKEZI_LOG", g_log.c_str());
        Install(nullptr);
    }
    static void TearDownTestSuite() {
        // Unloads the library first, as its file could not be removed otherwise.
        ZiTerminate();
        SetCurrentDirectoryW(tvt::ModuleDir().c_str());
        Install(nullptr);
    }
};

// Below 0x10000, so the recording library logs it as "5" and not as "p"; the expected texts rely
// on that.
const ZiHandle kH = (ZiHandle)(intptr_t)5;

TEST_F(Shim, WithoutTheLibraryEveryCallFails) {
    // A library in the current directory is never taken.
    ASSERT_TRUE(SetCurrentDirectoryW(FakeDir().c_str()));
    EXPECT_EQ(16, ZiInitialize());
    // ZiInitialize reports the failure only by its result; ZiOpen below, which can only return
    // null, also sets HvtErrorVal.
    EXPECT_EQ(0, HvtErrorVal);
    EXPECT_FALSE(LibraryLoaded());

    EXPECT_EQ(nullptr, ZiOpen("Test", -1, nullptr, 1, nullptr));
    EXPECT_EQ(16, HvtErrorVal);
    // The 5 is a marker that tells calls which set HvtErrorVal from those which leave it:
    // ZiButtonPressed overwrites it with 16, while ZiGetEvent returns the 16 and the 5 stays.
    HvtErrorVal = 5;
    EXPECT_EQ(-1, ZiButtonPressed(nullptr));
    EXPECT_EQ(16, HvtErrorVal);
    HvtErrorVal = 5;
    EXPECT_EQ(16, ZiGetEvent(kH, 0, nullptr, nullptr));
    EXPECT_EQ(5, HvtErrorVal);
    // The failure value depends on the call: -1 here and for the button tests, 0 for ZiDispatch
    // and the event test, null for pointers, 16 where an error code is returned.
    EXPECT_EQ(-1, ZiGetNumDevices());
    EXPECT_EQ(-1, ZiButtonReleased(nullptr));
    EXPECT_EQ(0, ZiDispatch(kH, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, ZiIsHovantaEvent(nullptr, nullptr));
    EXPECT_EQ(nullptr, HvtErrorString(0));
    EXPECT_EQ(nullptr, ZiGetCompanyIcon());
    char path[8];
    int32_t length = 8;
    EXPECT_EQ(16, ZiGetCompanyLogoFileName(path, &length));
    EXPECT_EQ(16, ZiEnsureLoaded(nullptr, 0));
    // Without the library even a call with a bad argument reports the missing library.
    EXPECT_EQ(16, ZiSyncSetFilter(kH, 0, 9));
    ZiOpenWinInit(nullptr, nullptr);
    ZiGetEventWinInit(nullptr, 0, 0, 0);
    HvtErrorVal = 5;
    ZiTerminate();
    // ZiTerminate's failure is looked for in HvtErrorVal, which the marker shows was really
    // written.
    EXPECT_EQ(16, HvtErrorVal);
    EXPECT_FALSE(LibraryLoaded());
    SetCurrentDirectoryW(tvt::ModuleDir().c_str());
}

TEST_F(Shim, ALibraryThatLacksOneNameCountsAsMissing) {
    Install((FakeDir() + L"\\partial\\ziappdll.dll").c_str());
    EXPECT_EQ(16, ZiInitialize());
    EXPECT_EQ(16, ZiRezero(kH));   // its own entry point exists
    // An empty log: the library was turned down before any entry point ran, ZiInitialize included.
    EXPECT_EQ("", Calls());
    EXPECT_FALSE(LibraryLoaded());   // released, so that a later installation is found
}

TEST_F(Shim, ALibraryInstalledLaterIsFoundAndTheFirstCallInitialisesIt) {
    Install((FakeDir() + L"\\ziappdll.dll").c_str());
    Next(7, 9);
    ZiEventData data = {};
    // The implicit ZiInitialize also returns 7 here, yet ZiGetEvent is still forwarded: a nonzero
    // result of the initialisation does not stop the call.
    EXPECT_EQ(7, ZiGetEvent(kH, 0, &data, nullptr));
    EXPECT_EQ(9, HvtErrorVal);
    EXPECT_EQ("ZiInitialize();ZiGetEvent(5,0,p,null);", Calls());
    EXPECT_TRUE(LibraryLoaded());
    // ZiInitialize is forwarded every time.
    EXPECT_EQ(7, ZiInitialize());
    EXPECT_EQ("ZiInitialize();", Calls());
}

TEST_F(Shim, ForwardsArgumentsAndResultsAndCopiesTheErrorValue) {
    Next(3, 12);
    // Cleared so that the 12 below can only have been copied from the library's own variable.
    HvtErrorVal = 0;
    EXPECT_EQ(3, ZiBeep(kH, "CcC"));
    EXPECT_EQ(12, HvtErrorVal);
    // The recording library returns this fixed handle whatever Next has set.
    EXPECT_EQ((ZiHandle)(intptr_t)0x1234, ZiOpen("Ridavud", -1, nullptr, 1, nullptr));
    EXPECT_EQ(3, ZiSyncSetScaleRz(kH, 2.5f));
    EXPECT_EQ(3, ZiSyncSetButtonAssignment(kH, 4, -2));
    // 0xC123 is logged as 49443, so the message number arrives unsigned, while the -8 keeps its
    // sign.
    ZiGetEventWinInit(nullptr, 0xC123, 7, -8);
    EXPECT_EQ(3, ZiSetUiMode(kH, ZI_UI_ALL_CONTROLS));
    EXPECT_EQ("ZiBeep(5,p);ZiOpen(p,-1,null,1,null);ZiSyncSetScaleRz(5,2.5);ZiSyncSetButtonAssignment(5,4,-2);"
              "ZiGetEventWinInit(null,49443,7,-8);ZiSetUiMode(5,-1);",
              Calls());
    // The error text and the company icon leave HvtErrorVal alone.
    HvtErrorVal = 1;
    EXPECT_STREQ("fake text", HvtErrorString(4));
    EXPECT_EQ((HICON)(intptr_t)0x77, ZiGetCompanyIcon());
    EXPECT_EQ(1, HvtErrorVal);
    EXPECT_EQ("HvtErrorString(4);ZiGetCompanyIcon();", Calls());
    // The library is loaded by now, so this answers 0, and the empty log shows that it is not
    // forwarded.
    EXPECT_EQ(0, ZiEnsureLoaded(nullptr, 1, 2, 3));
    EXPECT_EQ("", Calls());
}

TEST_F(Shim, RefusesBadArgumentsWithoutCallingTheLibrary) {
    // The library would answer 0, so each 4 in the table must come from the shim itself.
    Next(0, 0);
    int32_t v = 0, length = 8, zero = 0;
    float f = 0;
    wchar_t text[8];
    char narrow[8];
    // The calls run while the array is being filled, so the log read after the loop covers all of
    // them. The entries sit at the edges of the ranges: filters 0 and 4, axes 0 and 7, and
    // assignment -3, where the forwarding test passes -2.
    struct Case {
        const char* what;
        int32_t result;
    } cases[] = {
        {"filter 0", ZiSyncSetFilter(kH, 0, 1)},
        {"filter 4", ZiSyncSetFilter(kH, 4, 1)},
        {"filter value 3", ZiSyncSetFilter(kH, 1, 3)},
        {"filter value -1", ZiSyncSetFilter(kH, 1, -1)},
        {"get filter 4", ZiSyncGetFilter(kH, 4, &v)},
        {"get filter null", ZiSyncGetFilter(kH, 1, nullptr)},
        {"assignment -3", ZiSyncSetButtonAssignment(kH, 1, -3)},
        {"assignment button 0", ZiSyncSetButtonAssignment(kH, 0, 1)},
        {"absolute button 0", ZiSyncSetButtonAssignmentAbsolute(kH, 0, 1)},
        {"get assignment null", ZiSyncGetButtonAssignment(kH, 1, nullptr)},
        {"axis label 0", ZiSyncGetAxisLabel(kH, 0, text, &length)},
        {"axis label 7", ZiSyncGetAxisLabel(kH, 7, text, &length)},
        {"axis label length 0", ZiSyncGetAxisLabel(kH, 1, text, &zero)},
        {"set axis label 7", ZiSyncSetAxisLabel(kH, 7, L"x")},
        {"button name null", ZiSyncSetButtonName(kH, 1, nullptr)},
        {"version null", ZiSyncGetVersion(kH, &v, nullptr)},
        {"functions null", ZiSyncGetNumberOfFunctions(kH, nullptr)},
        {"function length 0", ZiSyncGetFunction(kH, 1, &v, text, &zero)},
        {"function no buffer", ZiSyncGetFunction(kH, 1, &v, nullptr, &length)},
        {"orientation null", ZiSyncGetOrientation(kH, nullptr)},
        {"set orientation null", ZiSyncSetOrientation(kH, nullptr)},
        {"axes null", ZiSyncGetAxesState(kH, nullptr)},
        {"info line null", ZiSyncSetInfoLine(kH, 1, nullptr)},
        {"scale null", ZiSyncGetScaleTy(kH, nullptr)},
        {"invoke -1", ZiSyncInvokeAbsoluteFunction(kH, -1)},
        {"button state 0", ZiSyncSetButtonState(kH, 0, 1)},
        {"device name null", ZiGetDeviceName(kH, nullptr)},
        {"button name 0", ZiGetButtonName(kH, 0, narrow)},
        {"image length 0", ZiGetDeviceImageFileName(kH, narrow, &zero)},
        {"logo null", ZiGetCompanyLogoFileName(nullptr, &length)},
    };
    for (const Case& c : cases) EXPECT_EQ(4, c.result) << c.what;
    EXPECT_EQ("", Calls());
    // Valid calls still get through, with 0 as the lowest accepted function next to the refused
    // -1; this also shows that the empty log above was not due to a missing library.
    EXPECT_EQ(0, ZiSyncGetScaleOverall(kH, &f));
    EXPECT_EQ(0, ZiSyncInvokeAbsoluteFunction(kH, 0));
    EXPECT_EQ("ZiSyncGetScaleOverall(5,p);ZiSyncInvokeAbsoluteFunction(5,0);", Calls());
}

TEST_F(Shim, TerminateUnloadsAndTheNextCallLoadsAgain) {
    Next(0, 0);
    // Relies on the earlier tests having left the library loaded and initialised; otherwise
    // ZiInitialize would come first in the log.
    ZiTerminate();
    EXPECT_EQ("ZiTerminate();", Calls());
    EXPECT_FALSE(LibraryLoaded());
    // The company icon as the first call loads the library without initialising it.
    EXPECT_NE(nullptr, ZiGetCompanyIcon());
    EXPECT_EQ("ZiGetCompanyIcon();", Calls());
    ZiTerminate();
    // Drops what this ZiTerminate logged, which is not checked, so that the next comparison starts
    // empty.
    Calls();
    // Terminate while unloaded: loaded, initialised, terminated, unloaded.
    ZiTerminate();
    EXPECT_EQ("ZiInitialize();ZiTerminate();", Calls());
    EXPECT_FALSE(LibraryLoaded());
    EXPECT_NE(nullptr, ZiOpen("Again", -1, nullptr, 1, nullptr));
    // ZiInitialize appears again: unloading also made the shim forget that it had initialised the
    // library.
    EXPECT_EQ("ZiInitialize();ZiOpen(p,-1,null,1,null);", Calls());
}

#ifdef ZIAPP_NARROW
// The operation is the third argument and the item the fourth. The test before leaves the library
// loaded, so an empty log means that neither accessor was forwarded to it.
TEST_F(Shim, PacketAccessorsReadTheHeaderWithoutTheLibrary) {
    EXPECT_EQ(3, ZiSyncPacketOperation(24, -1, 3));
    EXPECT_EQ(11, ZiSyncPacketItem(24, -1, 3, 11));
    EXPECT_EQ("", Calls());
}
#endif

}  // namespace
