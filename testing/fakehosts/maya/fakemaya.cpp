// The fake Maya: the host library's classes and calls, and the tests' Host.
#include "fakemaya.h"
#include "appendwhole.h"
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <map>
#include <memory>

namespace {

// Both pointers lead into the plug-in's library, so an entry can be used only while that library
// is loaded. A null syntax is allowed and stands for an empty MSyntax; registerCommand refuses a
// null creator.
struct Command {
    MCreatorFunction creator;
    MCreateSyntaxFunction syntax;
};

// The result of the running command.
struct Result {
    enum Kind { NONE, INT, STRINGS } kind = NONE;
    int value = 0;
    std::vector<std::string> strings;
};

// Shared by the host library's calls, which the plug-in makes, and by the tests' Host, so each
// side sees what the other did. Host::Close replaces all of it except logFile.
struct State {
    HWND main = NULL;
    HWND dummy = NULL;
    HMODULE module = NULL;
    std::map<std::string, Command> commands;
    // The syntax of each command object whose doIt is under way, keyed by the object so that
    // MPxCommand::syntax can find its own.
    std::map<const MPxCommand*, MSyntax> running;
    Result result;
    // Pairs of command prefix and answer, searched in the order they were added.
    std::vector<std::pair<std::string, std::string>> answers;
    std::vector<std::string> executed;
    std::vector<std::string> log;
    std::wstring logFile;
};

// Built on the first call, so it is ready whichever function needs it first.
State& S()
{
    static State state;
    return state;
}

const wchar_t kMainClass[] = L"FakeMayaMain";
const wchar_t kDummyClass[] = L"FakeMayaDummy";

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both window classes use this procedure, hence the comparison with main. Clearing the handle
    // here is what ends RunLoop, as no quit message is posted.
    if (message == WM_DESTROY && hwnd == S().main)
        S().main = NULL;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The class stays registered after its window is gone, so on a later Open the registration fails
// and the window is made from the existing class. That is why the result of RegisterClassW is not
// checked.
HWND MakeWindow(const wchar_t* className, const wchar_t* title, DWORD style)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &MainProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = className;
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, className, title, style, 0, 0, 400, 300, NULL, NULL, wc.hInstance, NULL);
}

