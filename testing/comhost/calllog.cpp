/*
 * Guards one vector of lines with a mutex and hands out copies, so no caller holds a reference
 * into it.
 */
#include "calllog.h"
#include <algorithm>

namespace comhost {

void CallLog::Add(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.push_back(line);
}

std::vector<std::string> CallLog::Lines() const {
    std::lock_guard<std::mutex> hold(lock_);
    return lines_;
}

std::vector<std::string> CallLog::Take() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::string> out;
    // Reading and emptying happen under one lock, so no line is lost between them.
    out.swap(lines_);
    return out;
}

bool CallLog::Contains(const std::string& line) const {
    std::lock_guard<std::mutex> hold(lock_);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void CallLog::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    lines_.clear();
}

}  // namespace comhost
