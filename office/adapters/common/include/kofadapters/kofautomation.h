// Reaching a running desktop application through automation, by IDispatch: its running
// object, the deactivation/activation pair that wakes an application whose object is not
// registered, and calls by member name or DISPID that raise a comkit::ComError on failure
// (as a host's typed wrappers raise).
//
// Threads: every call on the thread that owns the pointers, inside a COM apartment; the
// lookups take new references the caller releases (ComPtr).
#pragma once
#include <windows.h>
#include <objbase.h>
#include <string>
#include "comkit/comerror.h"
#include "comkit/comptr.h"
#include "comkit/dispatch.h"
#include "comkit/variant.h"

// The application's CLSID: CLSIDFromString when the text begins with "{", else
// CLSIDFromProgID.
HRESULT KofClassOf(const wchar_t* progId, CLSID* clsid);
// The running object registered for the ProgID, as IDispatch; the failure of the
// conversion, of GetActiveObject or of the query.
HRESULT KofActiveObject(const wchar_t* progId, comkit::ComPtr<IDispatch>* application);
// Sends the root window WM_ACTIVATEAPP FALSE (lParam: the calling thread) and then TRUE
// (lParam 0). A hung application is given up after a bounded wait.
void KofActivationPair(HWND root);
const UINT KOF_ACTIVATION_WAIT_MS = 500;

// Calls on one object; every failure raises ComError.
class KofDisp {
public:
    explicit KofDisp(IDispatch* object, LCID lcid = LOCALE_USER_DEFAULT) : m_object(object), m_lcid(lcid) {}
    KofDisp(const comkit::ComPtr<IDispatch>& object, LCID lcid = LOCALE_USER_DEFAULT) : KofDisp(object.Get(), lcid) {}

    DISPID Id(const wchar_t* name) const;
    comkit::Variant Get(DISPID id) const;
    comkit::Variant Get(const wchar_t* name) const { return Get(Id(name)); }
    void Put(DISPID id, const comkit::Variant& value) const;
    void Put(const wchar_t* name, const comkit::Variant& value) const { Put(Id(name), value); }
    comkit::Variant Call(DISPID id, comkit::Args args = {}) const;
    comkit::Variant Call(const wchar_t* name, comkit::Args args = {}) const { return Call(Id(name), args); }
    // A property or method result that must be a non-null object.
    comkit::ComPtr<IDispatch> Object(DISPID id) const;
    comkit::ComPtr<IDispatch> Object(const wchar_t* name) const { return Object(Id(name)); }
    comkit::ComPtr<IDispatch> CallObject(const wchar_t* name, comkit::Args args) const;
    // The property converted to VT_I4.
    LONG Long(const wchar_t* name) const;
    LONG Long(DISPID id) const;

private:
    comkit::Variant Invoke(DISPID id, WORD kind, comkit::Args args) const;
    IDispatch* m_object;
    LCID m_lcid;
};

// An object in a result VARIANT, or ComError.
comkit::ComPtr<IDispatch> KofObjectOf(const comkit::Variant& value);

// The zoom jobs' step from the zoom z (percent) and the value v in direction d (+1 in,
// -1 out): (z x |v| x d) / k truncated toward zero, at least d, limited so that z + step
// stays within 10..maximum (0 when z is already at the limit).
int KofZoomStep(int zoom, int value, int direction, int k, int maximum);
const int KOF_ZOOM_MINIMUM = 10;
// The leading decimal integer of a text (like atol on its ANSI form): "100%" gives 100.
long KofLeadingInteger(const std::wstring& text);
