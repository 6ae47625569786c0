// The Word adapter (Kof_Word): scrolls Word's document pane ("_WwG") in whole lines
// through Word's automation (SmallScroll), autoscrolls there from version 10 on, zooms
// through the zoom box of Word's command bars on the automation worker, and pages with
// keystrokes. Other windows of Word scroll by the base's scroll-bar messages.
//
// Threads: match runs on the host's thread, its automation calls on the bounded call's
// thread, which updates the version that the plug-in worker reads; the line handlers
// run on the plug-in worker, the zoom job on the automation worker, each with its own
// interface pointers.
#pragma once
#include <atomic>
#include "kofadapters/automationworker.h"
#include "kofadapters/boundedcall.h"
#include "kofadapters/kofapartment.h"
#include "kofcore/kofplugin.h"

class CKof_WordPlugin : public CKof_Plugin {
public:
    CKof_WordPlugin();
    ~CKof_WordPlugin() override;

    int match(HWND window) override;
    int init() override;
    bool isWindowScrollable(CKofWindow& window, DWORD flags) override;
    void lineUpDown(const CKof_Event& event) override;
    void lineLeftRight(const CKof_Event& event) override;

    void IAutoScrollUpDown(const CKof_Event& event);
    void zoomInOut(const CKof_Event& event);
    HRESULT zoomJob(int value);
    bool stopThreads()
    {
        bool stopped = m_worker.stop();
        return m_matchCalls.stop() && stopped;
    }

    int getVersion() const { return m_version.load(); }
    CKof_AutomationWorker& getWorker() { return m_worker; }

private:
    void smallScroll(const CKof_Event& event, CTrigger& gate, bool vertical);

    std::atomic<int> m_version;
    CKof_AutomationWorker m_worker;
    CKof_BoundedCall m_matchCalls;
    CTrigger m_vertical;
    CTrigger m_horizontal;
    CKof_Apartment m_apartment;
};
