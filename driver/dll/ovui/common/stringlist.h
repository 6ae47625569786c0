// A list of owned wide strings (one of the catalogue's application lists), used on one
// thread at a time.
#pragma once

struct OvStringList {
    int count = 0;
    wchar_t** items = nullptr;
    OvStringList() = default;
    OvStringList(const OvStringList&) = delete;
    OvStringList& operator=(const OvStringList&) = delete;
    ~OvStringList() { Clear(); }
    bool Append(const wchar_t* text);   // false when out of memory (the list unchanged)
    void Clear();
    const wchar_t* operator[](int i) const { return items[i]; }
    int IndexOf(const wchar_t* text) const;   // exact match; -1 when absent
};
