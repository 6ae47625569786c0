// Value records and lists of the framework: driver functions, host commands and their
// catalogue (environments hold categories, which hold commands), and the block the
// device-settings dialog exchanges.
//
// Lifecycle: plain values, made and used on whichever thread owns them; nothing here is
// locked. Lists copy elements in and out: GetAt copies the element into the list's one
// scratch element and returns a reference to it, valid until the next GetAt on the same
// list. Failures are BOOL results; nothing raises.
#pragma once
#include <vector>
#include "kvolib/kvostring.h"

// One device or driver function; id 0 means "no function".
class CKvoFunction {
public:
    CKvoFunction() : m_nId(0) {}
    CKvoFunction(int id, const _Kvo::CString& name) : m_nId(id), m_strName(name) {}
    virtual ~CKvoFunction() {}
    CKvoFunction(const CKvoFunction& other) = default;
    CKvoFunction& operator=(const CKvoFunction& other) = default;

    // Appends name and id (decimal) to the list.
    BOOL Write(_Kvo::CStringList& out) const;
    // Consumes name and id from the front of the list.
    BOOL Read(_Kvo::CStringList& in);

    int m_nId;
    _Kvo::CString m_strName;
};

// One button assignment: a function plus the host command it stands for.
class CKvoCommand : public CKvoFunction {
public:
    CKvoCommand() : m_nKind(0), m_nItem(0), m_nData(0) {}
    CKvoCommand(const CKvoCommand& other) = default;
    CKvoCommand& operator=(const CKvoCommand& other) = default;
    CKvoCommand(const CKvoFunction& function);
    CKvoCommand(const _Kvo::KCHAR* command, const _Kvo::KCHAR* name, const _Kvo::KCHAR* text = NULL);
    CKvoCommand(int item, int kind, const _Kvo::KCHAR* name, const _Kvo::KCHAR* text = NULL);

    // Appends name, id, item, kind and command: five strings (four when the command
    // identifier is empty). Text and data stay behind.
    BOOL Write(_Kvo::CStringList& out) const;
    // Consumes what Write produced. Without a command string, a command whose id and
    // item are both 0 takes its name as command identifier. Data becomes 0; the text
    // is left as it was.
    BOOL Read(_Kvo::CStringList& in);

    _Kvo::CString m_strCommand;
    _Kvo::CString m_strText;
    int m_nKind;
    int m_nItem;
    int m_nData;
};

// The end element of a default table: kind and item both -1.
inline bool IsTableEnd(const CKvoCommand& c) { return c.m_nKind == -1 && c.m_nItem == -1; }

// The shape every list shares: elements by value, a current index (-1: none) and one
// scratch element that GetAt returns.
template <class T>
class CKvoValueList {
public:
    CKvoValueList() : m_nCurrent(-1) {}
    CKvoValueList(const CKvoValueList& other) : m_elements(other.m_elements), m_nCurrent(-1) {}
    virtual ~CKvoValueList() {}
    // Replaces the elements; the current index stays.
    CKvoValueList& operator=(const CKvoValueList& other)
    {
        if (this != &other) {
            try {
                m_elements = other.m_elements;
            } catch (...) {
                m_elements.clear();
            }
        }
        return *this;
    }

    BOOL Add(const T& element)
    {
        try {
            m_elements.push_back(element);
            return TRUE;
        } catch (...) {
            return FALSE;
        }
    }
    // A copy of element index; a default element outside the list.
    T& GetAt(int index)
    {
        m_scratch = IsIndex(index) ? m_elements[(size_t)index] : T();
        return m_scratch;
    }
    // Replaces element index; false outside the list.
    BOOL SetAt(int index, const T& element)
    {
        if (!IsIndex(index))
            return FALSE;
        try {
            m_elements[(size_t)index] = element;
            return TRUE;
        } catch (...) {
            return FALSE;
        }
    }
    int GetCount() const { return (int)m_elements.size(); }
    BOOL IsEmpty() const { return m_elements.empty(); }
    BOOL RemoveAll()
    {
        m_elements.clear();
        m_nCurrent = -1;
        return TRUE;
    }

protected:
    bool IsIndex(int index) const { return index >= 0 && (size_t)index < m_elements.size(); }
    // The first element that matches becomes current; false (current unchanged) for none.
    template <class Match>
    BOOL SelectFirst(Match matches)
    {
        for (size_t i = 0; i < m_elements.size(); ++i) {
            if (matches(m_elements[i])) {
                m_nCurrent = (int)i;
                return TRUE;
            }
        }
        return FALSE;
    }

    std::vector<T> m_elements;
    int m_nCurrent;
    T m_scratch;
};

class CKvoCommandList : public CKvoValueList<CKvoCommand> {
public:
    // The first element with the command's identifier (any case) becomes current;
    // false for an empty identifier or when none matches.
    BOOL Find(const CKvoCommand& command);
    // The first element with this name (any case) becomes current.
    BOOL FindByName(const _Kvo::KCHAR* name);
    BOOL GetCurrentName(_Kvo::CString& out) const;
    // Replaces the elements with a default table's, up to its end element; null: empty.
    BOOL LoadTable(const CKvoCommand* table);
};

// A named group of commands.
class CKvoCategory {
public:
    CKvoCategory() {}
    CKvoCategory(const _Kvo::KCHAR* name, const _Kvo::KCHAR* text) : m_strName(name), m_strText(text) {}
    virtual ~CKvoCategory() {}
    CKvoCategory(const CKvoCategory& other) = default;
    CKvoCategory& operator=(const CKvoCategory& other) = default;

    _Kvo::CString m_strName;
    _Kvo::CString m_strText;
    CKvoCommandList m_commands;
};

class CKvoCategoryList : public CKvoValueList<CKvoCategory> {};

// One host mode (an application of the host) and its categories.
class CKvoEnvironment {
public:
    CKvoEnvironment() {}
    explicit CKvoEnvironment(const _Kvo::KCHAR* name) : m_strName(name) {}
    virtual ~CKvoEnvironment() {}
    CKvoEnvironment(const CKvoEnvironment& other) = default;
    CKvoEnvironment& operator=(const CKvoEnvironment& other) = default;
    void SetText(const _Kvo::KCHAR* text) { m_strText = text; }

    _Kvo::CString m_strName;
    _Kvo::CString m_strText;
    CKvoCategoryList m_categories;
};

class CKvoEnvironmentList : public CKvoValueList<CKvoEnvironment> {};

class CKvoFunctionList : public CKvoValueList<CKvoFunction> {
public:
    // The first element with the function's id becomes current.
    BOOL Find(const CKvoFunction& function);
    BOOL GetCurrentIndex(UINT& out) const;
    // Cuts the list to n elements or grows it with empty functions (id 0); a current
    // index beyond the new end moves to the new last element, n 0 clears it.
    BOOL SetSize(int n);
};

// What the device-settings dialog and its plug-in exchange.
class CDeviceSettings {
public:
    CDeviceSettings() : m_bTranslations(0), m_bRotations(0), m_bDominant(0), m_fSensitivity(0.0f) {}
    CDeviceSettings(int translations, int rotations, int dominant, float sensitivity)
        : m_bTranslations(translations), m_bRotations(rotations), m_bDominant(dominant), m_fSensitivity(sensitivity)
    {
    }
    virtual ~CDeviceSettings() {}
    CDeviceSettings(const CDeviceSettings& other) = default;
    CDeviceSettings& operator=(const CDeviceSettings& other) = default;

    int m_bTranslations;
    int m_bRotations;
    int m_bDominant;
    float m_fSensitivity;
};
