#include "datase.h"
#include <string.h>

namespace {

CDataSE EmptyRecord(HWND window, int documentType) {
    CDataSE r;
    memset(&r, 0, sizeof r);
    r.window = window;
    r.documentType = documentType;
    return r;
}

}  // namespace

CDataSEList::CDataSEList() : current_(EmptyRecord(kNoWindow, 5)) {}

int CDataSEList::Add(HWND window, int documentType, int inPlace, const double* placement) {
    if (window == kNoWindow) return 0;
    CDataSE r = EmptyRecord(window, documentType);
    r.InPlace = inPlace;
    if (inPlace && placement) {
        memcpy(r.Placement, placement, sizeof r.Placement);
        memcpy(r.RotationPoint, placement + 12, sizeof r.RotationPoint);
    }
    records_.push_back(r);
    return 1;
}

CDataSE* CDataSEList::Find(HWND window) {
    for (CDataSE& r : records_)
        if (r.window == window) return &r;
    return nullptr;
}

int CDataSEList::Contains(HWND window) const { return const_cast<CDataSEList*>(this)->Find(window) != nullptr; }

void CDataSEList::WriteBack() {
    if (current_.window == kNoWindow) return;
    if (CDataSE* r = Find(current_.window)) *r = current_;
}

int CDataSEList::Select(HWND window) {
    WriteBack();
    if (window == kNoWindow) return 0;
    CDataSE* r = Find(window);
    if (!r) return 0;
    current_ = *r;
    return 1;
}

int CDataSEList::Remove(HWND window) {
    WriteBack();
    for (size_t i = 0; i < records_.size(); ++i) {
        if (records_[i].window == window) {
            records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    return 1;
}

int CDataSEList::Purge() {
    for (bool removed = true; removed;) {
        removed = false;
        for (size_t i = 0; i < records_.size(); ++i) {
            if (!IsWindow(records_[i].window)) {
                records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                break;
            }
        }
    }
    return 1;
}
