// In-process drag and drop for list items.
#pragma once
#include "kvownd.h"

namespace _Kvo {

// Decides when a button press becomes a drag and how a running drag goes on.
class CDropSource {
public:
    CDropSource();
    virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState);
    virtual HRESULT GiveFeedback(DWORD effect);
    virtual BOOL OnBeginDrag(CDataSource* sourceWindow);

    RECT m_rectStart;
    BOOL m_bDragStarted;
    DWORD m_dwButtonCancel;
    DWORD m_dwButtonDrop;

    static UINT DragMinDist();
    static UINT DragDelay();
};

// A window that accepts drops; it owns the dragged object.

class CDropTarget {
public:
    CDropTarget() : m_pDragObject(NULL) {}
    virtual DWORD OnDragEnter(CWnd* window, DWORD keyState, POINT point) { return 0; }
    virtual DWORD OnDragOver(CWnd* window, DWORD keyState, POINT point) { return 0; }
    virtual BOOL OnDrop(CWnd* window, DWORD effect, POINT point) { return 0; }
    virtual DWORD OnDropEx(CWnd* window, DWORD effect, DWORD list, POINT point) { return 0; }
    virtual void OnDragLeave(CWnd* window) {}
    virtual DWORD OnDragScroll(CWnd* window, DWORD keyState, POINT point) { return 0; }
    virtual ~CDropTarget() { DeleteDragObject(); }
    CDropTarget(const CDropTarget&) = delete;
    CDropTarget& operator=(const CDropTarget&) = delete;

    // Takes ownership of the object and of the function that destroys it.
    void SetDragObject(void* object, void (*destroy)(void*));
    void* GetDragObject() const { return m_pDragObject; }
    void DeleteDragObject();

    void* m_pDragObject;

private:
    void (*m_pfnDestroy)(void*) = NULL;
};

// A list box that starts a drag with either mouse button and tells its parent with a
// list-view style LVN_BEGINDRAG / LVN_BEGINRDRAG notification.
class CDragDropListBox : public CListBox, public CDropSource {
public:
    CDragDropListBox() {}
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void NotifyParent(UINT code, int item);
};

}  // namespace _Kvo
