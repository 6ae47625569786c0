// A command's syntax and the parsing of its arguments.
//
// Lifecycle: a plug-in's syntax function builds an MSyntax (arguments, flags, query mode,
// objects) and returns it by value when the command is registered. When the command
// runs, its doIt gets the words of the call (MArgList) and parses them against the
// command's syntax with an MArgParser made there, on the host's thread.
#pragma once
#include "mtypes.h"

class MSyntax {
public:
    enum MArgType { kNoArg = 0, kBoolean, kLong, kDouble, kString };
    enum MObjectFormat { kNone = 0, kStringObjects, kSelectionItem };
    enum { kMaxArgs = 8, kMaxFlags = 8, kMaxFlagName = 32 };

    MSyntax() : m_args(0), m_flags(0), m_query(false), m_objects(kNone), m_minObjects(0), m_maxObjects(0) {}

    // The next positional argument of the command.
    MStatus addArg(MArgType type)
    {
        if (m_args >= kMaxArgs || type == kNoArg)
            return MS::kFailure;
        m_argTypes[m_args++] = type;
        return MS::kSuccess;
    }
    // A flag by its short name ("-t") and long name ("-top"), with no or one argument.
    MStatus addFlag(const char* shortName, const char* longName, MArgType type = kNoArg)
    {
        if (m_flags >= kMaxFlags || strlen(shortName) >= kMaxFlagName || strlen(longName) >= kMaxFlagName)
            return MS::kFailure;
        strcpy(m_flag[m_flags].shortName, shortName);
        strcpy(m_flag[m_flags].longName, longName);
        m_flag[m_flags].type = type;
        ++m_flags;
        return MS::kSuccess;
    }
    // The command takes -q / -query.
    void enableQuery(bool on = true) { m_query = on; }
    // Objects after the arguments: their form and how many (minimum, maximum).
    void setObjectType(MObjectFormat format, unsigned minimum = 0, unsigned maximum = ~0u)
    {
        m_objects = format;
        m_minObjects = minimum;
        m_maxObjects = maximum;
    }

    // What the host reads back.
    unsigned argCount() const { return m_args; }
    MArgType argType(unsigned i) const { return i < m_args ? m_argTypes[i] : kNoArg; }
    unsigned flagCount() const { return m_flags; }
    const char* flagShortName(unsigned i) const { return i < m_flags ? m_flag[i].shortName : ""; }
    const char* flagLongName(unsigned i) const { return i < m_flags ? m_flag[i].longName : ""; }
    MArgType flagType(unsigned i) const { return i < m_flags ? m_flag[i].type : kNoArg; }
    bool queryEnabled() const { return m_query; }
    MObjectFormat objectFormat() const { return m_objects; }
    unsigned minObjects() const { return m_minObjects; }
    unsigned maxObjects() const { return m_maxObjects; }

private:
    struct Flag {
        char shortName[kMaxFlagName];
        char longName[kMaxFlagName];
        MArgType type;
    };
    MArgType m_argTypes[kMaxArgs];
    unsigned m_args;
    Flag m_flag[kMaxFlags];
    unsigned m_flags;
    bool m_query;
    MObjectFormat m_objects;
    unsigned m_minObjects, m_maxObjects;
};

// The words of a command's call after its name, as the host split them.
class MArgList {
public:
    unsigned length() const { return m_words.length(); }
    MString asString(unsigned i) const { return i < m_words.length() ? m_words[i] : MString(); }
    void addArg(const MString& word) { m_words.append(word); }

private:
    MStringArray m_words;
};

// The call's words parsed against the syntax (host library). A parse that does not fit
// the syntax (an unknown flag, a missing or extra argument, a number that is none, too
// few or too many objects, -q without query mode) fails with kInvalidParameter.
class MArgParser {
public:
    MArgParser(const MSyntax& syntax, const MArgList& args, MStatus* status = NULL);
    ~MArgParser();
    MArgParser(const MArgParser&) = delete;
    MArgParser& operator=(const MArgParser&) = delete;

    bool isQuery(MStatus* status = NULL) const;
    // By the flag's short or long name.
    bool isFlagSet(const char* flag, MStatus* status = NULL) const;
    MStatus getCommandArgument(unsigned index, int& value) const;
    MStatus getCommandArgument(unsigned index, MString& value) const;
    MStatus getObjects(MStringArray& objects) const;

private:
    void* m_parsed;
};
