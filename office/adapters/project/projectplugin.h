// The Project adapter (Kof_Project): scrolls by scroll-bar lines, pages with keystrokes,
// zooms the timescale one step per gate step through Project's automation (late-bound,
// by DISPID) on the automation worker, and shows the whole project on a button.
//
// Threads: match on the host's thread, its automation calls on the bounded call's
// thread; the handlers and the zoom gate on the plug-in worker; the zoom job on the
// automation worker.
#pragma once
#include "kofadapters/automationworker.h"
#include "kofadapters/boundedcall.h"
#include "kofadapters/kofapartment.h"
#include "kofcore/kofplugin.h"

class CKof_ProjectPlugin : public CKof_Plugin {
public:
    CKof_ProjectPlugin();
    ~CKof_ProjectPlugin() override;

    int match(HWND window) override;
    int init() override;

    void zoomInOut(const CKof_Event& event);
    void zoomEntireProject(const CKof_Event& event);
    HRESULT zoomJob(int value);
    bool stopThreads()
    {
        bool stopped = m_worker.stop();
        return m_matchCalls.stop() && stopped;
    }

    CKof_AutomationWorker& getWorker() { return m_worker; }
    CTrigger& getZoomGate() { return m_zoomGate; }

private:
    CKof_AutomationWorker m_worker;
    CKof_BoundedCall m_matchCalls;
    CTrigger m_zoomGate;
    CKof_Apartment m_apartment;
};