// The words of a command line.
std::vector<std::string> Words(const std::string& line)
{
    // Splits at white space, except inside double quotes: the line cmd "a b" -x gives cmd, a b and
    // -x. A pair of quotes with nothing between them gives an empty word.
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isspace((unsigned char)line[i]))
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                // A backslash takes the next character literally, so a quote can stand inside a
                // quoted word. As the line's last character it is kept as it is.
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                word += line[i];
            }
            // Steps over the closing quote. If the quote was never closed, i ends one past the
            // line's size, which the i < size tests still handle.
            ++i;
        } else {
            while (i < line.size() && !isspace((unsigned char)line[i]))
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

// The whole string must be a decimal number: "-12" passes, "12a" and "" do not. On failure value
// is left as it was, which getCommandArgument relies on.
bool IsInteger(const std::string& s, int& value)
{
    if (s.empty())
        return false;
    char* end = NULL;
    const long v = strtol(s.c_str(), &end, 10);
    if (*end != 0)
        return false;
    value = (int)v;
    return true;
}

// Escapes quotes and backslashes the way Words reads them, so a quoted string parses back to the
// same text.
std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The text a test gets from Run for a successful command: "ok 5" for an integer, ok {"a", "b"} for
// strings, "ok {}" for an empty array and plain "ok" when no result was set.
std::string ResultText(const Result& r)
{
    switch (r.kind) {
    case Result::INT:
        return "ok " + std::to_string(r.value);
    case Result::STRINGS: {
        std::string out = "ok {";
        for (size_t i = 0; i < r.strings.size(); ++i)
            out += (i ? ", " : "") + Quoted(r.strings[i]);
        return out + "}";
    }
    default:
        return "ok";
    }
}

// A call's words parsed against a syntax.
struct Parsed {
    MSyntax syntax;
    bool ok = true;
    bool query = false;
    std::vector<unsigned> flags;   // indexes of the flags set
    std::vector<std::string> args, objects;

    // Sorts the words in one pass: flags wherever they stand, then positional arguments until the
    // syntax has its number, then objects. The first word that fits nowhere clears ok and ends the
    // loop.
    Parsed(const MSyntax& s, const MArgList& list) : syntax(s)
    {
        for (unsigned i = 0; i < list.length() && ok; ++i) {
            const std::string w = list.asString(i).asChar();
            // A letter must follow the dash, so "-5" counts as a negative number and can be an
            // argument.
            const bool flag = w.size() > 1 && w[0] == '-' && isalpha((unsigned char)w[1]);
            if (flag) {
                if (syntax.queryEnabled() && (w == "-q" || w == "-query")) {
                    query = true;
                    continue;
                }
                // Names are compared with their dash, in short or long form. An unknown flag
                // leaves f equal to flagCount, which the next test rejects before flagType is
                // consulted.
                unsigned f = 0;
                while (f < syntax.flagCount() && w != syntax.flagShortName(f) && w != syntax.flagLongName(f))
                    ++f;
                if (f == syntax.flagCount() || syntax.flagType(f) != MSyntax::kNoArg) {
                    ok = false;   // (no command of the plug-in has a flag with an argument)
                    break;
                }
                flags.push_back(f);
            } else if (args.size() < syntax.argCount()) {
                int number;
                // args.size() is the position this word is about to take, so its type is checked
                // before it is added.
                if (syntax.argType((unsigned)args.size()) == MSyntax::kLong && !IsInteger(w, number))
                    ok = false;
                args.push_back(w);
            } else if (syntax.objectFormat() != MSyntax::kNone) {
                objects.push_back(w);
            } else {
                ok = false;
            }
        }
        // A query may leave out arguments, but the limits on the number of objects below still
        // hold for it.
        if (!query && args.size() < syntax.argCount())
            ok = false;
        if (syntax.objectFormat() != MSyntax::kNone &&
            (objects.size() < syntax.minObjects() || objects.size() > syntax.maxObjects()))
            ok = false;
    }
};

// The line goes to the log in memory first, so Host::Log has it even if the file can't be opened.
// The file is opened and closed for each line, with append access and sharing, so others can read
// or write it between and during writes.
void Record(const std::string& line)
{
    State& s = S();
    s.log.push_back(line);
    if (!s.logFile.empty()) {
        HANDLE file = ::CreateFileW(s.logFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE) {
            const std::string text = line + "\n";
            AppendWhole(file, text.data(), (DWORD)text.size());
            ::CloseHandle(file);
        }
    }
}

MStatus Execute(const MString& command, MDoubleArray* result)
{
    const std::string text = command.asChar();
    State& s = S();
    s.executed.push_back(text);
    Record("execute " + text);
    // The callback runs before the answers are searched, so an answer it adds can already apply to
    // this command.
    if (fakemaya::Host::Get().onExecute)
        fakemaya::Host::Get().onExecute(text);
    // The first answer whose prefix matches wins, so a more specific prefix has to be added before
    // a shorter one. An empty prefix matches every command.
    for (const auto& a : s.answers) {
        if (text.compare(0, a.first.size(), a.first) != 0)
            continue;
        if (a.second == "fail")
            return MS::kFailure;
        if (result != NULL) {
            result->clear();
            const char* p = a.second.c_str();
            char* end = NULL;
            // Reads numbers until strtod consumes nothing: "1 2.5" appends 1 and then 2.5, and an
            // answer without numbers leaves the array empty.
            for (double v = strtod(p, &end); end != p; v = strtod(p, &end)) {
                result->append(v);
                p = end;
            }
        }
        return MS::kSuccess;
    }
    // A command without an answer succeeds, and the caller's array keeps what it held.
    return MS::kSuccess;
}

}  // namespace

// ---------------------------------------------------------------------------------
// The host library's classes and calls

MFnPlugin::MFnPlugin(MObject& plugin, const char* vendor, const char* version, const char* requiredApiVersion,
                     MStatus* status)
    : m_plugin(plugin.handle())
{
    Record(std::string("plugin ") + vendor + " " + version + " " + requiredApiVersion);
    if (status != NULL)
        *status = MS::kSuccess;
}

MFnPlugin::~MFnPlugin() {}

MStatus MFnPlugin::registerCommand(const MString& name, MCreatorFunction creator, MCreateSyntaxFunction syntax)
{
    // A name already taken is refused and its first registration stays. The attempt is logged
    // either way, with " failed" added on refusal.
    const std::string n = name.asChar();
    const bool taken = S().commands.count(n) != 0;
    Record("register " + n + (taken || creator == NULL ? " failed" : ""));
    if (taken || creator == NULL)
        return MS::kFailure;
    S().commands[n] = Command{creator, syntax};
    return MS::kSuccess;
}

MStatus MFnPlugin::deregisterCommand(const MString& name)
{
    const std::string n = name.asChar();
    const bool known = S().commands.erase(n) != 0;
    Record("deregister " + n + (known ? "" : " failed"));
    return known ? MS::kSuccess : MS::kFailure;
}

