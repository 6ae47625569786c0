// The fake AutoCAD's state and objects, shared by the host calls (hostcalls.cpp) and the
// test's interface (fakeacad.cpp). One thread only.
#pragma once
#include <windows.h>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "comkit/comerror.h"
#include "fakeacad.h"
#include "fakedrawing.h"

namespace fakeacad {

// Posted to the main window to run the next queued text.
const UINT kRunInput = WM_APP + 0x41;

class TransactionManager : public AcTransactionManager {
public:
    AcTransaction* startTransaction() override;
    Acad::ErrorStatus endTransaction() override;
    Acad::ErrorStatus getObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode) override;
    int depth = 0;
};

class FakeDocument : public AcApDocument {
public:
    explicit FakeDocument(const std::wstring& name) : name(name) {}
    ~FakeDocument() override {}
    const ACHAR* fileName() const override { return name.c_str(); }
    AcTransactionManager* transactionManager() const override { return &transactions; }
    std::wstring name;
    std::deque<std::wstring> pending;
    int locks = 0;
    mutable TransactionManager transactions;
};

class CommandStack : public AcEdCommandStack {
public:
    Acad::ErrorStatus addCommand(const ACHAR* group, const ACHAR* globalName, const ACHAR* localName,
                                 Adesk::Int32 flags, AcRxFunctionPtr function, void* uiContext, int functionCode,
                                 HINSTANCE resources) override;
    Acad::ErrorStatus removeGroup(const ACHAR* group) override;
    std::vector<Command> commands;
};

class Editor : public AcEditor {
public:
    void addReactor(AcEditorReactor* reactor) override;
    void removeReactor(AcEditorReactor* reactor) override;
    std::vector<AcEditorReactor*> reactors;
};

class DocManager : public AcApDocManager {
public:
    AcApDocument* curDocument() const override;
    int documentCount() const override;
    int inputPending(AcApDocument* document) override;
    Acad::ErrorStatus sendStringToExecute(AcApDocument* document, const ACHAR* text, bool activate,
                                          bool wrapUpInactiveDoc, bool echoString) override;
    void addReactor(AcApDocManagerReactor* reactor) override;
    void removeReactor(AcApDocManagerReactor* reactor) override;
    Acad::ErrorStatus lockDocument(AcApDocument* document, AcAp::DocLockMode mode, const ACHAR* globalCommandName,
                                   const ACHAR* localCommandName, bool prompt) override;
    Acad::ErrorStatus unlockDocument(AcApDocument* document) override;
    AcApDocumentIterator* newAcApDocumentIterator() override;
    FakeDocument* Find(AcApDocument* document) const;
    std::vector<std::unique_ptr<FakeDocument>> documents;
    size_t current = 0;
    std::vector<AcApDocManagerReactor*> reactors;
};

class Registry : public AcRxDictionary {
public:
    AcRxObject* at(const ACHAR* key) const override;
};

// A system variable: its result type (RTSHORT, RTSTR, RTREAL, RTPOINT, RT3DPOINT) and
// value.
struct Variable {
    short type;
    short value;
    std::wstring string;
    double real[3];
};

struct State {
    HWND main = nullptr;
    HWND view = nullptr;
    HMODULE module = nullptr;
    AcRxEntryPointFn entry = nullptr;
    std::wstring appPath;
    bool quit = false;
    bool vetoRequested = false;
    bool failFilterRegistration = false;
    CommandStack commands;
    Editor editor;
    DocManager docManager;
    Registry registry;
    std::vector<AcedFilterWinMsgFn> filters;
    std::map<std::wstring, Variable> variables;
    std::deque<std::pair<int, std::wstring>> answers;
    std::deque<PointAnswer> pointAnswers;
    Drawing drawing;
    AcColorSettings colours = {};
    std::vector<std::string> log;
    size_t taken = 0;
    std::wstring printed;
    HANDLE logFile = INVALID_HANDLE_VALUE;
    IDispatch* application = nullptr;   // held
    std::vector<std::wstring> supportFolders;
    std::set<std::wstring> loadedGroups;   // upper case
    int functionCode = -1;                 // of the command running
};

State& S();
// The point variable's value; the origin when it is not set or no point.
AcGePoint3d PointVar(const std::wstring& name);
void Record(const std::string& line);
using comkit::Utf8;
// The text with its line breaks written as \n (and \r).
std::string Escaped(const std::wstring& text);
std::wstring Upper(std::wstring text);
// Runs the next text queued on any document.
void RunPendingInput();

}  // namespace fakeacad
