// What the framework knows of the connected device: its type, its buttons and how many
// of them a plug-in maps, with their labels. Only the type comes from the driver; the
// counts and labels are fixed per device type.
//
// Lifecycle: a plain value; the driver link sets the type on the host's thread when the
// driver reports it, and the device interface reads it there.
#pragma once
#include "kvolib/kvostring.h"

class CKvoDeviceInfo {
public:
    CKvoDeviceInfo() : m_nButtons(0), m_nMappable(0), m_nType(0) { SetType(0); }
    virtual ~CKvoDeviceInfo() {}

    // Stores the type, then both counts from the type's row (0 and 0 for any type
    // without one). Never fails.
    void SetType(int type);
    // Replaces the list's strings with the labels of the stored type, in button order.
    BOOL GetButtonNames(_Kvo::CStringList& out) const;

    int GetButtonCount() const { return m_nButtons; }
    int GetMappableCount() const { return m_nMappable; }
    int GetDeviceType() const { return m_nType; }

private:
    int m_nButtons;
    int m_nMappable;
    int m_nType;
};
