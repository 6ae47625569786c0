// The PowerPoint adapter (Kof_Powerpoint): scrolls PowerPoint's panes with posted
// scroll-bar messages (the slide pane "paneClassDC" keeps its scroll bars in sibling
// "paneClass" windows), pages with keystrokes and zooms the active view through
// automation on the automation worker.
//
// Threads: match on the host's thread, its lookup on the bounded call's thread; scrolling
// on the plug-in worker, which only posts messages and never waits for PowerPoint; the
// zoom job on the automation worker.
#pragma once
#include "kofadapters/automationworker.h"
#include "kofadapters/boundedcall.h"
#include "kofadapters/kofapartment.h"
#include "kofcore/kofplugin.h"

class CKof_PowerPointPlugin : public CKof_Plugin {
public:
    CKof_PowerPointPlugin();
    ~CKof_PowerPointPlugin() override;

    int match(HWND window) override;
    int init() override;
    bool isWindowScrollable(CKofWindow& window, DWORD flags) override;
    void lineUpDown(const CKof_Event& event) override;
    void lineLeftRight(const CKof_Event& event) override;

    void zoomInOut(const CKof_Event& event);
    HRESULT zoomJob(int value);
    bool stopThreads()
    {
        bool stopped = m_worker.stop();
        return m_matchCalls.stop() && stopped;
    }

    CKof_AutomationWorker& getWorker() { return m_worker; }

private:
    void postScroll(const CKof_Event& event, bool vertical);

    CKof_AutomationWorker m_worker;
    CKof_BoundedCall m_matchCalls;
    CKof_Apartment m_apartment;
};
