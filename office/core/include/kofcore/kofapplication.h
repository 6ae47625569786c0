// The interface of an office adapter, as the core calls it.
//
// An adapter library exports "load" and "unload" (C calling convention): load(module)
// returns its CKof_Application (created on the first call) or null; unload() destroys it
// and is called once before the library is freed. The core calls match on the host's
// thread for every candidate window and sendevent for every event routed to the adapter;
// the adapter's worker (kofpluginthread.h) does the rest. The virtual operations keep
// this slot order; there is no virtual destructor at this level.
#pragma once
#include "kofevent.h"

const int KOF_APPLICATION_NAME = 256;  // characters, terminator included

class KOF_API CKof_Application {
public:
    CKof_Application();
    CKof_Application(const CKof_Application& other);
    CKof_Application& operator=(const CKof_Application& other);
    ~CKof_Application();

    virtual int match(HWND window) = 0;  // 0: not mine; higher: a better claim
    virtual int init() = 0;
    virtual int sendevent(CKof_Event& event) = 0;
    virtual int getNumberOfFunctions() = 0;
    virtual CKof_PluginFunction* queryFunction(const wchar_t* name) = 0;
    virtual CKof_PluginFunction* queryFunction(int index) = 0;
    // The section "AXIS_FUNCTIONS" of the host's store (kofconfig.h): every setup.
    virtual void serialize(CQfoProxy& proxy);
    // The file getFileName() in the working directory: every setup, when there is one.
    virtual void serialize();
    virtual int setConfiguration(CKof_FunctionSetup* table, int size) = 0;
    virtual int setDefaultConfiguration() = 0;
    // Takes the section's setups when the section names this adapter.
    virtual void deserialize(CQfoProxy& proxy);
    // Takes the file's setups; without a file, the default configuration.
    virtual void deserialize();
    virtual int setButtonConfiguration() = 0;

    // Keeps at most 251 characters; the file name becomes the name followed by ".cfg".
    void setName(const wchar_t* name);
    const wchar_t* getName() const { return m_name; }
    const wchar_t* getFileName() const { return m_fileName; }
    CKof_EventMultiplexer& getMultiplexer() { return m_multiplexer; }
    int getNumberOfConnections() const { return m_multiplexer.getNumberOfConnections(); }
    CKof_FunctionSetup* queryFunctionSetup(int index) { return m_multiplexer.getFunctionSetup(index); }

    wchar_t m_name[KOF_APPLICATION_NAME];
    wchar_t m_fileName[KOF_APPLICATION_NAME];
    CKof_EventMultiplexer m_multiplexer;
};
