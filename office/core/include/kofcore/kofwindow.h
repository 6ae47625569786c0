// Windows of other programs as the adapters see them: CKofHWND (a handle with its class
// name, lower-cased, and its title, both read once), CKofWindow (a window with the
// scroll-bar controls that scroll it), the scroll-bar searches CKof_WindowClass,
// CKof_AcrobatClass and CKof_PageMakerClass, and the plain vector CVector2D.
//
// Lifecycle and threads: these are values; they run on whichever thread calls them (an
// adapter's worker, the host's thread during match) and share nothing but the empty
// window that lookups with nothing to return hand out, which is never written.
// Windows that vanish during a search fail their queries and are passed over; a search
// that finds nothing answers 0 (or the empty window), never an error.
#pragma once
#include "kofapi.h"

// Scroll-bar style word and direction flags: the window-style bits.
const DWORD KOF_VSCROLL = 0x200000;      // WS_VSCROLL: vertical (or: scrolls vertically)
const DWORD KOF_HSCROLL = 0x100000;      // WS_HSCROLL: horizontal
const DWORD KOF_BOTHSCROLL = 0x300000;   // either direction
const DWORD KOF_SCROLLDISABLED = 0x8000000;  // WS_DISABLED: a bar disabled or invisible;
                                              // in search flags: such bars are acceptable
const int KOF_WINDOW_TEXT = 260;  // characters of the cached class name and title

class KOF_API CKofHWND {
public:
    CKofHWND();
    CKofHWND(HWND window);
    CKofHWND(const CKofHWND& other);
    // Copies handle, style and both caches (at most 259 characters each).
    CKofHWND& operator=(const CKofHWND& other);
    // Takes the handle; caches and style start afresh.
    CKofHWND& operator=(HWND window);
    void SetHWND(HWND window);
    // Clears handle, caches and style.
    void InitClass();

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    bool HasWindow() const { return m_hWnd != NULL; }

    // The class name in lower case (read on first use).
    const wchar_t* GetClassNameW() const;
    // The title (read with WM_GETTEXT on first use).
    const wchar_t* GetWindowTextW() const;
    // The class name holds the text, in any letter case.
    bool IsWindowClass(const wchar_t* text) const;
    // The class name is exactly "scrollbar".
    bool IsScrollbar() const;
    // The title holds the text (case-sensitive); the title equals the text.
    bool IsWindowTitle(const wchar_t* text) const;
    bool IsWindowText(const wchar_t* text) const;
    // The window's parent is h.
    bool IsChild(HWND h) const;
    DWORD GetStyle() const { return m_style; }
    void SetStyle(DWORD style) { m_style = style; }

    // The style word has one of the flags and the window is not disabled.
    virtual bool IsScrollable(DWORD flags);

    HWND m_hWnd;
    mutable wchar_t m_className[KOF_WINDOW_TEXT];
    mutable wchar_t m_title[KOF_WINDOW_TEXT];
    DWORD m_style;  // scroll-bar style word
};

class KOF_API CKofWindow : public CKofHWND {
public:
    CKofWindow();
    CKofWindow(HWND window);  // no scroll bars
    CKofWindow(const CKofWindow& other);
    CKofWindow& operator=(const CKofWindow& other);
    // Clears everything and takes the handle.
    CKofWindow& operator=(HWND window);
    virtual ~CKofWindow();
    // Clears both scroll bars and their parents, not the window.
    void InitClass();

    // KOF_HSCROLL, KOF_VSCROLL, or both: the horizontal one when there is one, else the
    // vertical one; other flags: the empty window.
    const CKofHWND& GetScrollbar(DWORD flags) const;
    // Stored by the bar's style word: horizontal, vertical, both or (no direction) nowhere.
    void SetScrollbar(const CKofHWND& scrollbar);
    const CKofHWND& GetVScrollbar() const { return m_vScrollbar; }
    const CKofHWND& GetHScrollbar() const { return m_hScrollbar; }
    void SetVScrollbar(const CKofHWND& scrollbar) { m_vScrollbar = scrollbar; }
    void SetHScrollbar(const CKofHWND& scrollbar) { m_hScrollbar = scrollbar; }
    HWND GetVScrollbarParent() const { return m_vScrollbarParent; }
    HWND GetHScrollbarParent() const { return m_hScrollbarParent; }
    void SetVScrollbarParent(HWND parent) { m_vScrollbarParent = parent; }
    void SetHScrollbarParent(HWND parent) { m_hScrollbarParent = parent; }

    // Its own style word scrolls and is not disabled, or its horizontal bar (when it has
    // one, else its vertical bar) scrolls; the flags are not consulted.
    bool IsScrollable(DWORD flags) override;

    CKofHWND m_vScrollbar;
    HWND m_vScrollbarParent;
    CKofHWND m_hScrollbar;
    HWND m_hScrollbarParent;
};

// The window that lookups with nothing to return hand out.
KOF_API const CKofHWND& KofNoWindow();

// What a search by enumeration carries (the EnumChildWindows parameter). size must be
// sizeof(KofScrollbarSearch); an empty rectangle (right and bottom 0) accepts any place.
struct KofScrollbarSearch {
    DWORD size;
    DWORD flags;
    HWND found;
    RECT rect;  // screen
    class CKofWindow* target;
};

// The general search for the scroll-bar controls of a window.
class KOF_API CKof_WindowClass {
public:
    // A scroll bar of h's children (or of their first children) that lies beside w, for
    // each direction in the flags; stored in w. The one found last, or 0.
    virtual HWND FindChildScrollbar(HWND h, DWORD flags, CKofWindow& w);
    // The candidate is a scroll-bar control of a direction in the flags that overlaps the
    // rectangle across its length; then its style word is set.
    virtual bool IsWindowScrollbar(CKofHWND& candidate, const RECT& rect, DWORD flags);
    // An EnumChildWindows procedure over a KofScrollbarSearch: a scroll bar that is a
    // direct child of the target's window becomes its bar and ends the enumeration.
    static BOOL CALLBACK EnumChildScrollbarProc(HWND child, LPARAM search);
};

// Scroll bars inside "AVL_AVScrollBar" containers.
class KOF_API CKof_AcrobatClass : public CKof_WindowClass {
public:
    HWND FindChildScrollbar(HWND h, DWORD flags, CKofWindow& w) override;
    // The window's or its parent's class holds "AVL_AV".
    bool IsThisWindowClass(const CKofHWND& window) const;
};

// Scroll bars anywhere below the window that are direct children of it.
class KOF_API CKof_PageMakerClass : public CKof_WindowClass {
public:
    // w gives only the rectangle; the bar is not stored in it.
    HWND FindChildScrollbar(HWND h, DWORD flags, CKofWindow& w) override;
    bool IsThisWindowClass(const CKofHWND& window) const;
};

// A two-dimensional vector; every change of x or y recomputes the length.
class KOF_API CVector2D {
public:
    CVector2D();
    CVector2D(double x, double y);
    CVector2D(const CVector2D& other);
    CVector2D& operator=(const CVector2D& other);
    virtual ~CVector2D();

    void set(double x, double y);
    double getX() const { return m_x; }
    double getY() const { return m_y; }
    double getLen() const { return m_length; }
    double calcLen();
    // Scales to the length L; a vector of length 0 stays (0, 0).
    void setLen(double length);
    void scaleLen(double factor);
    CVector2D operator+(const CVector2D& other) const;
    CVector2D operator-(const CVector2D& other) const;
    CVector2D& operator+=(const CVector2D& other);
    CVector2D& operator-=(const CVector2D& other);

    double m_length;
    double m_y;
    double m_x;
};
