/*
 * Moves one button configuration between the object's slots and the user's registry, and keeps the
 * numbering of each environment. LoadForEnvironment first tries LoadActive, which reads
 * ActiveConfig and goes through Select to Load; if that fails, CreateNew takes a new number, fills
 * the slots with defaults and calls Save. Load, Save, Delete and the number walks build their key
 * from m_environment, so Select, CreateNew or Assign has to set it first.
 */
#include "configuration.h"
#include <stdio.h>
#include <stdlib.h>
#include "comkit/dispatch.h"
#include "defaults.h"
#include "inventor.h"
#include "invhost.h"
#include "regvalue.h"

using regvalue::Key;

const wchar_t CKvoInventorConfiguration::kRoot[] = L"SOFTWARE\\Marovin\\Marovin Add-In for Inventor\\Configurations\\";

namespace {

const wchar_t kActiveConfig[] = L"ActiveConfig";
const wchar_t kConfigCount[] = L"ConfigCount";
const wchar_t kConfigLast[] = L"ConfigLast";
// The class name of a slot is read into 256 bytes.
const size_t kClassNameCapacity = 128;

std::wstring KeyName(int n) { return std::to_wstring(n); }

// At least two digits: slot 7 is the key "07", slot 12 is "12". Load and Save must share this form
// to find the same keys.
std::wstring SlotName(int slot) {
    wchar_t name[8];
    swprintf(name, 8, L"%02d", slot);
    return name;
}

bool KeyOpens(HKEY parent, int number) { return Key(regvalue::OpenKey(parent, KeyName(number))).Get() != nullptr; }

// The display name of an environment as the host gives it; empty when any step fails.
std::wstring EnvironmentDisplayName(CKvoInventor* addIn, const std::wstring& environment) {
    if (!addIn || !addIn->Application()) return std::wstring();
    comkit::ComPtr<IDispatch> ui, environments, env;
    comkit::Disp(addIn->Application()).GetDispatch(invhost::app::kUserInterface, &ui);
    comkit::Disp(ui.Get()).GetDispatch(invhost::ui::kEnvironments, &environments);
    comkit::Disp(environments.Get()).GetDispatch(invhost::kItem, &env, {comkit::Variant(environment)});
    std::wstring name;
    comkit::Disp(env.Get()).GetString(invhost::env::kDisplayName, &name);
    return name;
}

}  // namespace

CKvoInvCommand* CKvoInventorConfiguration::GetItem(int slot) const {
    if (slot < 0 || slot >= kSlots) return nullptr;
    return m_items[slot].get();
}

void CKvoInventorConfiguration::SetItem(int slot, const CKvoInvCommand* item) {
    if (slot < 0 || slot >= kSlots) return;
    // Clone runs before reset deletes the old item, so a caller may pass the slot's own item.
    m_items[slot].reset(item ? item->Clone() : nullptr);
}

void CKvoInventorConfiguration::Clear() {
    for (auto& item : m_items) item.reset();
}

void CKvoInventorConfiguration::Assign(const CKvoInventorConfiguration& other) {
    if (&other == this) return;
    m_environment = other.m_environment;
    m_title = other.m_title;
    m_number = other.m_number;
    for (int i = 0; i < kSlots; ++i) SetItem(i, other.m_items[i].get());
}

// The number changes only once the key has opened, the title only once it has been read. A slot
// without a key stays empty. A class name that can't be read or created ends the load with 0, and
// slots filled before it keep their items.
int CKvoInventorConfiguration::Load(int number) {
    Clear();
    Key config(regvalue::OpenKey(HKEY_CURRENT_USER, EnvironmentKey() + L"\\" + KeyName(number)));
    if (!config) return 0;
    m_number = number;
    std::wstring title;
    if (!regvalue::ReadSizedText(config.Get(), nullptr, &title)) return 0;
    m_title = title;
    for (int i = 0; i < kSlots; ++i) {
        Key slot(regvalue::OpenKey(config.Get(), SlotName(i)));
        if (!slot) continue;
        std::wstring className;
        if (!regvalue::ReadBoundedText(slot.Get(), nullptr, kClassNameCapacity, &className)) return 0;
        std::unique_ptr<CKvoInvCommand> item(CreateInvCommand(className));
        if (!item) return 0;
        // SetItem stores a clone, so the loaded item itself is freed at the end of this turn. An
        // item whose own Load fails leaves its slot empty and the loop goes on.
        if (item->Load(slot.Get())) SetItem(i, item.get());
    }
    return 1;
}

