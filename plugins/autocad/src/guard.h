// Everything AutoCAD calls (entry messages, command functions, reactor notifications, the
// message filter, window procedures) catches all exceptions before it returns to the
// host: none may cross the host's frames.
#pragma once

namespace acadkvo {

// A command function, guarded.
template <void (*Function)()>
void Guarded() {
    try {
        Function();
    } catch (...) {
    }
}

}  // namespace acadkvo
