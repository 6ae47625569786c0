/*
 * Carries COM failures between HRESULTs and C++ exceptions. A ComError builds its message once, at
 * construction, from the code and any description, converted to UTF-8. The FromErrorInfo forms
 * fill description and source from the thread's error object, and CurrentExceptionResult maps an
 * exception in flight back to an HRESULT.
 */
#include "comkit/comerror.h"
#include "comkit/guard.h"
#include <oleauto.h>
#include <stdio.h>

namespace comkit {

std::string Utf8(const wchar_t* text, size_t length) {
    if (!text || !length) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &out[0], n, nullptr, nullptr);
    return out;
}

ComError::ComError(HRESULT hr, std::wstring description, std::wstring source)
    : hr_(hr), description_(std::move(description)), source_(std::move(source)) {
    char code[16];
    snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr_));
    what_ = code;
    if (!description_.empty()) what_ += ": " + Utf8(description_);
}

ComError ComError::FromErrorInfo(HRESULT hr) {
    IErrorInfo* info = nullptr;
    std::wstring description, source;
    // GetErrorInfo also takes the error object off the thread, so asking again for the same
    // failure finds none.
    if (GetErrorInfo(0, &info) == S_OK && info) {
        BSTR text = nullptr;
        if (SUCCEEDED(info->GetDescription(&text)) && text) description = text;
        SysFreeString(text);
        text = nullptr;
        if (SUCCEEDED(info->GetSource(&text)) && text) source = text;
        SysFreeString(text);
        info->Release();
    }
    return ComError(hr, description, source);
}

// A leftover error object could describe an earlier call, so it is read only when the object
// vouches for iid.
ComError ComError::FromErrorInfo(HRESULT hr, IUnknown* object, REFIID iid) {
    ISupportErrorInfo* support = nullptr;
    bool supported = object && SUCCEEDED(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support))) &&
                     support && support->InterfaceSupportsErrorInfo(iid) == S_OK;
    if (support) support->Release();
    return supported ? FromErrorInfo(hr) : ComError(hr);
}

HRESULT CurrentExceptionResult() noexcept {
    try {
        // Rethrows the exception being handled, so call this from a catch block; with none active,
        // throw terminates the process.
        throw;
    } catch (const ComError& e) {
        return e.Hr();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace comkit
