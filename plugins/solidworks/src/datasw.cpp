#include "datasw.h"
#include "swhost.h"

namespace vlnsw {

CDataSW::CDataSW(IDispatch* app) {
    if (!app) return;
    swhost::ActiveViewInfo active;
    if (FAILED(swhost::ReadActiveView(app, &active)) || !active.doc || !active.view) return;
    Add(active.window, static_cast<DWORD>(active.type));
    Select(active.window);
}

DocViewRecord* CDataSW::Find(HWND window) {
    for (DocViewRecord& r : records_)
        if (r.window == window) return &r;
    return nullptr;
}

bool CDataSW::Contains(HWND window) const {
    for (const DocViewRecord& r : records_)
        if (r.window == window) return true;
    return false;
}

int CDataSW::Add(HWND window, DWORD documentType) {
    DocViewRecord r;
    r.window = window;
    r.documentType = documentType;
    records_.push_back(r);
    return 1;
}

void CDataSW::WriteBack() {
    if (DocViewRecord* own = Find(current_.window)) *own = current_;
}

bool CDataSW::Select(HWND window) {
    WriteBack();
    DocViewRecord* entry = Find(window);
    if (!entry) return false;
    current_ = *entry;
    return true;
}

int CDataSW::Remove(HWND window) {
    WriteBack();
    for (size_t i = 0; i < records_.size(); ++i) {
        if (records_[i].window == window) {
            records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    return 1;
}

int CDataSW::Purge() {
    for (bool removed = true; removed;) {
        removed = false;
        for (const DocViewRecord& r : records_) {
            if (!IsWindow(r.window)) {
                Remove(r.window);
                removed = true;
                break;
            }
        }
    }
    return 1;
}

}  // namespace vlnsw
