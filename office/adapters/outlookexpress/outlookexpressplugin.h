// The Outlook Express adapter (Kof_OutlookExpress): the main window ("Outlook Express"),
// the address book ("WABBrowseView") and message windows ("ATH_Note"). The message
// preview (a web page, "Internet Explorer_Server") scrolls with the autoscroll emulation
// and keeps its pan focus while the cursor moves into its children; every other window
// scrolls by scroll-bar lines; buttons page. No automation.
//
// Threads: match on the host's thread; the handlers on the plug-in worker.
#pragma once
#include "kofcore/kofplugin.h"

class CKof_OutlookExpressPlugin : public CKof_Plugin {
public:
    CKof_OutlookExpressPlugin();
    ~CKof_OutlookExpressPlugin() override;

    int match(HWND window) override;
    int init() override;

    void IAutoScrollUpDown(const CKof_Event& event);
    void IAutoScrollLeftRight(const CKof_Event& event);
    bool stopThreads() { return true; }
};
