// Running script text in the host (host library), on the host's thread: the command's
// status, and with a double-array result the numbers the command returned.
#pragma once
#include "mtypes.h"

class MGlobal {
public:
    static MStatus executeCommand(const MString& command, bool displayEnabled = false, bool undoEnabled = false);
    static MStatus executeCommand(const MString& command, MDoubleArray& result, bool displayEnabled = false,
                                  bool undoEnabled = false);
};
