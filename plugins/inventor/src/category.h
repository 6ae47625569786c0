// A named, ordered list of command items (driver functions, standard views, recently
// used files ...). The category owns clones of what it is given. Host's thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "invcommand.h"

class CKvoCommandCategory {
public:
    CKvoCommandCategory() = default;
    CKvoCommandCategory(std::wstring display, std::wstring internal)
        : m_displayName(std::move(display)), m_internalName(std::move(internal)) {}
    virtual ~CKvoCommandCategory() = default;
    CKvoCommandCategory(const CKvoCommandCategory&) = delete;
    CKvoCommandCategory& operator=(const CKvoCommandCategory&) = delete;

    // Appends a clone (nothing when the clone is null); the index of the last item, or
    // -1 when the list is empty.
    int Add(const CKvoInvCommand& item);
    // Deletes every item; the list keeps its storage.
    void RemoveAll();
    // The first item of that internal name (case-sensitive), or null.
    CKvoInvCommand* Find(const std::wstring& internalName) const;
    // The item at index, or the category's empty item outside the list.
    const CKvoInvCommand& GetAt(int index) const;
    // Both names, then clones of the other's items.
    void Assign(const CKvoCommandCategory& other);
    int GetCount() const { return static_cast<int>(m_items.size()); }

    const std::wstring& DisplayName() const { return m_displayName; }
    const std::wstring& InternalName() const { return m_internalName; }
    void SetNames(const std::wstring& display, const std::wstring& internal) {
        m_displayName = display;
        m_internalName = internal;
    }

private:
    std::wstring m_displayName;
    std::wstring m_internalName;
    CKvoInvCommand m_empty;
    std::vector<std::unique_ptr<CKvoInvCommand>> m_items;
};
