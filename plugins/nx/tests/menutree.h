// NX's records built in memory for the tests: menu trees as NX hands them over, the
// application record, and the catalogue that came out of them as text.
#pragma once
#include <deque>
#include <string>
#include <vector>
#include "narrow.h"
#include "nxbuttonmapping.h"

class MenuTree {
public:
    NXMenuNode* Button(const char* name, const char* label = nullptr) { return Node(NX_MENU_BUTTON, name, label, {}); }
    NXMenuNode* Cascade(const char* name, const char* label, std::vector<NXMenuNode*> children)
    {
        return Node(NX_MENU_CASCADE, name, label, children);
    }
    NXMenuNode* Group(std::vector<NXMenuNode*> children) { return Node(NX_MENU_GROUP, "", nullptr, children); }
    NXMenuNode* Node(int kind, const char* name, const char* label, std::vector<NXMenuNode*> children)
    {
        nodes_.push_back(NXMenuNode());
        NXMenuNode* node = &nodes_.back();
        node->kind = kind;
        node->name = name;
        node->label = label;
        node->firstChild = Level(children);
        return node;
    }
    // Links the nodes as one level; its first node.
    static NXMenuNode* Level(const std::vector<NXMenuNode*>& nodes)
    {
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
            nodes[i]->next = nodes[i + 1];
        return nodes.empty() ? nullptr : nodes[0];
    }

private:
    std::deque<NXMenuNode> nodes_;
};

inline NXApplicationRecord Application(const char* name, const char* label, NXMenuNode* root = nullptr)
{
    NXApplicationRecord record = {};
    record.name = name;
    record.label = label;
    record.menuRoot = root;
    return record;
}

namespace nxtest {
// One line per category: "name|text: identifier=label, ...".
inline std::vector<std::string> Catalogue(CKvoCategoryList& categories)
{
    std::vector<std::string> out;
    for (int i = 0; i < categories.GetCount(); ++i) {
        CKvoCategory category = categories.GetAt(i);
        std::string line = fwtest::Narrow(category.m_strName) + "|" + fwtest::Narrow(category.m_strText) + ":";
        for (int n = 0; n < category.m_commands.GetCount(); ++n) {
            const CKvoCommand& c = category.m_commands.GetAt(n);
            line += (n ? ", " : " ") + fwtest::Narrow(c.m_strCommand) + "=" + fwtest::Narrow(c.m_strName);
        }
        out.push_back(line);
    }
    return out;
}
// The catalogue of environment index.
inline std::vector<std::string> Catalogue(CKvoNXButtonMapping& mapping, int index)
{
    CKvoCategoryList categories = mapping.GetEnvironments().GetAt(index).m_categories;
    return Catalogue(categories);
}
inline std::vector<std::string> Strings(const _Kvo::CStringList& list)
{
    std::vector<std::string> out;
    for (const _Kvo::CString& s : list.m_elements)
        out.push_back(fwtest::Narrow(s));
    return out;
}
}  // namespace nxtest
