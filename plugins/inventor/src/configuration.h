// The active button configuration of the host's current environment: slots 0 to 31 of
// command items (slot i belongs to device button i + 1; the driver link sends 0 to 14),
// and its storage per user under
//   HKEY_CURRENT_USER\SOFTWARE\Marovin\Marovin Add-In for Inventor\Configurations\ (then:)
//     {environment}            ActiveConfig, ConfigCount, ConfigLast (REG_DWORD)
//       {n}                    (default) = title; n in decimal
//         {NN}                 (default) = the item's class name, then the item's values
// Numbers 0 and 1 of an environment are permanent. Slots hold clones they own.
//
// Lifecycle: one object per add-in object, empty at first; LoadForEnvironment whenever
// the host reports an environment; Load / Save / CreateNew / Delete from the add-in's
// commands. Every operation runs on the host's user-interface thread and reports
// failure as 0, leaving the state its steps reached.
#pragma once
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "invcommand.h"

class CKvoInventor;

class CKvoInventorConfiguration {
public:
    static const int kSlots = 32;

    CKvoInventorConfiguration() = default;
    virtual ~CKvoInventorConfiguration() = default;
    CKvoInventorConfiguration(const CKvoInventorConfiguration&) = delete;
    CKvoInventorConfiguration& operator=(const CKvoInventorConfiguration&) = delete;

    // The item of a slot; null for an empty slot or one outside 0 to 31.
    CKvoInvCommand* GetItem(int slot) const;
    // A clone of item (or nothing) into the slot; a slot outside 0 to 31 changes nothing.
    void SetItem(int slot, const CKvoInvCommand* item);
    void Clear();
    void Assign(const CKvoInventorConfiguration& other);

    int Load(int number);
    int Select(const std::wstring& environment, int number);
    int LoadActive(const std::wstring& environment);
    int LoadForEnvironment(CKvoInventor* addIn, const std::wstring& environment);
    int CreateNew(CKvoInventor* addIn, const std::wstring& environment);
    int Save();
    int Delete();
    int NextNumber() const;
    int PreviousNumber() const;
    int ListNumbers(std::vector<int>* numbers) const;
    int ReadTitle(int number, std::wstring* title) const;

    const std::wstring& Environment() const { return m_environment; }
    int Number() const { return m_number; }
    const std::wstring& Title() const { return m_title; }
    void SetTitle(const std::wstring& title) { m_title = title; }

    // The prefix of the environments' keys below HKEY_CURRENT_USER.
    static const wchar_t kRoot[];

private:
    std::wstring EnvironmentKey() const { return kRoot + m_environment; }

    std::wstring m_environment;
    int m_number = 0;
    std::wstring m_title;
    std::unique_ptr<CKvoInvCommand> m_items[kSlots];
};
