/*
 * Implements the plug-in's script commands and the table that registers them with the host. A call
 * enters through doIt, which parses the words against the syntax the command was registered with
 * and, in classes built on PluginCommand, passes the parser to Run. Run reads its arguments, calls
 * the plug-in's object, the device interface or the host's own camera command, and hands back a
 * value through setResult. The status tells whether the call could be carried out, while a refusal
 * by the device side shows up in the result. The commands keep no state of their own between
 * calls.
 */
#include "commands.h"
#include <stdio.h>
#include <new>
#include <string>
#include "kvoframework/kvodeviceinterface.h"
#include "kvomaya.h"
#include "mglobal.h"
#include "uiseams/uiseams.h"

using _Kvo::CString;

namespace {

// The parsed call, with the parse's status.
struct Call {
    // The member order matters: status is declared before parser, so it is already constructed
    // when the parser's constructor writes to it. Swapped, its own default constructor would run
    // afterwards and reset a parse error to kSuccess.
    Call(const MPxCommand& command, const MArgList& args) : parser(command.syntax(), args, &status) {}
    MStatus status;
    MArgParser parser;
};

// A command of the plug-in: its doIt runs only while the plug-in's object exists.
class PluginCommand : public MPxCommand {
public:
    MStatus doIt(const MArgList& args) override
    {
        try {
            // Checked before parsing, so without the object even a call with bad arguments
            // succeeds, does nothing and sets no result. The Run methods rely on this check when
            // they use g_pKvoMaya directly.
            if (g_pKvoMaya == NULL)
                return MS::kSuccess;
            Call call(*this, args);
            if (call.status != MS::kSuccess)
                return call.status;
            return Run(call.parser);
        } catch (...) {
            // Exceptions end here as a failed status, so none thrown while parsing or in Run
            // travels through doIt into the host.
            return MS::kFailure;
        }
    }

protected:
    virtual MStatus Run(const MArgParser& parser) = 0;
};

class AssignButtonCommand : public PluginCommand {
    MStatus Run(const MArgParser& parser) override
    {
        int button = 0;
        MString command;
        // The indexes follow the order of the addArg calls in Syntax: 0 is the button, 1 the
        // command text. When either can't be read, the assignment is skipped and no result is set.
        MStatus status = parser.getCommandArgument(0, button);
        if (status == MS::kSuccess)
            status = parser.getCommandArgument(1, command);
        if (status == MS::kSuccess)
            setResult(g_pKvoMaya->AssignButton(button, CString(command.asChar())));
        return status;
    }

public:
    static MSyntax Syntax()
    {
        MSyntax syntax;
        syntax.addArg(MSyntax::kLong);
        syntax.addArg(MSyntax::kString);
        return syntax;
    }
};

class UnassignButtonCommand : public PluginCommand {
    MStatus Run(const MArgParser& parser) override
    {
        int button = 0;
        MStatus status = parser.getCommandArgument(0, button);
        // A button that could not be cleared gives the result 0, but the command itself still
        // succeeds.
        if (status == MS::kSuccess)
            setResult(CKvoDeviceInterface::ClearButtonFunction(button) ? 1 : 0);
        return status;
    }

public:
    static MSyntax Syntax()
    {
        MSyntax syntax;
        syntax.addArg(MSyntax::kLong);
        return syntax;
    }
};

// Allows -q without demanding it, so a command that needs query mode has to test isQuery itself.
MSyntax QuerySyntax()
{
    MSyntax syntax;
    syntax.enableQuery(true);
    return syntax;
}

class ButtonLabelsCommand : public PluginCommand {
    MStatus Run(const MArgParser& parser) override
    {
        if (!parser.isQuery())
            return MS::kSuccess;
        _Kvo::CStringList names;
        MStringArray result;
        // When the names can't be fetched the array stays empty and is still set as the result, so
        // a script gets an empty list and not an error.
        if (CKvoDeviceInterface::GetButtonNames(names)) {
            CString name;
            for (BOOL more = names.GetFirst(name); more; more = names.GetNext(name))
                result.append(MString(name));
        }
        setResult(result);
        return MS::kSuccess;
    }
};

// Answers the same with or without -q, as Run ignores the parser.
class DeviceTypeCommand : public PluginCommand {
    MStatus Run(const MArgParser&) override
    {
        setResult(CKvoDeviceInterface::GetDeviceType());
        return MS::kSuccess;
    }
};

class NumberOfButtonsCommand : public PluginCommand {
    MStatus Run(const MArgParser&) override
    {
        setResult(CKvoDeviceInterface::GetButtonCount());
        return MS::kSuccess;
    }
};

class RunTimeCommandCommand : public PluginCommand {
    MStatus Run(const MArgParser& parser) override
    {
        // Both -q and -ca are needed; with just one of them the command succeeds without a result.
        // The flag is looked up by its short name, which also matches a call that spelled out
        // -commandArray.
        if (!parser.isQuery() || !parser.isFlagSet("-ca"))
            return MS::kSuccess;
        MStringArray result;
        const int count = CKvoDeviceInterface::GetFunctionCount();
        // Names are appended in index order, so a script sees the functions in the order the
        // device interface numbers them.
        for (int i = 0; i < count; ++i) {
            CKvoFunction function;
            CKvoDeviceInterface::GetFunction(i, function);
            result.append(MString(function.m_strName));
        }
        setResult(result);
        return MS::kSuccess;
    }

public:
    static MSyntax Syntax()
    {
        MSyntax syntax = QuerySyntax();
        syntax.addFlag("-ca", "-commandArray");
        return syntax;
    }
};

class MappingLabelCommand : public PluginCommand {
    MStatus Run(const MArgParser& parser) override
    {
        MString label;
        MStatus status = parser.getCommandArgument(0, label);
        if (status == MS::kSuccess)
            setResult(g_pKvoMaya->SetMappingLabel(CString(label.asChar())));
        return status;
    }
};

MSyntax StringSyntax()
{
    MSyntax syntax;
    syntax.addArg(MSyntax::kString);
    return syntax;
}

// Opens a file with the shell; works with or without the plug-in's object.
class HelpCommand : public MPxCommand {
public:
    // Derives from MPxCommand directly to avoid the object check in PluginCommand, and therefore
    // repeats the parsing and the exception barrier here.
    MStatus doIt(const MArgList& args) override
    {
        try {
            Call call(*this, args);
            MString file;
            if (call.status != MS::kSuccess)
                return call.status;
            MStatus status = call.parser.getCommandArgument(0, file);
            if (status != MS::kSuccess)
                return status;
            std::wstring wide;
            // With a length of -1 the count includes the terminating zero: "a.htm" gives 6. A
            // count of 0 means the conversion failed; then nothing is opened and the result is 0.
            const int n = ::MultiByteToWideChar(CP_ACP, 0, file.asChar(), -1, NULL, 0);
            if (n > 0) {
                wide.resize((size_t)n);
                ::MultiByteToWideChar(CP_ACP, 0, file.asChar(), -1, &wide[0], n);
            }
            const HINSTANCE opened = n > 0 ? uiseams::Ui().ShellExecuteW(::GetDesktopWindow(), L"open", wide.c_str(),
                                                                          NULL, NULL, SW_SHOWNORMAL)
                                           : NULL;
            // ShellExecute reports success with a value above 32; lower values are error codes.
            // The command succeeds either way and the script tells the cases apart by 1 or 0.
            setResult((INT_PTR)opened > 32 ? 1 : 0);
            return MS::kSuccess;
        } catch (...) {
            return MS::kFailure;
        }
    }
};

// Puts the camera on the axis of its centre of interest the flag names, at the distance
// it has now; without a flag at the centre of interest itself.
class ViewSetCommand : public PluginCommand {
    // Works in three steps: ask the host for the centre of interest and its distance, shift the
    // centre along one axis by that distance, then send the new position and up vector as a camera
    // edit. With centre (1, 2, 3) and distance 10, -t gives (1, 12, 3), -rs (11, 2, 3), -ls (-9,
    // 2, 3) and -f (1, 2, 13).
    MStatus Run(const MArgParser& parser) override
    {
        MStringArray objects;
        MStatus status = parser.getObjects(objects);
        if (status != MS::kSuccess || objects.length() != 1)
            return MS::kInvalidParameter;
        const MString camera = objects[0];
        MDoubleArray centre, distance;
        status = MGlobal::executeCommand(MString("camera -q -wci ") + camera, centre);
        // The length is tested because the array's index operator checks no bounds and three
        // coordinates are read below.
        if (status != MS::kSuccess || centre.length() < 3)
            return MS::kFailure;
        status = MGlobal::executeCommand(MString("camera -q -coi ") + camera, distance);
        if (status != MS::kSuccess || distance.length() < 1)
            return MS::kFailure;
        const double d = distance[0];
        double p[3] = {centre[0], centre[1], centre[2]};
        double up[3] = {0, 0, 0};
        // If several flags are given, the first in this chain wins. The top view looks along y, so
        // y can't serve as its up direction and -z is used; the side and front views keep y up.
        if (parser.isFlagSet("-t")) {
            up[2] = -1;
            p[1] += d;
        } else if (parser.isFlagSet("-rs")) {
            up[1] = 1;
            p[0] += d;
        } else if (parser.isFlagSet("-ls")) {
            up[1] = 1;
            p[0] -= d;
        } else if (parser.isFlagSet("-f")) {
            up[1] = 1;
            p[2] += d;
        }
        char text[260];
        const int n = snprintf(text, sizeof text, "camera -e -p %f %f %f -wup %f %f %f ", p[0], p[1], p[2], up[0],
                               up[1], up[2]);
        // snprintf returns the length it needed, so a cut-off command is caught here and not run.
        // This can happen: %f writes a coordinate of 1e300 with 301 digits before the point, more
        // than the buffer holds. The camera's name is joined on afterwards and doesn't count
        // against the buffer.
        if (n < 0 || n >= (int)sizeof text)
            return MS::kFailure;
        return MGlobal::executeCommand(MString(text) + camera);
    }

public:
    static MSyntax Syntax()
    {
        MSyntax syntax;
        syntax.addFlag("-t", "-top");
        syntax.addFlag("-rs", "-rightSide");
        syntax.addFlag("-ls", "-leftSide");
        syntax.addFlag("-f", "-front");
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }
};

// The creator the host calls for a new command object. It returns NULL when memory runs out, where
// a plain new would throw into the host.
template <class T>
void* Create()
{
    return new (std::nothrow) T;
}

struct Entry {
    const char* name;
    MCreatorFunction creator;
    MCreateSyntaxFunction syntax;
};

// Registering and deregistering both walk this table, so a new command needs only a row here. The
// syntax must declare the arguments and flags that the class reads in Run or doIt.
const Entry kCommands[] = {
    {"_KvoAssignButton", &Create<AssignButtonCommand>, &AssignButtonCommand::Syntax},
    {"_KvoUnassignButton", &Create<UnassignButtonCommand>, &UnassignButtonCommand::Syntax},
    {"_KvoButtonLabels", &Create<ButtonLabelsCommand>, &QuerySyntax},
    {"_KvoDeviceType", &Create<DeviceTypeCommand>, &QuerySyntax},
    {"_KvoNumberOfButtons", &Create<NumberOfButtonsCommand>, &QuerySyntax},
    {"_KvoRunTimeCommand", &Create<RunTimeCommandCommand>, &RunTimeCommandCommand::Syntax},
    {"_KvoMappingLabel", &Create<MappingLabelCommand>, &StringSyntax},
    {"_KvoHelp", &Create<HelpCommand>, &StringSyntax},
    {"_KvoViewSet", &Create<ViewSetCommand>, &ViewSetCommand::Syntax},
};

}  // namespace

bool RegisterMayaCommands(MFnPlugin& plugin)
{
    bool all = true;
    // The call stands left of && so that it runs for each entry even after one has failed; with
    // the operands swapped, the first failure would stop the rest from being registered. One
    // failure is enough to return false, and the commands that did register stay registered.
    for (const Entry& e : kCommands)
        all = plugin.registerCommand(e.name, e.creator, e.syntax) == MS::kSuccess && all;
    return all;
}

// Statuses are ignored, so a name that was never registered, as after a partly failed
// registration, does not keep the remaining ones from being removed.
void DeregisterMayaCommands(MFnPlugin& plugin)
{
    for (const Entry& e : kCommands)
        plugin.deregisterCommand(e.name);
}
