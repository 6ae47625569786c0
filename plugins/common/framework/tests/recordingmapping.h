// A mapping set for the editor's tests: CKvoButtonMappingInterface over plain state that
// a test sets, recording every call that changes something.
//
// Catalogue: category "edit" (text "Edit") holds "cmd.1" .. "cmd.5", category "view"
// (text "View") "cmd.6" .. "cmd.9"; command N is labelled "Label N". Shortcuts are
// looked up in `shortcuts` (by the ACCEL's key and flags).
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "kvoframework/kvobuttonmappinginterface.h"
#include "narrow.h"

// Holds mapping names, button commands and change flags in public members, so a test can set up a
// state, run the editor and read back both the state and the calls. Catalogue lookups are
// computed: Command and Number turn a number into a command and back. A change method logs its
// call first, then checks whatever can make it fail, and only then alters the state, so the log
// also holds failed attempts. The flags are separate from the commands: clearing one does not
// bring an earlier command back.
class RecordingMapping : public CKvoButtonMappingInterface {
public:
    // The size set here is the valid index range of GetAssignment and Assign, 0 to 14.
    RecordingMapping() : buttons(15) {}

    // Changes asked for, one line each: "Assign 0 cmd.3 Label 3", "Rename X", "New",
    // "Delete", "Select X", "ResetButton 1", "RestoreDefault 1", "Reset",
    // "RestoreDefaults", "Save".
    std::vector<std::string> calls;
    // Every change asked for fails (and is still recorded).
    bool refuse = false;
    // The accelerators asked for, as "key fVirt".
    std::vector<std::string> shortcutsAsked;

    std::vector<std::string> names = {"Mapping A", "Mapping B"};
    // Index into names; RenameMapping and DeleteMapping use it unchecked, so a test that sets it
    // must keep it in range.
    int current = 0;
    bool user = false;
    UINT changed = 0;      // bit i: button i has an unsaved change
    UINT notDefault = 0;   // bit i: button i differs from its default
    std::vector<CKvoCommand> buttons;
    // key -> (fVirt, command number)
    std::map<WORD, std::pair<BYTE, int>> shortcuts;

    static CKvoCommand Command(int n)
    {
        _Kvo::CString id, label;
        id.Format(KVO_T("cmd.%d"), n);
        label.Format(KVO_T("Label %d"), n);
        return CKvoCommand(id, label);
    }
    // Inverse of Command: "cmd.3" gives 3. An id without the prefix, or without digits after it,
    // gives 0, which the callers treat as no command.
    static int Number(const CKvoCommand& c)
    {
        const std::string id = fwtest::Narrow(c.m_strCommand);
        return id.compare(0, 4, "cmd.") == 0 ? atoi(id.c_str() + 4) : 0;
    }

    // --- command interface
    BOOL GetCategoryName(_Kvo::CString& category, const CKvoCommand& command) override
    {
        const int n = Number(command);
        if (n == 0)
            return FALSE;
        // The first name differs in case from the "edit" that GetCategories lists, so a caller
        // matching the two has to ignore case.
        category = n <= 5 ? KVO_T("EDIT") : KVO_T("view");
        return TRUE;
    }
    BOOL FindCommandByAccelerator(CKvoCommand& command, const ACCEL& accelerator) override
    {
        // Recorded before the lookup, so a test also sees the accelerators that match nothing.
        shortcutsAsked.push_back(std::to_string(accelerator.key) + " " + std::to_string(accelerator.fVirt));
        auto found = shortcuts.find(accelerator.key);
        // The flags must be equal as a whole: an entry with FVIRTKEY and FCONTROL (9) is not found
        // when FSHIFT is added (13). The map holds one flag combination per key.
        if (found == shortcuts.end() || found->second.first != accelerator.fVirt)
            return FALSE;
        command = Command(found->second.second);
        return TRUE;
    }
    BOOL GetCategories(_Kvo::CStringList& categoryNames, _Kvo::CStringList& texts) override
    {
        categoryNames.Add(KVO_T("edit"));
        texts.Add(KVO_T("Edit"));
        categoryNames.Add(KVO_T("view"));
        texts.Add(KVO_T("View"));
        return TRUE;
    }
    BOOL GetCommandText(_Kvo::CString& text, const CKvoCommand& command) override
    {
        // The text is written even on failure: an unknown command gives "Label 0" and FALSE.
        text = Command(Number(command)).m_strName;
        return Number(command) != 0;
    }
    BOOL GetCommandData(int& data, const CKvoCommand& command) override { return FALSE; }
    BOOL GetDisplayText(_Kvo::CString& text, const CKvoCommand& command) override { return FALSE; }
    BOOL GetCommands(CKvoCommandList& commands, const _Kvo::CString& category) override
    {
        // Emptied before the category is checked, so an unknown category leaves an empty list
        // along with FALSE.
        commands.RemoveAll();
        const bool edit = category.Compare(KVO_T("edit")) == 0;
        if (!edit && category.Compare(KVO_T("view")) != 0)
            return FALSE;
        for (int n = edit ? 1 : 6; n <= (edit ? 5 : 9); ++n)
            commands.Add(Command(n));
        return TRUE;
    }

