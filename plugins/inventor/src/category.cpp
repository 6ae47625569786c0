/*
 * Keeps an ordered list of command clones and finds them by name or position. Items enter only
 * through Add, which Assign uses too, so the list holds no null entries.
 */
#include "category.h"

int CKvoCommandCategory::Add(const CKvoInvCommand& item) {
    std::unique_ptr<CKvoInvCommand> clone(item.Clone());
    if (clone) m_items.push_back(std::move(clone));
    return static_cast<int>(m_items.size()) - 1;
}

void CKvoCommandCategory::RemoveAll() { m_items.clear(); }

CKvoInvCommand* CKvoCommandCategory::Find(const std::wstring& internalName) const {
    for (const auto& item : m_items)
        if (item->InternalName() == internalName) return item.get();
    return nullptr;
}

const CKvoInvCommand& CKvoCommandCategory::GetAt(int index) const {
    if (index < 0 || index >= GetCount() || !m_items[static_cast<size_t>(index)]) return m_empty;
    return *m_items[static_cast<size_t>(index)];
}

void CKvoCommandCategory::Assign(const CKvoCommandCategory& other) {
    // Without this test RemoveAll would empty the same list the loop below copies from.
    if (&other == this) return;
    m_displayName = other.m_displayName;
    m_internalName = other.m_internalName;
    RemoveAll();
    for (const auto& item : other.m_items) Add(*item);
}
