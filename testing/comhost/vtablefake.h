// A fake host object called by vtable position.
//
// Lifecycle: the test makes the fake (comkit::Make) with the IIDs it answers, binds a
// handler to each position the code under test may call, and hands out Interface().
// QueryInterface (position 0) answers IUnknown, the listed IIDs (with the vtable
// interface) and IConnectionPointContainer; AddRef and Release (1, 2) count the fake.
//
// A bound position logs "name.slotN(arguments)" with the arguments decoded
// (describe.h), then runs its handler under the entry-point guard and answers its result:
//
//     site->On<3>([&](IUnknown** app) { *app = host.Get(); host->AddRef(); return S_OK; });
//
// Every position up to kSlots that is not bound logs "name.slotN (not implemented)",
// fails the running test and answers E_NOTIMPL. Such a position does not know its
// arguments: in the 32-bit build (__stdcall) a call with arguments would unbalance the
// stack; the fakes run in the 64-bit tests.
#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include "describe.h"
#include "fakeobject.h"
#include "comkit/guard.h"

namespace comhost {

class VtableFake : public Fake<> {
public:
    static constexpr unsigned kSlots = 64;

    VtableFake(std::string name, CallLog* log, std::vector<IID> iids);

    // The interface with the fake's vtable (no reference added).
    IUnknown* Interface() { return reinterpret_cast<IUnknown*>(&raw_); }

    template <unsigned Slot, class F>
    VtableFake& On(F handler) {
        static_assert(Slot >= 3 && Slot < kSlots, "positions 0 to 2 are IUnknown's");
        return Bind<Slot>(std::function<typename Signature<decltype(&F::operator())>::type>(std::move(handler)));
    }

protected:
    HRESULT QueryOther(REFIID iid, void** out) override;

private:
    struct Raw {
        void** vtable;
        VtableFake* owner;
    };

    template <class M>
    struct Signature;
    template <class C, class R, class... A>
    struct Signature<R (C::*)(A...) const> {
        typedef R type(A...);
    };
    template <class C, class R, class... A>
    struct Signature<R (C::*)(A...)> {
        typedef R type(A...);
    };

    template <unsigned Slot, class R, class... A>
    VtableFake& Bind(std::function<R(A...)> handler) {
        handlers_[Slot] = std::make_shared<std::function<R(A...)>>(std::move(handler));
        vtable_[Slot] = reinterpret_cast<void*>(&Thunk<Slot, R, A...>);
        return *this;
    }

    template <unsigned Slot, class R, class... A>
    static R STDMETHODCALLTYPE Thunk(Raw* self, A... args) {
        VtableFake* fake = self->owner;
        fake->LogSlot(Slot, std::vector<std::string>{DescribeArg(args)...});
        auto* handler = static_cast<std::function<R(A...)>*>(fake->handlers_[Slot].get());
        if constexpr (std::is_same_v<R, HRESULT>)
            return comkit::Guard([&] { return (*handler)(args...); });
        else
            return comkit::GuardOr(R{}, [&] { return (*handler)(args...); });
    }

    template <unsigned Slot>
    static HRESULT STDMETHODCALLTYPE NotImplemented(Raw* self) {
        self->owner->Unbound(Slot);
        return E_NOTIMPL;
    }
    template <size_t... I>
    void FillUnbound(std::index_sequence<I...>) {
        ((vtable_[I] = reinterpret_cast<void*>(&NotImplemented<I>)), ...);
    }

    static HRESULT STDMETHODCALLTYPE RawQueryInterface(Raw* self, REFIID iid, void** out);
    static ULONG STDMETHODCALLTYPE RawAddRef(Raw* self);
    static ULONG STDMETHODCALLTYPE RawRelease(Raw* self);

    void LogSlot(unsigned slot, const std::vector<std::string>& args);
    void Unbound(unsigned slot);

    std::vector<IID> iids_;
    void* vtable_[kSlots];
    std::shared_ptr<void> handlers_[kSlots];
    Raw raw_;
};

}  // namespace comhost
