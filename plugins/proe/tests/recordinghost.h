// A host toolkit table for the tests that records every call as one line and answers
// with scripted statuses (0 unless set). Installing it replaces the table in use; its
// destructor forgets it again.
//
// Lines: "ProViewMatrixSet m00 m01 ... m33" (16 values, %g), "ProViewRefit",
// "ProMacroLoad <text>", "ProCmdCmdIdFind <name>", "ProModeCurrentGet", ...
// Threads: the test's thread.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "protoolkit.h"

class RecordingHost {
public:
    RecordingHost();
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // The status a call answers (by the host's name of the call, e.g. "ProMacroLoad").
    void SetStatus(const std::string& call, ProError status) { statuses[call] = status; }

    std::vector<std::string> calls;
    std::map<std::string, ProError> statuses;
    // What ProModeCurrentGet reports.
    ProMode mode = 0;

    static RecordingHost* Current();
    ProError Answer(const std::string& call, const std::string& line);
};
