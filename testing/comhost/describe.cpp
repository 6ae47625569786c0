/*
 * Turns a VARIANT into log text by its type tag, taking by-reference values first, then arrays,
 * then plain values. A reference is copied into a local VARIANT without the by-reference bit and
 * described again, so each plain type is formatted in one place. Types without a text of their own
 * show their tag in hexadecimal.
 */
#include "describe.h"
#include "fakeobject.h"
#include <stdio.h>

namespace comhost {

namespace {

const char* TypeName(VARTYPE vt) {
    switch (vt) {
    case VT_I2: return "I2";
    case VT_I4: return "I4";
    case VT_R4: return "R4";
    case VT_R8: return "R8";
    case VT_BOOL: return "BOOL";
    case VT_BSTR: return "BSTR";
    case VT_DISPATCH: return "DISPATCH";
    case VT_UNKNOWN: return "UNKNOWN";
    case VT_VARIANT: return "VARIANT";
    case VT_ERROR: return "ERROR";
    case VT_UI4: return "UI4";
    default: return nullptr;
    }
}

// Bytes the value takes inside a VARIANT; 0 keeps Describe from copying a type it does not know.
size_t ValueSize(VARTYPE vt) {
    switch (vt) {
    case VT_I2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_R4: case VT_ERROR: return 4;
    case VT_R8: return 8;
    case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN: return sizeof(void*);
    default: return 0;
    }
}

std::string Hex(unsigned long v) {
    char text[16];
    snprintf(text, sizeof text, "0x%08lX", v);
    return text;
}

std::string Object(const char* kind, IUnknown* object) {
    std::string name = object ? FakeName(object) : std::string("null");
    return std::string(kind) + " " + (name.empty() ? "object" : name);
}

}  // namespace

std::string DescribeNumber(double v) {
    // Fifteen significant digits hide binary rounding, so 0.1 reads as 0.1, but doubles that
    // differ only beyond them look alike.
    char text[32];
    snprintf(text, sizeof text, "%.15g", v);
    return text;
}

std::string Describe(const VARIANT& v) {
    VARTYPE vt = V_VT(&v);
    if (vt & VT_BYREF) {
        if (!V_BYREF(&v)) return "ref null";
        if ((vt & ~VT_BYREF) == VT_VARIANT) return "ref " + Describe(*V_VARIANTREF(&v));
        // The value it points to, read as a VARIANT of the same type.
        VARIANT value;
        // value only borrows what it is given, strings and arrays included. It must not be
        // cleared, as that would free the caller's data.
        VariantInit(&value);
        V_VT(&value) = static_cast<VARTYPE>(vt & ~VT_BYREF);
        if (vt & VT_ARRAY)
            V_ARRAY(&value) = *V_ARRAYREF(&v);
        else if (size_t size = ValueSize(V_VT(&value)))
            memcpy(&V_I4(&value), V_BYREF(&v), size);
        else
            return "ref VT " + Hex(vt & ~VT_BYREF);
        return "ref " + Describe(value);
    }
    if (vt & VT_ARRAY) {
        const char* element = TypeName(static_cast<VARTYPE>(vt & VT_TYPEMASK));
        SAFEARRAY* a = V_ARRAY(&v);
        if (!a) return std::string("ARRAY ") + (element ? element : "?") + " null";
        // Only the first dimension is measured. Bounds 1 to 16 give 16, and the starting values
        // give 0 if neither bound can be read.
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(a, 1, &lower);
        SafeArrayGetUBound(a, 1, &upper);
        return std::string("ARRAY ") + (element ? element : "?") + "[" + std::to_string(upper - lower + 1) + "]";
    }
    switch (vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I2: return "I2 " + std::to_string(V_I2(&v));
    case VT_I4: return "I4 " + std::to_string(V_I4(&v));
    case VT_UI4: return "UI4 " + std::to_string(V_UI4(&v));
    case VT_R4: return "R4 " + DescribeNumber(V_R4(&v));
    case VT_R8: return "R8 " + DescribeNumber(V_R8(&v));
    case VT_BOOL: return V_BOOL(&v) ? "BOOL true" : "BOOL false";
    // SysStringLen gives 0 for a null BSTR and counts embedded null characters, so text after one
    // is not cut off.
    case VT_BSTR: return "BSTR \"" + comkit::Utf8(V_BSTR(&v), SysStringLen(V_BSTR(&v))) + "\"";
    case VT_DISPATCH: return Object("DISPATCH", V_DISPATCH(&v));
    case VT_UNKNOWN: return Object("UNKNOWN", V_UNKNOWN(&v));
    case VT_ERROR: return V_ERROR(&v) == DISP_E_PARAMNOTFOUND ? "missing" : "ERROR " + Hex(static_cast<unsigned long>(V_ERROR(&v)));
    default: return "VT " + Hex(vt);
    }
}

std::string FakeName(IUnknown* object) {
    FakeObject* fake = FakeObject::Of(object);
    return fake ? fake->Name() : std::string();
}

}  // namespace comhost