MSyntax MPxCommand::syntax() const
{
    // Run enters the syntax just before doIt and removes it right after, so a call outside that
    // span, such as from the command's constructor, gets an empty syntax.
    auto it = S().running.find(this);
    return it != S().running.end() ? it->second : MSyntax();
}

void MPxCommand::clearResult() { S().result = Result(); }

void MPxCommand::setResult(int value)
{
    // Starting from a fresh Result drops strings set earlier, so the last setResult decides the
    // answer.
    S().result = Result();
    S().result.kind = Result::INT;
    S().result.value = value;
}

void MPxCommand::setResult(const MStringArray& value)
{
    S().result = Result();
    S().result.kind = Result::STRINGS;
    for (unsigned i = 0; i < value.length(); ++i)
        S().result.strings.push_back(value[i].asChar());
}

// The parser owns the Parsed object and keeps it even when parsing failed; the status is the
// caller's sign that the words did not fit the syntax.
MArgParser::MArgParser(const MSyntax& syntax, const MArgList& args, MStatus* status)
    : m_parsed(new Parsed(syntax, args))
{
    if (status != NULL)
        *status = static_cast<Parsed*>(m_parsed)->ok ? MS::kSuccess : MS::kInvalidParameter;
}

MArgParser::~MArgParser() { delete static_cast<Parsed*>(m_parsed); }

bool MArgParser::isQuery(MStatus* status) const
{
    if (status != NULL)
        *status = MS::kSuccess;
    return static_cast<const Parsed*>(m_parsed)->query;
}

bool MArgParser::isFlagSet(const char* flag, MStatus* status) const
{
    const Parsed* p = static_cast<const Parsed*>(m_parsed);
    if (status != NULL)
        *status = MS::kSuccess;
    // flags holds indexes, so a flag typed in its short form is found by its long name and the
    // other way round. A word taken as the query flag is not among them; isQuery reports it.
    for (unsigned f : p->flags)
        if (strcmp(flag, p->syntax.flagShortName(f)) == 0 || strcmp(flag, p->syntax.flagLongName(f)) == 0)
            return true;
    return false;
}

MStatus MArgParser::getCommandArgument(unsigned index, int& value) const
{
    const Parsed* p = static_cast<const Parsed*>(m_parsed);
    // Converts whatever type the syntax declared, so a string argument such as "7" can be read as
    // an integer too.
    if (index >= p->args.size() || !IsInteger(p->args[index], value))
        return MS::kInvalidParameter;
    return MS::kSuccess;
}

MStatus MArgParser::getCommandArgument(unsigned index, MString& value) const
{
    const Parsed* p = static_cast<const Parsed*>(m_parsed);
    if (index >= p->args.size())
        return MS::kInvalidParameter;
    value = MString(p->args[index].c_str());
    return MS::kSuccess;
}

MStatus MArgParser::getObjects(MStringArray& objects) const
{
    const Parsed* p = static_cast<const Parsed*>(m_parsed);
    objects.clear();
    for (const std::string& o : p->objects)
        objects.append(MString(o.c_str()));
    return MS::kSuccess;
}

// Without an array an answer's numbers are dropped, but the answer "fail" still makes the call
// fail.
MStatus MGlobal::executeCommand(const MString& command, bool, bool) { return Execute(command, NULL); }

MStatus MGlobal::executeCommand(const MString& command, MDoubleArray& result, bool, bool)
{
    return Execute(command, &result);
}

// ---------------------------------------------------------------------------------
// The tests' side

namespace fakemaya {

Host& Host::Get()
{
    static Host host;
    return host;
}

bool Host::Open(bool mainWindow, bool dummyWindow, bool visible)
{
    // Closing first gives each Open a fresh state. If a window can't be made, the one made before
    // it stays until the next Close.
    Close();
    if (mainWindow) {
        S().main = MakeWindow(kMainClass, L"Fake Maya", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0));
        if (S().main == NULL)
            return false;
    }
    if (dummyWindow) {
        S().dummy = MakeWindow(kDummyClass, L"TVelarionDeviceDummy", WS_POPUP);
        if (S().dummy == NULL)
            return false;
    }
    return true;
}

void Host::Close()
{
    // The plug-in goes first, while the windows, commands and onExecute its uninitializePlugin may
    // use still exist.
    Unload();
    State& s = S();
    if (s.dummy != NULL)
        ::DestroyWindow(s.dummy);
    if (s.main != NULL)
        ::DestroyWindow(s.main);
    // The log file's path outlives the reset, so it can be set before Open; the log in memory is
    // emptied.
    const std::wstring logFile = s.logFile;
    s = State();
    s.logFile = logFile;
    onExecute = nullptr;
}

HWND Host::MainWindow() const { return S().main; }
HWND Host::DummyWindow() const { return S().dummy; }
HMODULE Host::Module() const { return S().module; }