int CKvoInventorConfiguration::Select(const std::wstring& environment, int number) {
    m_environment = environment;
    return Load(number);
}

int CKvoInventorConfiguration::LoadActive(const std::wstring& environment) {
    Key env(regvalue::OpenKey(HKEY_CURRENT_USER, kRoot + environment));
    DWORD active = 0;
    if (!env || !regvalue::ReadDword(env.Get(), kActiveConfig, &active)) return 0;
    return Select(environment, static_cast<int>(active));
}

int CKvoInventorConfiguration::LoadForEnvironment(CKvoInventor* addIn, const std::wstring& environment) {
    if (LoadActive(environment)) return 1;
    return CreateNew(addIn, environment);
}

int CKvoInventorConfiguration::CreateNew(CKvoInventor* addIn, const std::wstring& environment) {
    // Asked before the registry is touched, so a host that gives no name for the environment
    // leaves no new key and no raised count.
    const std::wstring display = EnvironmentDisplayName(addIn, environment);
    if (display.empty()) return 0;
    Key env(regvalue::CreateKey(HKEY_CURRENT_USER, kRoot + environment));
    if (!env) return 0;
    DWORD count = 0;
    regvalue::ReadDword(env.Get(), kConfigCount, &count);
    regvalue::WriteDword(env.Get(), kConfigCount, count + 1);

    m_environment = environment;
    DWORD last = 0;
    // The new number follows ConfigLast, or is 0 where that value is missing. Gaps below it aren't
    // refilled: with 0, 1 and 4 stored and ConfigLast 4, the new number is 5. The title counts
    // from 1, so number 0 gets the suffix " 1".
    m_number = regvalue::ReadDword(env.Get(), kConfigLast, &last) ? static_cast<int>(last) + 1 : 0;
    regvalue::WriteDword(env.Get(), kConfigLast, static_cast<DWORD>(m_number));
    wchar_t suffix[16];
    swprintf(suffix, 16, L" %d", m_number + 1);
    m_title = display + suffix;
    Clear();

    // ConfigLast must already hold 0 here: the nested call reads it, takes number 1 and so doesn't
    // recurse again. Its Save sets ActiveConfig to 1, and the Save at the end of this call sets it
    // back to 0, so that order matters too.
    if (m_number == 0) {
        // An environment's first use makes both permanent configurations.
        CKvoInventorConfiguration second;
        second.CreateNew(addIn, environment);
    }
    InventorDefaultConfigurations(addIn, m_environment, m_number, this);
    return Save();
}

// Saving also makes this configuration the active one, since ActiveConfig is what LoadActive
// follows.
int CKvoInventorConfiguration::Save() {
    Key env(regvalue::CreateKey(HKEY_CURRENT_USER, EnvironmentKey()));
    if (!env || !regvalue::WriteDword(env.Get(), kActiveConfig, static_cast<DWORD>(m_number))) return 0;
    const std::wstring name = KeyName(m_number);
    // The old key goes as a whole because empty slots are not written below; a slot cleared since
    // the last Save would otherwise return at the next Load.
    RegDeleteTreeW(env.Get(), name.c_str());
    Key config(regvalue::CreateKey(env.Get(), name));
    if (!config || !regvalue::WriteText(config.Get(), nullptr, m_title)) return 0;
    for (int i = 0; i < kSlots; ++i) {
        if (!m_items[i]) continue;
        Key slot(regvalue::CreateKey(config.Get(), SlotName(i)));
        if (!slot || !regvalue::WriteText(slot.Get(), nullptr, m_items[i]->GetClassName()) || !m_items[i]->Save(slot.Get()))
            return 0;
    }
    return 1;
}

