// Text of call arguments for the fakes' call logs.
//
// VARIANTs read as their type and value: "I4 5", "I2 0", "R8 1.5", "BOOL true",
// "BSTR \"text\"", "missing" (an omitted argument), "ERROR 0x80004005", "EMPTY",
// "ARRAY R8[16]", "DISPATCH app" (a fake by its name; "DISPATCH null", "DISPATCH
// object" for others), and a by-reference value as "ref " and what it points to.
// Arguments of vtable slots read as plain values: numbers, true/false, "\"text\"" for
// wide strings, a fake by its name, "null", "out" for a pointer to a pointer and "ptr"
// for any other pointer.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <string>
#include <type_traits>
#include "comkit/comerror.h"

namespace comhost {

std::string Describe(const VARIANT& v);
std::string DescribeNumber(double v);

// The name of the fake behind an interface pointer, or "" when it is no fake.
std::string FakeName(IUnknown* object);

template <class T>
std::string DescribeArg(T v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return std::to_string(static_cast<long long>(v));
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(static_cast<unsigned long long>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        return DescribeNumber(v);
    } else if constexpr (std::is_same_v<T, VARIANT>) {
        return Describe(v);
    } else if constexpr (std::is_pointer_v<T>) {
        using P = std::remove_cv_t<std::remove_pointer_t<T>>;
        if (!v) return "null";
        if constexpr (std::is_same_v<P, wchar_t>) {
            return "\"" + comkit::Utf8(v, wcslen(v)) + "\"";
        } else if constexpr (std::is_pointer_v<P>) {
            return "out";
        } else if constexpr (std::is_base_of_v<IUnknown, P>) {
            std::string name = FakeName(const_cast<P*>(v));
            return name.empty() ? "ptr" : name;
        } else {
            return "ptr";
        }
    } else {
        return "?";
    }
}

}  // namespace comhost
