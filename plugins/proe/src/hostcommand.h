// Running host commands through the host's macro interpreter: a host command by its
// name becomes the macro "~ Command `name`", a mapkey runs its own macro text.
//
// Threads: the host's user-interface thread (the host toolkit is not called elsewhere).
#pragma once
#include <string>
#include "proecommand.h"

// Hands one macro to the host (ProMacroLoad) in UTF-16. TRUE when the host accepted it.
// The host takes at most 255 characters: a longer macro is refused (FALSE) and nothing
// reaches the host; so is a text that does not convert.
BOOL LoadHostMacro(const _Kvo::KCHAR* macro);

// A mapkey (kind KVO_KIND_MACRO) runs its macro text. Any other command is a host
// command by its identifier: it runs only when the host knows the identifier
// (ProCmdCmdIdFind), as "~ Command `identifier`", with " 1" appended when the command's
// data word is not 0. TRUE when the host accepted the macro; never throws.
BOOL ExecuteHostCommand(const CProECommand& command);

// The identifier in the host's 8-bit code page; FALSE when it has characters that the
// code page cannot hold.
BOOL NarrowHostText(const _Kvo::CString& text, std::string& out);