bool Host::Load(const std::wstring& path)
{
    // One plug-in at a time: the previous one is shut down first. When Initialize fails the
    // library stays loaded, until the next Load, Unload or Close.
    Unload();
    S().module = ::LoadLibraryW(path.c_str());
    if (S().module == NULL)
        return false;
    return Initialize();
}

bool Host::Initialize()
{
    auto entry = reinterpret_cast<MInitializePluginFunction>(::GetProcAddress(S().module, "initializePlugin"));
    if (entry == NULL)
        return false;
    // The MObject carries the module handle, which MFnPlugin takes from it as the plug-in's
    // identity.
    MObject object(S().module);
    const MStatus status = entry(object);
    Record("initializePlugin " + std::to_string((int)status.statusCode()));
    return status == MS::kSuccess;
}

void Host::Unload()
{
    State& s = S();
    if (s.module == NULL)
        return;
    // The cast reuses the type of the initialize entry, as both take an MObject and return an
    // MStatus. A library without this entry is just freed.
    auto entry = reinterpret_cast<MInitializePluginFunction>(::GetProcAddress(s.module, "uninitializePlugin"));
    if (entry != NULL) {
        MObject object(s.module);
        const MStatus status = entry(object);
        Record("uninitializePlugin " + std::to_string((int)status.statusCode()));
    }
    ::FreeLibrary(s.module);
    s.module = NULL;
}

std::string Host::Run(const std::string& line)
{
    // Answers "unknown NAME", "error creator", "error N" with the status code, or the "ok" text of
    // ResultText. The same answer goes to the log after the line.
    State& s = S();
    const std::vector<std::string> words = Words(line);
    std::string answer;
    auto it = words.empty() ? s.commands.end() : s.commands.find(words[0]);
    if (it == s.commands.end()) {
        answer = "unknown " + (words.empty() ? std::string() : words[0]);
    } else {
        MArgList args;
        for (size_t i = 1; i < words.size(); ++i)
            args.addArg(MString(words[i].c_str()));
        MPxCommand* command = static_cast<MPxCommand*>(it->second.creator());
        if (command == NULL) {
            answer = "error creator";
        } else {
            // Both must be in place before doIt: the syntax for the command to parse its
            // arguments, and an empty result so that the previous command's does not show up in
            // this answer.
            s.running[command] = it->second.syntax ? it->second.syntax() : MSyntax();
            s.result = Result();
            const MStatus status = command->doIt(args);
            // The entry goes before the object does, since a later command could be given the same
            // address. The host owns what the creator returned and deletes it here.
            s.running.erase(command);
            delete command;
            answer = status == MS::kSuccess ? ResultText(s.result) : "error " + std::to_string((int)status.statusCode());
        }
    }
    Record("run " + line + " -> " + answer);
    return answer;
}

bool Host::HasCommand(const std::string& name) const { return S().commands.count(name) != 0; }

// In alphabetical order, as the map is sorted by name, not in order of registration.
std::vector<std::string> Host::Commands() const
{
    std::vector<std::string> names;
    for (const auto& c : S().commands)
        names.push_back(c.first);
    return names;
}

void Host::Answer(const std::string& prefix, const std::string& answer) { S().answers.push_back({prefix, answer}); }

std::vector<std::string> Host::Executed() const { return S().executed; }

void Host::ClearExecuted() { S().executed.clear(); }

// Handles messages until done returns true or ms have passed. The queue is emptied before each
// check, so even with ms 0 the waiting messages are handled and done is asked. Without done it
// runs for the full time and returns false.
bool Host::Pump(DWORD ms, const std::function<bool()>& done)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (done && done())
            return true;
        // The unsigned difference stays right when the tick count wraps to zero. The wait below is
        // at most 10 ms, so that done is asked again even when no message comes: with ms 25 and 20
        // waited, it is 5.
        const DWORD waited = ::GetTickCount() - start;
        if (waited >= ms)
            return done ? done() : false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, ms - waited < 10 ? ms - waited : 10, QS_ALLINPUT);
    }
}

void Host::RunLoop()
{
    MSG msg;
    // The window is checked before each GetMessageW, which would otherwise block once the main
    // window is gone. Above zero excludes both WM_QUIT (0) and an error (-1).
    while (S().main != NULL && ::GetMessageW(&msg, NULL, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Applies to lines recorded from now on; an empty path stops writing to a file.
void Host::SetLogFile(const std::wstring& path) { S().logFile = path; }

void Host::Write(const std::string& line) { Record(line); }

std::vector<std::string> Host::Log() const { return S().log; }

}  // namespace fakemaya
