/*
 * Builds a vtable at run time, so an interface can be faked by slot number alone. Slots start as
 * stubs that fail the test, and the first three then forward to the owning object, which keeps one
 * reference count for both ways of calling it.
 */
#include "vtablefake.h"
#include <gtest/gtest.h>

namespace comhost {

VtableFake::VtableFake(std::string name, CallLog* log, std::vector<IID> iids)
    : Fake<>(std::move(name), log), iids_(std::move(iids)) {
    // Fills slots 0 to 2 as well, so it must run before the three assignments below.
    FillUnbound(std::make_index_sequence<kSlots>());
    vtable_[0] = reinterpret_cast<void*>(&RawQueryInterface);
    vtable_[1] = reinterpret_cast<void*>(&RawAddRef);
    vtable_[2] = reinterpret_cast<void*>(&RawRelease);
    raw_.vtable = vtable_;
    raw_.owner = this;
}

HRESULT VtableFake::QueryOther(REFIID iid, void** out) {
    for (const IID& answered : iids_) {
        if (IsEqualIID(iid, answered)) {
            *out = &raw_;
            return S_OK;
        }
    }
    return Fake<>::QueryOther(iid, out);
}

HRESULT STDMETHODCALLTYPE VtableFake::RawQueryInterface(Raw* self, REFIID iid, void** out) {
    return self->owner->QueryInterface(iid, out);
}

ULONG STDMETHODCALLTYPE VtableFake::RawAddRef(Raw* self) { return self->owner->AddRef(); }
ULONG STDMETHODCALLTYPE VtableFake::RawRelease(Raw* self) { return self->owner->Release(); }

void VtableFake::LogSlot(unsigned slot, const std::vector<std::string>& args) {
    std::string line = Name() + ".slot" + std::to_string(slot) + "(";
    // The separator precedes all but the first argument: "a" and "b" on slot 3 give name.slot3(a,
    // b).
    for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i];
    Log().Add(line + ")");
}

void VtableFake::Unbound(unsigned slot) {
    std::string line = Name() + ".slot" + std::to_string(slot) + " (not implemented)";
    Log().Add(line);
    ADD_FAILURE() << "The code under test calls a position the fake does not implement: " << line;
}

}  // namespace comhost
