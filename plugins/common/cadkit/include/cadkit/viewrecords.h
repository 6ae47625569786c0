// The per-window records of a CAD add-in: one record per host view window (what the
// add-in keeps for that view: rotation centre, axis, document type...) and a working copy
// of the active window's record, which the add-in's code reads and changes directly. The
// working copy goes back into its window's entry at every switch and removal. Record is
// the add-in's own, with a member HWND window, its key.
//
// Lifecycle: the add-in's records object derives from it; entries come with document
// activations (the add-in's Add), Select switches, Remove and Purge drop them. Host
// user-interface thread only.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <vector>

namespace cadkit {

template <class Record>
class CViewRecords {
public:
    bool Contains(HWND window) const { return const_cast<CViewRecords*>(this)->Find(window) != nullptr; }
    Record& Current() { return current_; }
    const Record& Current() const { return current_; }
    size_t Count() const { return records_.size(); }
    const Record& At(size_t i) const { return records_[i]; }

protected:
    explicit CViewRecords(const Record& current) : current_(current) {}

    Record* Find(HWND window) {
        for (Record& r : records_)
            if (r.window == window) return &r;
        return nullptr;
    }
    // The working copy back into the entry of its window, when there is one.
    void WriteBack() {
        if (Record* own = Find(current_.window)) *own = current_;
    }
    // The working copy back, then the entry of window into it; false (the working copy
    // unchanged) when window has no entry.
    bool SelectRecord(HWND window) {
        WriteBack();
        Record* entry = Find(window);
        if (!entry) return false;
        current_ = *entry;
        return true;
    }
    // The working copy back, then the first entry of window erased.
    void RemoveRecord(HWND window) {
        WriteBack();
        for (size_t i = 0; i < records_.size(); ++i) {
            if (records_[i].window == window) {
                records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    // Every entry whose window no longer exists erased (with the working copy written
    // back before each, when asked).
    void PurgeRecords(bool writeBack) {
        for (size_t i = 0; i < records_.size();) {
            if (IsWindow(records_[i].window)) {
                ++i;
                continue;
            }
            if (writeBack) WriteBack();
            records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        }
    }

    std::vector<Record> records_;
    Record current_;
};

}  // namespace cadkit
