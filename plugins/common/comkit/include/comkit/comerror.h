// The COM error: a failed host call raised as a C++ exception.
//
// Lifecycle: code that lets host failures end its work (the way a host's typed wrappers
// raise) throws ComError; the entry point it runs under (guard.h) catches it and answers
// its HRESULT. A ComError carries the failure code and the description and source the
// failing object gave (its EXCEPINFO or the thread's IErrorInfo), when it gave any.
#pragma once
#include <windows.h>
#include <unknwn.h>
#include <exception>
#include <string>

namespace comkit {

class ComError : public std::exception {
public:
    explicit ComError(HRESULT hr, std::wstring description = std::wstring(), std::wstring source = std::wstring());
    HRESULT Hr() const { return hr_; }
    const std::wstring& Description() const { return description_; }
    const std::wstring& Source() const { return source_; }
    // "0x80004005" and the description, UTF-8.
    const char* what() const noexcept override { return what_.c_str(); }

    // The failure hr with the description of the thread's current IErrorInfo, which it
    // takes (GetErrorInfo); without one, hr alone.
    static ComError FromErrorInfo(HRESULT hr);
    // The same, only when the object says it supports error information on the
    // interface (ISupportErrorInfo); otherwise hr alone.
    static ComError FromErrorInfo(HRESULT hr, IUnknown* object, REFIID iid);

private:
    HRESULT hr_;
    std::wstring description_;
    std::wstring source_;
    std::string what_;
};

// UTF-8 of a wide text (for messages and logs).
std::string Utf8(const wchar_t* text, size_t length);
inline std::string Utf8(const std::wstring& text) { return Utf8(text.data(), text.size()); }

// Raises a failure as ComError::FromErrorInfo; a success passes.
inline void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr)) throw ComError::FromErrorInfo(hr);
}

}  // namespace comkit
