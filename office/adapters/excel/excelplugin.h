// The Excel adapter (Kof_Excel): scrolls the active worksheet window in rows and columns
// through Excel's automation (SmallScroll of the active pane), pages left and right
// (LargeScroll), changes sheets with keystrokes and zooms on the automation worker.
// Several Excel instances may run: findApplication picks the one whose main window is in
// front, through the running-object table's file monikers when it is not the first
// registered. When Excel refuses a call because a cell is being edited or a menu is
// open, leaveEditMode ends that state with keystrokes and the call is tried once more.
//
// Threads: match (host's thread, its lookup on the bounded call's thread), the handlers
// (plug-in worker) and the zoom job (automation worker) each look the application up
// with their own pointers; the gates belong to the plug-in worker.
#pragma once
#include "comkit/comptr.h"
#include "kofadapters/automationworker.h"
#include "kofadapters/boundedcall.h"
#include "kofadapters/kofapartment.h"
#include "kofcore/kofplugin.h"

class CKof_ExcelPlugin : public CKof_Plugin {
public:
    CKof_ExcelPlugin();
    ~CKof_ExcelPlugin() override;

    int match(HWND window) override;
    int init() override;
    void lineUpDown(const CKof_Event& event) override;
    void lineLeftRight(const CKof_Event& event) override;

    // S_OK with the instance that owns the foreground window (or the first registered
    // one when the foreground window is no Excel main window), else a failure.
    HRESULT findApplication(comkit::ComPtr<IDispatch>* application);
    void leaveEditMode();
    void zoomInOut(const CKof_Event& event);
    void pageLeft(const CKof_Event& event);
    void pageRight(const CKof_Event& event);
    HRESULT zoomJob(int value);
    bool stopThreads()
    {
        bool stopped = m_worker.stop();
        return m_matchCalls.stop() && stopped;
    }

    CKof_AutomationWorker& getWorker() { return m_worker; }

private:
    void smallScroll(const CKof_Event& event, bool vertical);
    void largeScroll(const CKof_Event& event, int toRight);

    CKof_AutomationWorker m_worker;
    CKof_BoundedCall m_matchCalls;
    CTrigger m_rows;
    CTrigger m_columns;
    CKof_Apartment m_apartment;
};

// The rows (or columns) one gate step scrolls for the value: trunc(v / 100) +
// trunc(v / 200) and one more in the value's direction.
int KofExcelRows(int value);
