// A button command of the Pro/ENGINEER plug-in: the framework's record with the host
// macro it runs (a mapkey's macro text; empty for every other kind).
//
// Lifecycle: a plain value, made and used on the host's user-interface thread.
#pragma once
#include "kvoframework/kvorecords.h"

class CProECommand : public CKvoCommand {
public:
    CProECommand() {}
    CProECommand(const CKvoCommand& command) : CKvoCommand(command) {}
    CProECommand(const CProECommand& other) = default;
    CProECommand& operator=(const CProECommand& other) = default;

    _Kvo::CString m_strMacro;
};
