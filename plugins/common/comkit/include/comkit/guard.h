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

// f returns an HRESULT or nothing (then S_OK).
template <class F>
HRESULT Guard(F&& f) noexcept {
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            return S_OK;
        } else {
            return f();
        }
    } catch (...) {
        return CurrentExceptionResult();
    }
}

template <class R, class F>
R GuardOr(R failed, F&& f) noexcept {
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            return failed;
        } else {
            return f();
        }
    } catch (...) {
        return failed;
    }
}

}  // namespace comkit
