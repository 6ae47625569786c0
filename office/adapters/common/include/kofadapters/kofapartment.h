// The COM apartment the automation adapters open on the thread that constructs them (the
// host's thread, which also runs match): entered at construction, left at destruction
// when it was entered there.
#pragma once
#include <windows.h>
#include <objbase.h>

class CKof_Apartment {
public:
    CKof_Apartment() : m_result(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)) {}
    ~CKof_Apartment() { leave(); }
    CKof_Apartment(const CKof_Apartment&) = delete;
    CKof_Apartment& operator=(const CKof_Apartment&) = delete;
    void leave()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
        m_result = E_FAIL;
    }

private:
    HRESULT m_result;
};
