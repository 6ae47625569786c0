// A script command of a plug-in: the host makes one with the creator registered for the
// command's name each time the command runs, calls doIt with the call's words and then
// deletes it. The command's result is set with the static setResult while doIt runs.
// Everything runs on the host's thread.
#pragma once
#include "msyntax.h"
#include "mtypes.h"

class MPxCommand {
public:
    MPxCommand() {}
    virtual ~MPxCommand() {}
    virtual MStatus doIt(const MArgList& args) = 0;
    virtual bool isUndoable() const { return false; }

    // The syntax the command was registered with (host library).
    MSyntax syntax() const;
    // The result of the running command (host library).
    static void clearResult();
    static void setResult(int value);
    static void setResult(const MStringArray& value);
};

typedef void* (*MCreatorFunction)();
typedef MSyntax (*MCreateSyntaxFunction)();
