// The toolkit's start and end entries of the plug-in. The host calls the DLL-mode glue
// (user_initialize_plus, user_terminate_plus, exported by the plug-in module), which binds
// the host's toolkit calls on the host program and forwards here.
//
// Lifecycle: user_initialize once when the host loads the plug-in (a second call while
// the object lives creates nothing) -> user_terminate when it unloads it. While the
// object lives, the module holds a reference to itself that user_terminate releases: a
// host that frees the module without user_terminate leaves it loaded, and the object
// still alive at process exit is deleted then.
// Threads: the host's user-interface thread. Both catch every exception.
#pragma once
#include <windows.h>

// The size of the host's error buffer, in wide characters.
const int kProErrorBufferChars = 80;

// Always 0. A wrong wide-character size of the host leaves the plug-in inactive, with the
// message in the host's message area, on standard output and in errorBuffer.
int user_initialize(int argc, char* argv[], const char* version, const char* build, wchar_t* errorBuffer);
void user_terminate();
