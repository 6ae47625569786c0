// The calls a fake received, one decoded line each, in the order they came.
//
// Several fakes of one test share a log, so the lines show the order across objects.
// Lines are UTF-8. Any thread (the log locks itself).
#pragma once
#include <windows.h>
#include <mutex>
#include <string>
#include <vector>

namespace comhost {

class CallLog {
public:
    void Add(const std::string& line);
    std::vector<std::string> Lines() const;
    // The lines since the last Take (or since the start), which it removes.
    std::vector<std::string> Take();
    bool Contains(const std::string& line) const;
    void Clear();

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

}  // namespace comhost
