// The texts the plug-in makes of the words its script commands get: the label of a
// button's command and the information line of a mapping. Plain functions of 8-bit text.
#pragma once
#include "kvolib/kvostring.h"

// The label for a command word: trimmed; a text with a blank stays as it is; otherwise a
// leading "Velarion" or a lower-case "x" before an upper-case letter is dropped and the
// word is split before every upper-case letter that follows a lower-case one
// ("VelarionFitView" -> "Fit View"). Answers whether the driver-function lookup is to be
// skipped: when a prefix was dropped or the word was split.
bool MayaButtonLabel(const _Kvo::CString& command, _Kvo::CString& label);

// The information line for a mapping's name: trimmed; a text without a blank gets a blank
// before every upper-case letter after a lower-case one and before every digit after a
// non-digit ("MyMapping2" -> "My Mapping 2").
_Kvo::CString MayaMappingLabel(const _Kvo::CString& name);
