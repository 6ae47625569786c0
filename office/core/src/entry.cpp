// The exported entry points of the office core.
#include "kofcore/ovpxy.h"
#include "pluginmanager.h"
#include "mappingpage.h"
#include "proxy.h"

namespace {
const wchar_t kInfo[] = L"kvo Office Proxy ... office work horse";

void LogTarget(HWND target)
{
    wchar_t title[255] = L"";
    if (target != NULL)
        GetWindowTextW(target, title, ARRAYSIZE(title));
    // Window handles carry 32 significant bits, so the narrowing cast loses nothing in a 64-bit
    // process.
    Proxy().logFormat(L"Kvo_Core_Proxy.dll: Handling message for HWND 0x%x\n", (unsigned)(UINT_PTR)target);
    Proxy().logFormat(L"Application %s\n", title);
}

// The lowest set bit: 0..31, or -1 for none.
int LowestBit(INT32 mask)
{
    // Working unsigned keeps the test of bit 31 well defined. A mask of 0x0C gives 2.
    for (int n = 0; n < 32; ++n)
        if ((UINT32)mask & (1u << n))
            return n;
    return -1;
}
}  // namespace

extern "C" {

void WINAPI OvPxyInit(OvPxyHostHandle host, const OvPxyHostCallbacks* callbacks)
{
    // Exceptions are swallowed here because they must not cross the C interface into the host. The
    // plugins load only after a successful init, and the configuration is applied once they are
    // there.
    try {
        if (Proxy().init(host, callbacks, &CreateAxisMappingDialog)) {
            Manager().loadPlugins(L"Office/Plugins");
            Proxy().onConfigChanged();
        }
    } catch (...) {
    }
}

int __cdecl OvPxyTerm(void) { return Proxy().term(); }

int WINAPI OvPxySendEvent(HWND target, const OvPxyEvent* event)
{
    if (event == NULL)
        return 0;
    try {
        switch (event->type) {
        case 1: {
            int pressed = LowestBit(event->pressed);
            int released = LowestBit(event->released);
            // One event yields at most one button call, and a press wins over a release: pressed
            // 0x6 with released 0x1 reports only button 1 as pressed.
            if (pressed >= 0)
                Proxy().handleButton(pressed, 1);
            else if (released >= 0)
                Proxy().handleButton(released, 0);
            break;
        }
        case 2:
            Proxy().handleMotion(event->axes[0], event->axes[1], event->axes[2], event->axes[3], event->axes[4],
                                 event->axes[5]);
            break;
        case 4:
            // Passed on as a motion with all six axes at zero.
            Proxy().handleMotion(0, 0, 0, 0, 0, 0);
            break;
        default:
            break;
        }
        LogTarget(target);
    } catch (...) {
    }
    return 0;
}

int WINAPI OvPxyIsValidHdl(HWND window)
{
    try {
        return Manager().isValidHandle(window);
    } catch (...) {
        return 0;
    }
}

// Returns the caller's own pointer, not the string. The string has static storage and must not be
// freed.
const wchar_t** WINAPI OvPxyGetInfo(const wchar_t** text)
{
    if (text != NULL)
        *text = kInfo;
    return text;
}

int WINAPI OvPxyCloseHdl(HWND window)
{
    // Any other window is refused with 0 and changes nothing. For the hidden window the plugins
    // are unloaded before the proxy terminates, and the answer is 1 even if a step throws.
    if (window != Proxy().hiddenWindow())
        return 0;
    try {
        Manager().unloadAll();
        Proxy().term();
    } catch (...) {
    }
    return 1;
}

void __cdecl OvPxyServiceRequest(void) {}

}  // extern "C"
