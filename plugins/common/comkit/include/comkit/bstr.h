// Owner of one BSTR.
//
// Lifecycle: a Bstr frees its string when it is destroyed or given another; Out() frees
// what it holds and hands out the slot for a call that returns a new string; Detach
// hands the string to the caller. A null BSTR reads as the empty text.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>

namespace comkit {

class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const wchar_t* text) : s_(text ? SysAllocString(text) : nullptr) {}
    explicit Bstr(const std::wstring& text)
        : s_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    Bstr(const Bstr& other) : s_(other.s_ ? SysAllocStringLen(other.s_, other.Length()) : nullptr) {}
    Bstr(Bstr&& other) noexcept : s_(other.s_) { other.s_ = nullptr; }
    ~Bstr() { SysFreeString(s_); }
    Bstr& operator=(Bstr other) noexcept {
        BSTR t = s_;
        s_ = other.s_;
        other.s_ = t;
        return *this;
    }

    // Takes over a string the caller owns.
    static Bstr Adopt(BSTR s) {
        Bstr b;
        b.s_ = s;
        return b;
    }

    BSTR Get() const { return s_; }
    BSTR* Out() {
        SysFreeString(s_);
        s_ = nullptr;
        return &s_;
    }
    BSTR Detach() {
        BSTR s = s_;
        s_ = nullptr;
        return s;
    }
    UINT Length() const { return SysStringLen(s_); }
    bool Empty() const { return Length() == 0; }
    const wchar_t* Text() const { return s_ ? s_ : L""; }
    std::wstring Str() const { return std::wstring(Text(), Length()); }

private:
    BSTR s_ = nullptr;
};

}  // namespace comkit
