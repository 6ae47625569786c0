// The host's action system as the plug-in uses it: tables of actions (commands with
// texts, grouped by table id and bound to an action context), their items, the
// callback that runs a table's own commands, and the action manager that knows every
// table, which contexts are active and whether keyboard shortcuts are on.
//
// Lifecycle: a plug-in makes its table when the host asks its class descriptor for it
// (the host owns it from then on), fills it with BuildActionTable, registers the context
// and later activates a callback for the table; the manager then runs the table's
// commands through the callback. Items belong to their table. Everything runs on the
// host's user-interface thread.
#pragma once
#include "maxtypes.h"

// One row of a plug-in's action table: the command id and the string ids (of the
// plug-in's module) of its description, short name and category.
struct ActionDescription {
    int mCmdID;
    int mDescriptionResourceID;
    int mShortNameResourceID;
    int mCategoryResourceID;
};

// One action of a table.
class ActionItem : public BaseInterfaceServer {
public:
    virtual int GetId() = 0;
    // Runs the action; nonzero when it ran.
    virtual BOOL ExecuteAction() = 0;
    virtual void GetButtonText(TSTR& text) = 0;
    virtual void GetMenuText(TSTR& text) = 0;
    virtual void GetDescriptionText(TSTR& text) = 0;
    virtual void GetCategoryText(TSTR& text) = 0;
    virtual BOOL IsChecked() { return FALSE; }
    virtual BOOL IsItemVisible() { return TRUE; }
    virtual BOOL IsEnabled() { return TRUE; }
    BOOL Execute() { return ExecuteAction(); }
};

// The receiver of a table's commands, activated with the action manager.
class ActionCallback : public BaseInterfaceServer {
public:
    ~ActionCallback() override {}
    virtual BOOL ExecuteAction(int id) { return FALSE; }
    virtual HMENU GetDynamicMenu(int, BOOL& isPopup)
    {
        isPopup = FALSE;
        return NULL;
    }
};

// A table of actions. The host keeps its items (host library).
class ActionTable : public BaseInterfaceServer {
public:
    ActionTable(ActionTableId id, ActionContextId contextId, TSTR& name)
        : mId(id), mContextId(contextId), mName(name), mhAccel(NULL), mpItems(NULL)
    {
    }
    ~ActionTable() override { DeleteItems(); }

    virtual int Count() { return ItemCount(); }
    virtual ActionItem* operator[](int index) { return ItemAt(index); }
    // The action with this command id, null when the table has none.
    virtual ActionItem* GetAction(int cmdId)
    {
        for (int i = 0; i < ItemCount(); ++i) {
            ActionItem* item = ItemAt(i);
            if (item != NULL && item->GetId() == cmdId)
                return item;
        }
        return NULL;
    }
    virtual ActionTableId GetId() { return mId; }
    virtual ActionContextId GetContextId() { return mContextId; }
    virtual TSTR& GetName() { return mName; }
    virtual HACCEL GetHAccel() { return mhAccel; }
    virtual void SetHAccel(HACCEL accel) { mhAccel = accel; }

    // Makes one item for each description, with the texts of the module's strings, and
    // takes the accelerator table (host library).
    void BuildActionTable(HACCEL accel, int count, ActionDescription* descriptions, HINSTANCE instance);
    // Adds an item the table then owns (host library).
    void AppendOperation(ActionItem* item);
    // The items (host library).
    int ItemCount();
    ActionItem* ItemAt(int index);
    void DeleteItems();

private:
    ActionTableId mId;
    ActionContextId mContextId;
    TSTR mName;
    HACCEL mhAccel;

public:
    void* mpItems;   // the host's
};

class IActionManager {
public:
    virtual int NumActionTables() = 0;
    virtual ActionTable* GetTable(int index) = 0;
    virtual ActionTable* FindTable(ActionTableId id) = 0;
    // The callback runs the table's commands from now on; nonzero on success.
    virtual BOOL ActivateActionTable(ActionCallback* callback, ActionTableId id) = 0;
    virtual BOOL DeactivateActionTable(ActionCallback* callback, ActionTableId id) = 0;
    virtual BOOL RegisterActionContext(ActionContextId id, const MCHAR* name) = 0;
    virtual BOOL IsContextActive(ActionContextId id) = 0;
    virtual void EnableAccelerators() = 0;
    virtual void DisableAccelerators() = 0;
    virtual BOOL AcceleratorsEnabled() = 0;

protected:
    virtual ~IActionManager() {}
};
