// The lines of a text file that a client process wrote, without line ends.
#pragma once
#include <sstream>
#include <string>
#include <vector>
#include "tvtest.h"

inline std::vector<std::string> Lines(const std::wstring& path) {
    std::vector<std::string> out;
    std::istringstream in(tvt::ReadFileBytes(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}
