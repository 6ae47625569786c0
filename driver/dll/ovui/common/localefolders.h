// The locale the layer works in and the folders named after locales beside the server.
// Plain functions without state of their own, callable on any thread.
#pragma once
#include <stddef.h>
#include <functional>

// The locale code of the installation ("ll_CC"), or the user's own when none is set.
void OvCurrentLocaleCode(wchar_t* code, size_t chars);
// Calls `tryFolder` with the name of each folder of `root` named like the locale code
// `code` with any country ("de_*" for "de_at") until it answers true; true when one did.
bool OvForEachLanguageFolder(const wchar_t* root, const wchar_t* code, const std::function<bool(const wchar_t*)>& tryFolder);
