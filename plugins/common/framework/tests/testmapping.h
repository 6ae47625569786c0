// A plug-in's button-mapping set for the tests: a small command catalogue behind the
// command interface, and a recording of the notifications and of ApplyMapping.
//
// Catalogue (category "Edit"): identifier "cmd.N" for N = 1..9 with label "Label N",
// display text "Text N" and data 100 + N; commands of the driver (id not 0) are
// labelled "Function <id>". Anything else the interface does not know.
#pragma once
#include <stdlib.h>
#include <string>
#include <vector>
#include "kvoframework/kvobuttonmapping.h"
#include "narrow.h"

namespace fwtest {
// "cmd.N" with N 1..9: N; else 0.
inline int CatalogueNumber(const CKvoCommand& c)
{
    const std::string id = Narrow(c.m_strCommand);
    if (id.size() == 5 && id.compare(0, 4, "cmd.") == 0 && id[4] >= '1' && id[4] <= '9')
        return id[4] - '0';
    return 0;
}
inline std::string CommandText(const CKvoCommand& c)
{
    return std::to_string(c.m_nId) + " " + Narrow(c.m_strName);
}
}  // namespace fwtest

class TestMapping : public CKvoButtonMapping {
public:
    explicit TestMapping(const _Kvo::KCHAR* application = KVO_T("KvoFwTest")) : CKvoButtonMapping(application) {}

    // "ApplyMapping", "OnMappingRenamed <name>", "OnAssignmentChanged <index> <id> <name>".
    std::vector<std::string> calls;
    // Command-interface calls answered.
    int interfaceCalls = 0;

    int OnAssignmentChanged(int index, const CKvoCommand& command) override
    {
        calls.push_back("OnAssignmentChanged " + std::to_string(index) + " " + fwtest::CommandText(command));
        return 1;
    }
    int OnMappingRenamed(const _Kvo::CString& name) override
    {
        calls.push_back("OnMappingRenamed " + fwtest::Narrow(name));
        return 1;
    }
    BOOL ApplyMapping() override
    {
        calls.push_back("ApplyMapping");
        return CKvoButtonMapping::ApplyMapping();
    }

    BOOL GetCategoryName(_Kvo::CString& category, const CKvoCommand& command) override
    {
        ++interfaceCalls;
        if (!fwtest::CatalogueNumber(command))
            return FALSE;
        category = KVO_T("Edit");
        return TRUE;
    }
    BOOL FindCommandByAccelerator(CKvoCommand&, const ACCEL&) override { return ++interfaceCalls, FALSE; }
    BOOL GetCategories(_Kvo::CStringList& names, _Kvo::CStringList& texts) override
    {
        ++interfaceCalls;
        names.RemoveAll();
        names.Add(KVO_T("Edit"));
        texts.Add(KVO_T("Edit"));
        return TRUE;
    }
    BOOL GetCommandText(_Kvo::CString& text, const CKvoCommand& command) override
    {
        ++interfaceCalls;
        if (command.m_nId != 0) {
            text.Format(KVO_T("Function %d"), command.m_nId);
            return TRUE;
        }
        const int n = fwtest::CatalogueNumber(command);
        if (n == 0)
            return FALSE;
        text.Format(KVO_T("Label %d"), n);
        return TRUE;
    }
    BOOL GetCommandData(int& data, const CKvoCommand& command) override
    {
        ++interfaceCalls;
        const int n = fwtest::CatalogueNumber(command);
        if (n == 0)
            return FALSE;
        data = 100 + n;
        return TRUE;
    }
    BOOL GetDisplayText(_Kvo::CString& text, const CKvoCommand& command) override
    {
        ++interfaceCalls;
        const int n = fwtest::CatalogueNumber(command);
        if (n == 0)
            return FALSE;
        text.Format(KVO_T("Text %d"), n);
        return TRUE;
    }
    BOOL GetCommands(CKvoCommandList& commands, const _Kvo::CString& category) override
    {
        ++interfaceCalls;
        commands.RemoveAll();
        if (category.CompareNoCase(KVO_T("Edit")) != 0)
            return FALSE;
        for (int n = 1; n <= 9; ++n) {
            _Kvo::CString id, label;
            id.Format(KVO_T("cmd.%d"), n);
            label.Format(KVO_T("Label %d"), n);
            commands.Add(CKvoCommand(id, label));
        }
        return TRUE;
    }
};
