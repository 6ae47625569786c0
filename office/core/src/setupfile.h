// Helpers of both configuration stores, shared by the adapter base classes.
#pragma once
#include <stdio.h>
#include "kofconfig.h"
#include "kofcore/kofapplication.h"

// The adapter's configuration file, named in UTF-16 and opened by its ANSI name (at most
// 260 bytes) in the working directory; null when it cannot be opened.
FILE* OpenSetupFile(const wchar_t* name, const char* mode);
// Writes the adapter's name and a record end at the start of the section.
void BeginSection(CQfoConfigFile& section, const wchar_t* adapterName);
// Adds the setup when it is valid and names a function of the adapter.
void AddIfKnown(CKof_Application& application, const CKof_FunctionSetup& setup);
