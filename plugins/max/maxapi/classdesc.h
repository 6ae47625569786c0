// The host's view of a plug-in class: the class descriptor the plug-in hands out through
// LibClassDesc, and the utility object (super class UTILITY_CLASS_ID) that it creates
// and that the utility panel drives. The plug-in implements both; the host calls them
// on its user-interface thread.
#pragma once
#include "coreinterface.h"

class ClassDesc2 {
public:
    virtual ~ClassDesc2() {}
    virtual int IsPublic() = 0;
    virtual void* Create(BOOL loading) = 0;
    virtual const MCHAR* ClassName() = 0;
    virtual SClass_ID SuperClassID() = 0;
    virtual Class_ID ClassID() = 0;
    virtual const MCHAR* Category() = 0;
    virtual int NumActionTables() { return 0; }
    virtual ActionTable* GetActionTable(int) { return NULL; }
    virtual const MCHAR* InternalName() { return NULL; }
    virtual HINSTANCE HInstance() { return NULL; }
    virtual int NumParamBlockDescs() { return 0; }
    virtual BOOL OkToCreate(Interface*) { return TRUE; }
};

class UtilityObj {
public:
    virtual void BeginEditParams(Interface* ip, IUtil* iu) = 0;
    virtual void EndEditParams(Interface* ip, IUtil* iu) = 0;
    virtual void SelectionSetChanged(Interface* ip, IUtil* iu) {}
    virtual void DeleteThis() = 0;
    virtual void SetStartupParam(MSTR param) {}

protected:
    virtual ~UtilityObj() {}
};
