// The add-in's event sinks on host objects (dispatch event interfaces; advised through
// the source's connection point, the cookie 0xFEFEFEFE while not advised):
//   CKvoButtonSink  one per own button definition: its execute event runs the command
//   CUserEvents     the user-interface events (hosts from version 100000000 on):
//                   toolbars ready, environment changes
//   CAppEvents      the application events: host ready, environment polls of old hosts
// The two event classes are also the type library's UserEvents and AppEvents classes
// (created by the class factory without an owner, they handle nothing).
//
// Lifecycle: made and advised by CKvoInventor::Activate, unadvised and released by
// Deactivate. The event classes hold a counted pointer to the add-in object until then;
// the button sink a plain one. Every event arrives on the host's user-interface thread.
#pragma once
#include <windows.h>
#include "comkit/comptr.h"
#include "comkit/eventsink.h"
#include "invbridge.h"

class CKvoInventor;

const DWORD kNotAdvised = 0xFEFEFEFE;

// The handling code argument of an event (by reference); null when there is none.
LONG* HandlingCodeOf(VARIANT* argument);
// A 32-bit value argument (by value or by reference); 0 when there is none.
LONG LongOf(VARIANT* argument);

class CKvoButtonSink final : public comkit::DispatchSink {
public:
    CKvoButtonSink(LONG id, CKvoInventor* owner);
    LONG Id() const { return m_id; }

protected:
    HRESULT OnEvent(DISPID id, DISPPARAMS* params, VARIANT* result) override;

private:
    LONG m_id;
    CKvoInventor* m_owner;  // not counted: the owner releases the sink first
};

// The owner pointer the two event classes share.
class COwnedEvents : public comkit::DispatchSink {
public:
    COwnedEvents(REFIID events, REFIID own);
    void SetOwner(CKvoInventor* owner);
    CKvoInventor* Owner() const;

protected:
    HRESULT QueryOther(REFIID iid, void** out) override;

private:
    IID m_own;
    comkit::ComPtr<IUnknown> m_ownerRef;
    CKvoInventor* m_owner = nullptr;
};

class CUserEvents final : public COwnedEvents {
public:
    CUserEvents();

protected:
    HRESULT OnEvent(DISPID id, DISPPARAMS* params, VARIANT* result) override;

private:
    HRESULT OnEnvironment(DISPPARAMS* params);
    HRESULT OnToolbars(DISPPARAMS* params);
};

class CAppEvents final : public COwnedEvents {
public:
    CAppEvents();

protected:
    HRESULT OnEvent(DISPID id, DISPPARAMS* params, VARIANT* result) override;
};
