/*
 * Ties AutoCAD's notifications to the application: changes of variable, layout or document select
 * the matching settings record, and a quit starts the shutdown. The reactors are owned through
 * pointers in the application state, from CreateReactors until RemoveReactors. Handlers that do
 * work catch every exception, so that none escapes into the host that called them.
 */
#include "reactors.h"
#include "appstate.h"
#include "records.h"
#include "startup.h"

namespace acadkvo {

namespace {

// The Exit button of the configuration dialog.
const WPARAM kConfigExit = 1015;

// Notices commands; nothing follows from them.
class VelCmdReactor : public AcEditorReactor {
public:
    ~VelCmdReactor() override {}
    void commandWillStart(const ACHAR*) override {}
    void commandEnded(const ACHAR*) override {}
    void commandCancelled(const ACHAR*) override {}
    void commandFailed(const ACHAR*) override {}
};

class AsdkCommandReactor : public AcEditorReactor {
public:
    void commandWillStart(const ACHAR*) override {}
    void commandEnded(const ACHAR*) override {}
    void commandCancelled(const ACHAR*) override {}
    void commandFailed(const ACHAR*) override {}
    void sysVarWillChange(const ACHAR*) override {}
    // Runs for every system variable; the name is ignored and only the success flag is passed on.
    void sysVarChanged(const ACHAR*, Adesk::Boolean success) override {
        try {
            SelectViewportRecord(success);
        } catch (...) {
        }
    }
    void layoutSwitched(const ACHAR*) override {
        try {
            SelectLayoutRecord();
        } catch (...) {
        }
    }
    // The first quit is held back until the application has shut down; then AutoCAD is
    // asked to close again, and that one passes.
    void beginQuit() override {
        try {
            AppState& app = App();
            // Set by the first quit, so the second one, caused by the WM_CLOSE below, is not
            // vetoed.
            if (app.quitHandled) return;
            app.quitHandled = 1;
            // Comes before ShutDown because reactors are removed at shutdown; nothing after that
            // call touches this object.
            veto();
            ShutDown();
            // Posted, not sent, so the close is handled only after this notification has returned.
            PostMessageW(adsw_acadMainWnd(), WM_CLOSE, 0, 0);
        } catch (...) {
        }
    }
};

class AsdkDocReactor : public AcApDocManagerReactor {
public:
    void documentCreated(AcApDocument* document) override {
        try {
            SelectDocumentRecord(document);
        } catch (...) {
        }
    }
    void documentActivated(AcApDocument* document) override {
        try {
            SelectDocumentRecord(document);
        } catch (...) {
        }
    }
    // The last drawing closes: so does the configuration dialog.
    void documentToBeDestroyed(AcApDocument*) override {
        try {
            AcApDocManager* manager = acDocManagerPtr();
            HWND dialog = App().configDialog;
            // The closing document is still counted at this point, so 1 means it is the last.
            if (manager && manager->documentCount() == 1 && dialog) PostMessageW(dialog, WM_COMMAND, kConfigExit, 0);
        } catch (...) {
        }
    }
    void documentLockModeChanged(AcApDocument*, AcAp::DocLockMode, AcAp::DocLockMode, AcAp::DocLockMode,
                                 const ACHAR*) override {}
};

template <class Reactor, class Host>
void Remove(Reactor*& reactor, Host* host) {
    // The pointer is taken by reference and cleared, which makes a second call harmless. Detaching
    // comes before deleting, or the host would go on notifying a dead object.
    if (!reactor) return;
    if (host) host->removeReactor(reactor);
    delete reactor;
    reactor = nullptr;
}

}  // namespace

// Must not run twice without RemoveReactors in between: the pointers would be overwritten while
// the earlier reactors stayed registered. A missing editor or manager only skips the registration.
void CreateReactors() {
    AppState& app = App();
    AcEditor* editor = acedEditor();
    AcApDocManager* manager = acDocManagerPtr();
    app.velCmdReactor = new VelCmdReactor;
    if (editor) editor->addReactor(app.velCmdReactor);
    app.commandReactor = new AsdkCommandReactor;
    if (editor) editor->addReactor(app.commandReactor);
    app.docReactor = new AsdkDocReactor;
    if (manager) manager->addReactor(app.docReactor);
}

void RemoveReactors() {
    AppState& app = App();
    Remove(app.velCmdReactor, acedEditor());
    Remove(app.commandReactor, acedEditor());
    Remove(app.docReactor, acDocManagerPtr());
}

}  // namespace acadkvo
