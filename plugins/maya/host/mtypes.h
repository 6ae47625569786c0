// The host's value types as the plug-in uses them: the status of a call, 8-bit strings,
// arrays of strings and of doubles, and the handle of the plug-in's object. They are
// plain values that either side copies; their storage comes from the C runtime's heap,
// which the plug-in and the host library share, so either side may grow or free it.
#pragma once
#include <stdlib.h>
#include <string.h>
#include <new>

namespace MS {
enum MStatusCode {
    kSuccess = 0,
    kFailure = 1,
    kInvalidParameter = 5,
    kNotFound = 9,
};
}  // namespace MS

// The result of a host call.
class MStatus {
public:
    MStatus() : m_code(MS::kSuccess) {}
    MStatus(MS::MStatusCode code) : m_code(code) {}
    MS::MStatusCode statusCode() const { return m_code; }
    bool error() const { return m_code != MS::kSuccess; }
    bool operator==(const MStatus& other) const { return m_code == other.m_code; }
    bool operator!=(const MStatus& other) const { return m_code != other.m_code; }
    bool operator==(MS::MStatusCode code) const { return m_code == code; }
    bool operator!=(MS::MStatusCode code) const { return m_code != code; }

private:
    MS::MStatusCode m_code;
};

// An 8-bit string (the ANSI code page).
class MString {
public:
    MString() : m_text(NULL) {}
    MString(const char* text) : m_text(Copy(text)) {}
    MString(const MString& other) : m_text(Copy(other.m_text)) {}
    ~MString() { free(m_text); }
    MString& operator=(const MString& other)
    {
        if (this != &other) {
            char* text = Copy(other.m_text);
            free(m_text);
            m_text = text;
        }
        return *this;
    }
    MString& operator+=(const MString& other)
    {
        const size_t a = length(), b = other.length();
        char* text = (char*)realloc(m_text, a + b + 1);
        if (text != NULL) {
            memcpy(text + a, other.asChar(), b + 1);
            m_text = text;
        }
        return *this;
    }
    MString operator+(const MString& other) const
    {
        MString sum(*this);
        sum += other;
        return sum;
    }
    bool operator==(const MString& other) const { return strcmp(asChar(), other.asChar()) == 0; }
    const char* asChar() const { return m_text != NULL ? m_text : ""; }
    unsigned length() const { return m_text != NULL ? (unsigned)strlen(m_text) : 0u; }

private:
    static char* Copy(const char* text)
    {
        if (text == NULL)
            return NULL;
        const size_t n = strlen(text) + 1;
        char* copy = (char*)malloc(n);
        if (copy != NULL)
            memcpy(copy, text, n);
        return copy;
    }
    char* m_text;
};

// A growing array of values of a plain or MString type.
template <class T>
class MValueArray {
public:
    MValueArray() : m_items(NULL), m_count(0) {}
    MValueArray(const MValueArray& other) : m_items(NULL), m_count(0) { *this = other; }
    ~MValueArray() { clear(); }
    MValueArray& operator=(const MValueArray& other)
    {
        if (this != &other) {
            clear();
            for (unsigned i = 0; i < other.m_count; ++i)
                append(other.m_items[i]);
        }
        return *this;
    }
    // False when the memory ran out.
    bool append(const T& value)
    {
        T* items = (T*)realloc((void*)m_items, sizeof(T) * (m_count + 1));
        if (items == NULL)
            return false;
        m_items = items;
        new (&m_items[m_count]) T(value);
        ++m_count;
        return true;
    }
    void clear()
    {
        for (unsigned i = 0; i < m_count; ++i)
            m_items[i].~T();
        free((void*)m_items);
        m_items = NULL;
        m_count = 0;
    }
    unsigned length() const { return m_count; }
    const T& operator[](unsigned index) const { return m_items[index]; }
    T& operator[](unsigned index) { return m_items[index]; }

private:
    T* m_items;
    unsigned m_count;
};

typedef MValueArray<MString> MStringArray;
typedef MValueArray<double> MDoubleArray;

// The handle the host passes to a plug-in's entry points.
class MObject {
public:
    MObject() : m_handle(NULL) {}
    explicit MObject(void* handle) : m_handle(handle) {}
    void* handle() const { return m_handle; }

private:
    void* m_handle;
};