int CKvoInventorConfiguration::Delete() {
    if (m_number == 0 || m_number == 1) return 0;
    Key env(regvalue::OpenKey(HKEY_CURRENT_USER, EnvironmentKey()));
    if (!env) return 0;
    RegDeleteTreeW(env.Get(), KeyName(m_number).c_str());
    DWORD count = 0;
    if (!regvalue::ReadDword(env.Get(), kConfigCount, &count)) return 0;
    regvalue::WriteDword(env.Get(), kConfigCount, count - 1);
    // PreviousNumber starts from m_number, so it has to run before Select replaces it. With 0, 1,
    // 3 and 5 stored and 5 deleted, it gives 3, which becomes ConfigLast and is then loaded.
    const int previous = PreviousNumber();
    DWORD last = 0;
    if (!regvalue::ReadDword(env.Get(), kConfigLast, &last)) return 0;
    if (static_cast<int>(last) == m_number && !regvalue::WriteDword(env.Get(), kConfigLast, static_cast<DWORD>(previous)))
        return 0;
    return Select(m_environment, previous);
}

// Both steps walk the numbers the environment lists (one key open per listed number),
// never every number in between: ConfigLast may be any 32-bit value.
int CKvoInventorConfiguration::NextNumber() const {
    Key env(regvalue::OpenKey(HKEY_CURRENT_USER, EnvironmentKey()));
    if (!env) return 0;
    DWORD lastValue = 0;
    regvalue::ReadDword(env.Get(), kConfigLast, &lastValue);
    // The wider type keeps number + 1 below from overflowing at the largest int.
    const long long last = static_cast<int>(lastValue);
    const long long number = m_number;
    // The last number wraps round to 0. With 0, 1, 2, 6 and 9 stored and ConfigLast 9, the steps
    // from 2 are 6, 9 and 0.
    if (number == last) return 0;
    if (number + 1 >= last) return static_cast<int>(number + 1);
    std::vector<int> numbers;
    ListNumbers(&numbers);
    // The list is ascending, so the first match is the nearest. It is opened because ListNumbers
    // parses key names: a key named "07" is listed as 7 although no key "7" need exist.
    for (int k : numbers)
        if (k > number && k < last && KeyOpens(env.Get(), k)) return k;
    return static_cast<int>(last);
}

int CKvoInventorConfiguration::PreviousNumber() const {
    Key env(regvalue::OpenKey(HKEY_CURRENT_USER, EnvironmentKey()));
    if (!env) return 0;
    if (m_number == 0) {
        DWORD last = 0;
        regvalue::ReadDword(env.Get(), kConfigLast, &last);
        return static_cast<int>(last);
    }
    // 2 gives 1 and 1 gives 0 without a search, as both targets are permanent. From 3 upwards the
    // list is walked backwards, with 1 as the fallback.
    if (m_number - 1 <= 1) return m_number - 1;
    std::vector<int> numbers;
    ListNumbers(&numbers);
    for (auto k = numbers.rbegin(); k != numbers.rend(); ++k)
        if (*k > 1 && *k < m_number && KeyOpens(env.Get(), *k)) return *k;
    return 1;
}

int CKvoInventorConfiguration::ListNumbers(std::vector<int>* numbers) const {
    numbers->clear();
    Key env(regvalue::OpenKey(HKEY_CURRENT_USER, EnvironmentKey()));
    if (!env) return 0;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16];
        DWORD length = 16;
        if (RegEnumKeyExW(env.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        int value = _wtoi(name);
        // Sorted insertion, since the registry promises no numeric order. Each swap leaves the
        // smaller number in place and carries the larger one on: 2 put into 0, 1, 10 takes the
        // place of 10, and 10 is appended.
        for (int& n : *numbers)
            if (n > value) std::swap(n, value);
        numbers->push_back(value);
    }
    return 1;
}

int CKvoInventorConfiguration::ReadTitle(int number, std::wstring* title) const {
    Key config(regvalue::OpenKey(HKEY_CURRENT_USER, EnvironmentKey() + L"\\" + KeyName(number)));
    if (!config) return 0;
    return regvalue::ReadSizedText(config.Get(), nullptr, title) ? 1 : 0;
}
