// The module's entry points, its string loader, the class descriptor and the splash.
#include <windows.h>
#include <commctrl.h>
#include <new>
#include "plugin.h"
#include "resource.h"
#include "kvolib/kvocharapi.h"
#include "kvoframework/kvodeviceinterface.h"

namespace {
HINSTANCE g_instance = NULL;
// DllMain also runs for threads that start and end; this flag limits the control setup to the
// first call.
bool g_started = false;
CKvoStudioClassDesc g_classDesc;
}  // namespace

HINSTANCE GetModuleInstance() { return g_instance; }

CKvoStudioClassDesc& GetKvoStudioClassDesc() { return g_classDesc; }

const MCHAR* LoadResourceText(int id)
{
    static MCHAR buffer[256];
    // Emptied first, so an id that cannot be loaded gives an empty text and not the previous
    // caller's string.
    buffer[0] = 0;
    KAPI(LoadString)(g_instance, (UINT)id, buffer, 256);
    return buffer;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID)
{
    g_instance = instance;
    if (!g_started) {
        g_started = true;
        InitCustomControls(instance);
        ::InitCommonControls();
    }
    return TRUE;
}

extern "C" const MCHAR* LibDescription() { return LoadResourceText(IDS_KVO_LIB_DESCRIPTION); }

extern "C" int LibNumberClasses() { return 1; }

// Index 0 is the one class counted by LibNumberClasses; other indexes give null.
extern "C" ClassDesc2* LibClassDesc(int index) { return index == 0 ? &g_classDesc : NULL; }

extern "C" ULONG LibVersion() { return 0x0FA00800; }

// The host calls it before it frees the module; nonzero when done.
extern "C" int LibShutdown()
{
    g_classDesc.Shutdown();
    return 1;
}

// --- the class descriptor

CKvoStudioClassDesc::~CKvoStudioClassDesc()
{
    delete m_pActionTable;
    m_pActionTable = NULL;
    // Null if Shutdown has already run, and then this deletes nothing.
    delete m_pStudio;
    m_pStudio = NULL;
}

const MCHAR* CKvoStudioClassDesc::ClassName()
{
#ifdef KVO_ANSI
    return "KvoStudio";
#else
    return L"KvoStudio";
#endif
}

// Hands out one shared CKvoStudio: the first call builds it, later calls only load the settings
// again and retry the hold on the module. The argument is ignored.
void* CKvoStudioClassDesc::Create(BOOL)
{
    try {
        if (m_pStudio == NULL) {
            m_pStudio = new (std::nothrow) CKvoStudio(g_instance);
            if (m_pStudio == NULL)
                return NULL;
            // Registered only together with a new object, so that repeated calls do not add
            // further registrations.
            RegisterNotification(ClassDescNotifyProc, this, 73);
        }
        m_pStudio->LoadSettings(GetCOREInterface());
        HoldModuleWhileLinked();
        // The receiver sees only a void pointer and can turn it back only into the type it was
        // made from, so the cast to UtilityObj has to come first.
        return static_cast<UtilityObj*>(m_pStudio);
    } catch (...) {
        // An exception after construction, for example while loading settings, still yields the
        // existing object.
        return m_pStudio != NULL ? static_cast<UtilityObj*>(m_pStudio) : NULL;
    }
}

void CKvoStudioClassDesc::HoldModuleWhileLinked()
{
    // At most one reference is taken, matching the single FreeLibrary in Shutdown. Without a
    // device nothing is held, and the next Create tries again.
    if (m_hHeld != NULL || CKvoDeviceInterface::GetDevice() == NULL)
        return;
    HMODULE self = NULL;
    // The address of g_classDesc identifies this module. With only this flag the call raises the
    // module's reference count, which is what keeps it loaded.
    if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&g_classDesc), &self))
        m_hHeld = self;
}

// The order matters: the studio goes first, while the module is still held, and the module's own
// reference is released last.
void CKvoStudioClassDesc::Shutdown()
{
    try {
        delete m_pStudio;   // closes the device link and waits for its threads
    } catch (...) {
    }
    // Cleared even when the deletion threw, so the destructor does not delete the object a second
    // time and Create can build a new one.
    m_pStudio = NULL;
    UnRegisterNotification(ClassDescNotifyProc, this, 73);
    // (the host still holds the module while it calls here)
    HMODULE held = m_hHeld;
    // Cleared before the release, as this member lies in the module being released; a second
    // Shutdown then frees nothing.
    m_hHeld = NULL;
    if (held != NULL)
        ::FreeLibrary(held);
}

