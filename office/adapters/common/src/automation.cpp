/*
 * Finds an application's registered running object and drives it through IDispatch. A ProgID
 * becomes a CLSID, the CLSID the running object; KofDisp then resolves names to DISPIDs and sends
 * gets, puts and calls through one Invoke, which turns a failed HRESULT into a thrown ComError.
 * The lookups return their HRESULT instead of throwing. KofDisp holds a bare pointer without a
 * reference, so the object must outlive it.
 */
#include "kofadapters/kofautomation.h"
#include <oleauto.h>
#include <stdlib.h>

HRESULT KofClassOf(const wchar_t* progId, CLSID* clsid)
{
    if (progId == nullptr || clsid == nullptr)
        return E_POINTER;
    if (progId[0] == L'{')
        return CLSIDFromString(const_cast<LPOLESTR>(progId), clsid);
    return CLSIDFromProgID(progId, clsid);
}

HRESULT KofActiveObject(const wchar_t* progId, comkit::ComPtr<IDispatch>* application)
{
    // Emptied first, so that a failed lookup leaves no earlier object with the caller.
    application->Reset();
    CLSID clsid;
    HRESULT hr = KofClassOf(progId, &clsid);
    if (FAILED(hr))
        return hr;
    comkit::ComPtr<IUnknown> running;
    hr = GetActiveObject(clsid, nullptr, running.Out());
    // A success code other than S_OK counts as a failure too and becomes E_FAIL.
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    if (!running)
        return E_POINTER;
    return running->QueryInterface(IID_IDispatch, application->OutVoid());
}

void KofActivationPair(HWND root)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(root, WM_ACTIVATEAPP, FALSE, (LPARAM)GetCurrentThreadId(), SMTO_ABORTIFHUNG,
                        KOF_ACTIVATION_WAIT_MS, &answer);
    // Sent even when the first message got no answer, so the pair can take twice
    // KOF_ACTIVATION_WAIT_MS.
    SendMessageTimeoutW(root, WM_ACTIVATEAPP, TRUE, 0, SMTO_ABORTIFHUNG, KOF_ACTIVATION_WAIT_MS, &answer);
}

comkit::ComPtr<IDispatch> KofObjectOf(const comkit::Variant& value)
{
    comkit::ComPtr<IDispatch> object;
    HRESULT hr = value.ToDispatch(&object);
    if (FAILED(hr))
        throw comkit::ComError(hr);
    if (!object)
        throw comkit::ComError(E_NOINTERFACE);
    return object;
}

DISPID KofDisp::Id(const wchar_t* name) const
{
    DISPID id = DISPID_UNKNOWN;
    comkit::ComError error(S_OK);
    HRESULT hr = comkit::IdOfName(m_object, name, m_lcid, &id, &error);
    if (FAILED(hr))
        throw error;
    return id;
}

comkit::Variant KofDisp::Invoke(DISPID id, WORD kind, comkit::Args args) const
{
    comkit::Variant result;
    comkit::ComError error(S_OK);
    // A property put yields no value: null goes in, and the Variant returned stays empty.
    HRESULT hr = comkit::Invoke(m_object, id, kind, args, kind == DISPATCH_PROPERTYPUT ? nullptr : &result, m_lcid, &error);
    if (FAILED(hr))
        throw error;
    return result;
}

comkit::Variant KofDisp::Get(DISPID id) const { return Invoke(id, DISPATCH_PROPERTYGET, {}); }
void KofDisp::Put(DISPID id, const comkit::Variant& value) const { Invoke(id, DISPATCH_PROPERTYPUT, {value}); }
comkit::Variant KofDisp::Call(DISPID id, comkit::Args args) const { return Invoke(id, DISPATCH_METHOD, args); }
comkit::ComPtr<IDispatch> KofDisp::Object(DISPID id) const { return KofObjectOf(Get(id)); }
comkit::ComPtr<IDispatch> KofDisp::CallObject(const wchar_t* name, comkit::Args args) const
{
    return KofObjectOf(Call(name, args));
}

LONG KofDisp::Long(DISPID id) const
{
    comkit::Variant value = Get(id);
    HRESULT hr = value.ChangeType(VT_I4);
    if (FAILED(hr))
        throw comkit::ComError(hr);
    LONG out = 0;
    value.ToLong(&out);
    return out;
}

LONG KofDisp::Long(const wchar_t* name) const { return Long(Id(name)); }

int KofZoomStep(int zoom, int value, int direction, int k, int maximum)
{
    // Multiplied in 64 bits so that the product cannot overflow before the division. Zoom 100,
    // value -50, direction 1 and k 1000 give 5000 / 1000 = 5: the sign of value is dropped.
    int step = (int)(((long long)zoom * llabs(value) * direction) / k);
    if (step == 0)
        step = direction;
    // With maximum 500, a step of 5 at zoom 498 becomes 2; at zoom 12 a step of -5 becomes -2.
    if (zoom + step > maximum)
        step = maximum - zoom;
    if (zoom + step < KOF_ZOOM_MINIMUM)
        step = KOF_ZOOM_MINIMUM - zoom;
    return step;
}

long KofLeadingInteger(const std::wstring& text)
{
    char ansi[64] = "";
    // The size leaves out the last byte, which stays zero, so atol finds an end even when the text
    // does not fit.
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi, sizeof ansi - 1, NULL, NULL);
    return atol(ansi);
}
