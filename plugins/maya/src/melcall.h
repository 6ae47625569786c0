// Calls of the script procedures: a command text formatted into the plug-in's 260-byte
// buffer and run through the host (MGlobal::executeCommand), on the host's thread. A text
// that would not fit is not run.
#pragma once
#include <string>
#include "kvolib/kvostring.h"

// Formats and runs the text; false when it did not fit or the host reported a failure.
bool RunMel(const char* format, ...);

// The text as the contents of a script string: each '"' and '\' escaped by a '\'.
std::string MelQuoted(const _Kvo::CString& text);
