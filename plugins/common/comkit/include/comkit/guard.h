// The entry-point guard: no exception leaves a callback through a system frame.
//
// Every function the host or the system calls into (COM methods and event-sink methods,
// host entry points, window and dialog procedures, timer and hook callbacks) runs its
// body through one of these. The 32-bit build unwinds with DWARF tables, which cannot
// cross Windows frames: an exception escaping a callback ends the host's process.
//
// Guard answers an HRESULT: the body's own, ComError's code, E_OUTOFMEMORY for an
// exhausted allocation and E_UNEXPECTED for anything else. GuardOr answers a fixed value
// when the body throws (a window procedure's 0, a dialog procedure's FALSE).
#pragma once
#include <windows.h>
#include <new>
#include <type_traits>
#include <utility>
#include "comkit/comerror.h"

namespace comkit {

// The HRESULT for the exception being handled; call it only inside a catch block.
HRESULT CurrentExceptionResult() noexcept;

namespace detail {
// f's result, or whenVoid for an f that returns nothing.
template <class R, class F>
R Result(F& f, R whenVoid) {
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        return whenVoid;
    } else {
        return f();
    }
}
}  // namespace detail

// f returns an HRESULT or nothing (then S_OK).
template <class F>
HRESULT Guard(F&& f) noexcept {
    try {
        return detail::Result<HRESULT>(f, S_OK);
    } catch (...) {
        return CurrentExceptionResult();
    }
}

// f returns an R or nothing (then failed as well).
template <class R, class F>
R GuardOr(R failed, F&& f) noexcept {
    try {
        return detail::Result<R>(f, failed);
    } catch (...) {
        return failed;
    }
}

}  // namespace comkit
