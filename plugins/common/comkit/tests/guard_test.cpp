// The entry-point guard and the COM error.
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>
#include "comkit/comerror.h"
#include "comkit/guard.h"
#include "stahost.h"

namespace {

// Exceptions thrown inside a guarded body must come out as return values: an HRESULT from Guard,
// or a chosen fallback from GuardOr. The table runs one body for each kind of outcome, and the
// window test sends a throw through a real window procedure. The last test leaves error
// information on the thread and checks that ComError takes it over and that ThrowIfFailed throws
// for failure codes alone.
TEST(Guard, EveryExceptionBecomesAnHresult) {
    struct Case {
        const char* what;
        std::function<HRESULT()> body;
        HRESULT expected;
    };
    const Case cases[] = {
        {"the body's own result", [] { return S_FALSE; }, S_FALSE},
        {"a COM error", []() -> HRESULT { throw comkit::ComError(0x80040201, L"raised"); }, static_cast<HRESULT>(0x80040201)},
        {"exhausted memory", []() -> HRESULT { throw std::bad_alloc(); }, E_OUTOFMEMORY},
        {"a standard exception", []() -> HRESULT { throw std::runtime_error("x"); }, E_UNEXPECTED},
        {"anything else", []() -> HRESULT { throw 42; }, E_UNEXPECTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, comkit::Guard(c.body));
    }
    // A body without a return value counts as success when it ends normally.
    EXPECT_EQ(S_OK, comkit::Guard([] {}));
    EXPECT_EQ(E_UNEXPECTED, comkit::Guard([] { throw 1; }));
}

// A window procedure whose body throws answers its fallback; the message's sender
// and the process go on.
LRESULT CALLBACK ThrowingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // DefWindowProcW answers 0 for WM_APP, so -7 can only come from the fallback.
    return comkit::GuardOr<LRESULT>(-7, [&]() -> LRESULT {
        if (message == WM_APP) throw std::runtime_error("in a window procedure");
        return DefWindowProcW(hwnd, message, wParam, lParam);
    });
}

TEST(Guard, AWindowProcedureAnswersItsFallback) {
    HWND window = comhost::TestWindow(L"GuardTestWindow", ThrowingProc);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(-7, SendMessageW(window, WM_APP, 0, 0));
    // A posted message has no sender waiting; the throw happens under the message loop, which has
    // to survive it.
    PostMessageW(window, WM_APP, 0, 0);
    comhost::PumpMessages(50);
    EXPECT_TRUE(IsWindow(window));
    DestroyWindow(window);
}

TEST(ComError, TakesTheDescriptionAnObjectLeft) {
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(S_OK, CreateErrorInfo(&create));
    create->SetDescription(const_cast<LPOLESTR>(L"The host refused"));
    create->SetSource(const_cast<LPOLESTR>(L"Host.Application"));
    IErrorInfo* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    SetErrorInfo(0, info);
    // SetErrorInfo holds its own reference, so both local pointers can be released before the
    // error is read.
    info->Release();
    create->Release();
    comkit::ComError e = comkit::ComError::FromErrorInfo(E_FAIL);
    EXPECT_EQ(E_FAIL, e.Hr());
    EXPECT_EQ(L"The host refused", e.Description());
    EXPECT_EQ(L"Host.Application", e.Source());
    // The text is the code in hexadecimal followed by the description; E_FAIL is 0x80004005.
    EXPECT_STREQ("0x80004005: The host refused", e.what());
    // Taken once: the thread has no error information left.
    EXPECT_EQ(L"", comkit::ComError::FromErrorInfo(E_FAIL).Description());
    EXPECT_THROW(comkit::ThrowIfFailed(E_ABORT), comkit::ComError);
    // S_FALSE is a success code, so it passes although it is not S_OK.
    EXPECT_NO_THROW(comkit::ThrowIfFailed(S_FALSE));
}

}  // namespace