    // --- mapping interface
    BOOL IsUserMapping() override { return user; }
    BOOL NewMapping(_Kvo::CString& name) override
    {
        calls.push_back("New");
        if (refuse)
            return FALSE;
        // The number is the count before the addition: with two mappings the new one is "User 2",
        // at index 2.
        names.push_back("User " + std::to_string(names.size()));
        current = (int)names.size() - 1;
        name = names.back().c_str();
        return TRUE;
    }
    BOOL GetAssignment(int index, CKvoCommand& command) override
    {
        if (index < 0 || index >= (int)buttons.size())
            return FALSE;
        command = buttons[(size_t)index];
        return TRUE;
    }
    BOOL GetCurrentMappingName(_Kvo::CString& name) override { return GetMappingName(current, name); }
    int GetCurrentMappingIndex() override { return names.empty() ? -1 : current; }
    BOOL GetMappingName(int index, _Kvo::CString& name) override
    {
        if (index < 0 || index >= (int)names.size())
            return FALSE;
        name = names[(size_t)index].c_str();
        return TRUE;
    }
    int GetMappingCount() override { return (int)names.size(); }
    int FindMapping(const _Kvo::CString& name) override
    {
        for (size_t i = 0; i < names.size(); ++i) {
            if (name.CompareNoCase(_Kvo::CString(names[i].c_str())) == 0)
                return (int)i;
        }
        return -1;
    }
    // A negative index asks about all buttons and gets the whole mask. Otherwise the result is the
    // button's bit, not 1: with changed at 10, index 3 gives 8 and index 2 gives 0.
    UINT IsChanged(int index) override { return index < 0 ? changed : changed & (1u << (index % 32)); }
    BOOL IsDefault(int index) override { return index < 0 ? notDefault == 0 : !(notDefault & (1u << (index % 32))); }
    BOOL SelectMappingByIndex(int index) override { return FALSE; }
    BOOL SelectMapping(const _Kvo::CString& name) override
    {
        calls.push_back("Select " + fwtest::Narrow(name));
        if (refuse)
            return FALSE;
        const int found = FindMapping(name);
        if (found < 0)
            return FALSE;
        current = found;
        return TRUE;
    }
    BOOL Initialize(const _Kvo::CStringList&, const CKvoCommand* const*) override { return FALSE; }
    BOOL Initialize(const _Kvo::KCHAR* const*, const CKvoCommand* const*) override { return FALSE; }
    BOOL ReloadForDevice() override { return FALSE; }
    BOOL ReloadMappings() override { return FALSE; }
    BOOL DeleteMapping() override
    {
        calls.push_back("Delete");
        if (!user)
            return FALSE;
        names.erase(names.begin() + current);
        // The mapping before the deleted one becomes current; after deleting index 0, the next one
        // moves into its place. Once the last is gone, GetCurrentMappingIndex returns -1.
        current = current > 0 ? current - 1 : 0;
        return TRUE;
    }
    BOOL RenameMapping(const _Kvo::CString& name) override
    {
        calls.push_back("Rename " + fwtest::Narrow(name));
        if (refuse)
            return FALSE;
        names[(size_t)current] = fwtest::Narrow(name);
        return TRUE;
    }
    BOOL ResetButton(int index) override
    {
        calls.push_back("ResetButton " + std::to_string(index));
        if (refuse)
            return FALSE;
        // The shift has no modulo, unlike in IsChanged, so index must be 0 to 31.
        changed &= ~(1u << index);
        return TRUE;
    }
    BOOL Reset() override
    {
        calls.push_back("Reset");
        changed = 0;
        return TRUE;
    }
    BOOL RestoreDefault(int index) override
    {
        calls.push_back("RestoreDefault " + std::to_string(index));
        if (refuse)
            return FALSE;
        notDefault &= ~(1u << index);
        return TRUE;
    }
    BOOL RestoreDefaults() override
    {
        calls.push_back("RestoreDefaults");
        notDefault = 0;
        return TRUE;
    }
    BOOL Save() override
    {
        calls.push_back("Save");
        // Only the unsaved marks go; notDefault stays, since a saved button can still differ from
        // its default.
        changed = 0;
        return TRUE;
    }
    BOOL Assign(int index, const CKvoCommand& command) override
    {
        calls.push_back("Assign " + std::to_string(index) + " " + fwtest::Narrow(command.m_strCommand) + " " +
                        fwtest::Narrow(command.m_strName));
        // The range check also protects the shifts below.
        if (refuse || index < 0 || index >= (int)buttons.size())
            return FALSE;
        buttons[(size_t)index] = command;
        // Both bits are set without comparing commands, so assigning the same command again counts
        // as a change too.
        changed |= 1u << index;
        notDefault |= 1u << index;
        return TRUE;
    }
};
