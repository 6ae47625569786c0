// The framework's dialogs on templates of a plug-in module: a small dialog class in the
// manner of a template library's dialog implementation, and the helpers it is made of,
// which the button-mapping editor uses as well.
//
// Lifecycle: construct (no window) -> DoModal (returns when the dialog ends) or Create
// (modeless; the window lives until it is closed or destroyed) -> every message of the
// window from the init message on reaches ProcessWindowMessage -> after the last one
// (WM_NCDESTROY) the window is forgotten and OnFinalMessage runs -> the object may open
// another window. The object is kept with its window in the dialog's user data
// (DWLP_USER). Close ends the window: EndDialog when it was made by DoModal, else
// DestroyWindow. A derived class ends a window still open in its own destructor; the
// base's destructor only destroys a window left over, without calling the derived
// class any more.
// Threads: the thread that made the window runs all of it.
#pragma once
#include <windows.h>

namespace KvoDialog {
// Makes the dialog of template `id` in `module`, found in the class library's resource
// language (else in any language). `proc` finds `object` with Object; the init message
// brings `init`. CreateModeless answers the window (null on failure); RunModal the
// result given to EndDialog (-1 when the dialog could not be made).
HWND CreateModeless(HINSTANCE module, WORD id, HWND parent, DLGPROC proc, void* object, LPARAM init);
INT_PTR RunModal(HINSTANCE module, WORD id, HWND parent, DLGPROC proc, void* object, LPARAM init);
// In a dialog procedure made by the two above: the object kept with the window (null
// before the init message). At the init message the object is taken from the creation
// parameter and kept, and lParam becomes the caller's `init`.
void* Object(HWND window, UINT message, LPARAM& lParam);
// Forgets the object kept with the window.
void Release(HWND window);
// What the dialog procedure returns for a message handled (or not) with this result:
// the result itself for the messages that answer that way (the init message, control
// colours, item comparison, list keys, the drag icon), else TRUE with the result as the
// dialog's message result.
INT_PTR Answer(HWND window, UINT message, BOOL handled, LRESULT result);
// Centres the window on its parent's window rectangle (on the screen without a parent),
// keeps its size and makes it topmost.
void CentreTopmost(HWND window);
}  // namespace KvoDialog

class CKvoDialog {
public:
    explicit CKvoDialog(WORD templateId) : m_hWnd(NULL), m_bModal(0), m_wTemplate(templateId) {}
    // The message map: TRUE when the message was handled, with its result.
    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
    virtual ~CKvoDialog();
    virtual DLGPROC GetDialogProc() { return &CKvoDialog::DialogProc; }
    // After the last message of the window.
    virtual void OnFinalMessage(HWND window) {}
    CKvoDialog(const CKvoDialog&) = delete;
    CKvoDialog& operator=(const CKvoDialog&) = delete;

    // Modal, owned by parent; the result of EndDialog. -1 while a window exists.
    INT_PTR DoModal(HINSTANCE module, HWND parent, LPARAM init = 0);
    // Modeless, owned by parent; null while a window exists or when it cannot be made.
    HWND Create(HINSTANCE module, HWND parent, LPARAM init = 0);
    // EndDialog with the result when modal, else DestroyWindow; FALSE without a window.
    BOOL Close(INT_PTR result);
    // For WM_COMMAND: OK or Cancel closes with its id (TRUE); other commands FALSE.
    BOOL CloseOnOkCancel(WPARAM wParam);

    HWND m_hWnd;
    int m_bModal;
    WORD m_wTemplate;

protected:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