// Removes its own registration at the first notification 73 and does nothing else. The parameter
// must be the pointer used to register, since it is part of what identifies the entry.
void CKvoStudioClassDesc::ClassDescNotifyProc(void* param, NotifyInfo* info)
{
    if (param != NULL && info != NULL && info->intcode == 73)
        UnRegisterNotification(ClassDescNotifyProc, param, 73);
}

// Built at the first request and cached; the index is ignored. The destructor deletes the table,
// Shutdown leaves it alone.
ActionTable* CKvoStudioClassDesc::GetActionTable(int)
{
    if (m_pActionTable != NULL)
        return m_pActionTable;
    try {
        // Copied into a string of its own, because LoadResourceText returns a shared buffer that
        // its next call overwrites.
        TSTR name(LoadResourceText(IDS_KVO_CLASS_NAME));
        m_pActionTable = new (std::nothrow) KvoStudioActionTable(KVO_KIND_MACRO, KVO_KIND_MACRO, name);
        if (m_pActionTable == NULL)
            return NULL;
        HACCEL accelerators = ::LoadAcceleratorsW(g_instance, MAKEINTRESOURCEW(IDR_KVO_ACCELERATORS));
        m_pActionTable->BuildActionTable(accelerators, KvoStudioActionCount, KvoStudioActions, g_instance);
        Interface* core = GetCOREInterface();
        IActionManager* manager = core != NULL ? core->GetActionManager() : NULL;
        // The context is registered under the same id that the table was given as its context id.
        if (manager != NULL)
            manager->RegisterActionContext(KVO_KIND_MACRO, name.data());
    } catch (...) {
    }
    return m_pActionTable;
}

// --- the splash dialog

namespace {

INT_PTR CALLBACK SplashDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    try {
        switch (message) {
        case WM_INITDIALOG: {
            HWND parent = ::GetParent(window);
            RECT p, d;
            // Without a usable parent the splash is centred on the desktop. Over a parent from x =
            // 100 to 1100, a dialog 400 wide starts at 100 + (1000 - 400) / 2 = 400.
            if (parent == NULL || !::GetWindowRect(parent, &p))
                ::GetWindowRect(::GetDesktopWindow(), &p);
            ::GetWindowRect(window, &d);
            const int w = d.right - d.left, h = d.bottom - d.top;
            ::SetWindowPos(window, HWND_TOPMOST, p.left + ((p.right - p.left) - w) / 2,
                           p.top + ((p.bottom - p.top) - h) / 2, 0, 0, SWP_NOSIZE);
            ::SetTimer(window, 1, 2000, NULL);
            static HBITMAP picture = NULL;   // kept for the life of the process
            // Later splashes reuse the picture, so closing the dialog must not delete it.
            if (picture == NULL)
                picture = KvoLoadLogo(g_instance);
            ::SendDlgItemMessageW(window, IDC_KVO_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)picture);
            return TRUE;
        }
        // The timer and the close box both post the button's command, so the timer is stopped and
        // the dialog ended in one place.
        case WM_TIMER:
            ::PostMessageW(window, WM_COMMAND, IDC_KVO_SPLASH_OK, 0);
            return TRUE;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of wParam internally, so they are masked off before
            // the comparison.
            if ((wParam & 0xFFF0) == SC_CLOSE)
                ::PostMessageW(window, WM_COMMAND, IDC_KVO_SPLASH_OK, 0);
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_KVO_SPLASH_OK) {
                ::KillTimer(window, 1);
                ::EndDialog(window, 0);
            }
            return FALSE;
        }
    } catch (...) {
    }
    return FALSE;
}

}  // namespace

// Does not return until the dialog has ended, so the caller waits for the timer or an earlier
// click.
void ShowSplashDialog(HWND parent)
{
    ::DialogBoxParamW(g_instance, MAKEINTRESOURCEW(IDD_KVO_SPLASH), parent, SplashDialogProc, 0);
}
