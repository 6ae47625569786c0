// The host's open drawings (documents), the document manager and its reactors.
//
// The document manager owns the documents; the current one is where the user works.
// Text queued with sendStringToExecute is run by the host on its main thread once the
// current call has returned, as if typed on that document's command line; until then
// inputPending answers the number of characters still waiting (0: none). A leading "'"
// runs a command transparently.
//
// A document locked for write with lockDocument stays so until unlockDocument; the
// iterator of newAcApDocumentIterator walks the open documents and is the caller's to
// delete.
//
// Reactors are the application's objects, kept from addReactor to removeReactor and
// notified on the host's main thread; the base class does nothing on any notification.
#pragma once
#include "acbase.h"
#include "dbobjects.h"

// One open drawing.
class AcApDocument {
public:
    // The drawing's file name.
    virtual const ACHAR* fileName() const = 0;
    virtual AcTransactionManager* transactionManager() const = 0;

protected:
    AcApDocument() {}
    virtual ~AcApDocument() {}
};

class AcApDocumentIterator {
public:
    virtual ~AcApDocumentIterator() {}
    virtual bool done() const = 0;
    virtual void step() = 0;
    virtual AcApDocument* document() = 0;
};

namespace AcAp {
enum DocLockMode {
    kNone = 0,
    kAutoWrite = 1,
    kNotLocked = 2,
    kWrite = 4,
    kProtectedAutoWrite = 20,
    kRead = 32,
    kXWrite = 64,
};
}  // namespace AcAp

class AcApDocManagerReactor : public AcRxObject {
public:
    virtual void documentCreated(AcApDocument* document) {}
    virtual void documentToBeDestroyed(AcApDocument* document) {}
    virtual void documentActivated(AcApDocument* document) {}
    virtual void documentLockModeChanged(AcApDocument* document, AcAp::DocLockMode myCurrentMode,
                                         AcAp::DocLockMode myPreviousMode, AcAp::DocLockMode currentMode,
                                         const ACHAR* globalCommandName) {}
};

class AcApDocManager : public AcRxObject {
public:
    // The current document, or null when no drawing is open.
    virtual AcApDocument* curDocument() const = 0;
    virtual int documentCount() const = 0;
    virtual int inputPending(AcApDocument* document) = 0;
    virtual Acad::ErrorStatus sendStringToExecute(AcApDocument* document, const ACHAR* text, bool activate = true,
                                                  bool wrapUpInactiveDoc = false, bool echoString = true) = 0;
    virtual void addReactor(AcApDocManagerReactor* reactor) = 0;
    virtual void removeReactor(AcApDocManagerReactor* reactor) = 0;
    virtual Acad::ErrorStatus lockDocument(AcApDocument* document, AcAp::DocLockMode mode = AcAp::kWrite,
                                           const ACHAR* globalCommandName = nullptr,
                                           const ACHAR* localCommandName = nullptr, bool prompt = true) = 0;
    virtual Acad::ErrorStatus unlockDocument(AcApDocument* document) = 0;
    virtual AcApDocumentIterator* newAcApDocumentIterator() = 0;
};

extern "C" {
// The document manager.
AcApDocManager* acDocManagerPtr();
}
