// Command items: what a device button can be assigned. Small polymorphic values with a
// display name and an internal name; each kind adds one value, executes itself against
// the host, clones itself and stores itself in an open registry key (one slot of a
// configuration). Holders (configuration slots, categories) keep clones they own.
//
// Lifecycle: made empty by the configuration's factory and then loaded, or made with
// their values by the catalogue and the driver link; Execute runs on the host's
// user-interface thread with the add-in object.
#pragma once
#include <windows.h>
#include <string>

class CKvoInventor;

class CKvoInvCommand {
public:
    CKvoInvCommand() = default;
    CKvoInvCommand(std::wstring display, std::wstring internal)
        : m_displayName(std::move(display)), m_internalName(std::move(internal)) {}
    virtual ~CKvoInvCommand() = default;

    virtual const wchar_t* GetClassName() const { return L"CKvoCommand"; }
    // Nonzero exactly for the item's own class name (case-sensitive).
    virtual BOOL IsKindOf(const wchar_t* name) const;
    // A new item of the same class with copies of all fields; null without memory.
    virtual CKvoInvCommand* Clone() const;
    // 1 when the item reached the host, else 0.
    virtual int Execute(CKvoInventor* addIn);
    // 1 when all of the class's values were read from / written to the key, else 0.
    virtual int Load(HKEY key);
    virtual int Save(HKEY key) const;

    const std::wstring& DisplayName() const { return m_displayName; }
    const std::wstring& InternalName() const { return m_internalName; }
    void SetDisplayName(const std::wstring& name) { m_displayName = name; }
    void SetInternalName(const std::wstring& name) { m_internalName = name; }

protected:
    int LoadNames(HKEY key);
    int SaveNames(HKEY key) const;

    std::wstring m_displayName;
    std::wstring m_internalName;
};

// A standard view: the host's view orientation put into the active view's camera.
class CKvoViewCommand : public CKvoInvCommand {
public:
    CKvoViewCommand() = default;
    CKvoViewCommand(std::wstring display, std::wstring internal, LONG orientation)
        : CKvoInvCommand(std::move(display), std::move(internal)), m_orientation(orientation) {}
    const wchar_t* GetClassName() const override { return L"CKvoViewCommand"; }
    CKvoInvCommand* Clone() const override;
    int Execute(CKvoInventor* addIn) override;
    int Load(HKEY key) override;
    int Save(HKEY key) const override;
    LONG Orientation() const { return m_orientation; }

private:
    LONG m_orientation = -1;
};

// A recently used file: opened through the host's document collection.
class CKvoRUFCommand : public CKvoInvCommand {
public:
    // The path longest stored (characters, terminator included).
    static const size_t kPathCapacity = 260;

    CKvoRUFCommand() = default;
    // Internal name and path are the full file name; the display name what follows its
    // last backslash.
    explicit CKvoRUFCommand(const std::wstring& path);
    const wchar_t* GetClassName() const override { return L"CKvoRUFCommand"; }
    CKvoInvCommand* Clone() const override;
    int Execute(CKvoInventor* addIn) override;
    int Load(HKEY key) override;
    int Save(HKEY key) const override;
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// A host command, run through the host's button definition of its internal name.
class CKvoAppCommand : public CKvoInvCommand {
public:
    CKvoAppCommand() = default;
    CKvoAppCommand(std::wstring display, std::wstring internal)
        : CKvoInvCommand(std::move(display), std::move(internal)) {}
    const wchar_t* GetClassName() const override { return L"CKvoAppCommand"; }
    CKvoInvCommand* Clone() const override;
    int Execute(CKvoInventor* addIn) override;
    // The host definition's current display name without its first '&'; unchanged when
    // the definition is not found.
    void RefreshDisplayName(CKvoInventor* addIn);
};

// A driver function: the driver runs it itself, because the driver link hands its
// function index to the driver as the button's assignment.
class CKvoDriverCommand : public CKvoInvCommand {
public:
    CKvoDriverCommand() = default;
    CKvoDriverCommand(std::wstring display, std::wstring internal, LONG functionIndex)
        : CKvoInvCommand(std::move(display), std::move(internal)), m_functionIndex(functionIndex) {}
    const wchar_t* GetClassName() const override { return L"CKvoDriverCommand"; }
    CKvoInvCommand* Clone() const override;
    int Load(HKEY key) override;
    int Save(HKEY key) const override;
    LONG FunctionIndex() const { return m_functionIndex; }

private:
    LONG m_functionIndex = 0;
};

// The item of a class name read from a slot key, created empty; null for any other name.
CKvoInvCommand* CreateInvCommand(const std::wstring& className);

// text without its first '&' (a leading one disappears; of two in a row only the first).
std::wstring StripAccelerator(const std::wstring& text);
