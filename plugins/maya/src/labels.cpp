/*
 * Turns joined-up words into readable text by looking at neighbouring characters; both functions
 * trim first and leave a text that already has a blank alone.
 */
#include "labels.h"
#include <ctype.h>
#include <string.h>

using _Kvo::CString;

namespace {
// The cast matters for 8-bit text: a negative char is not a valid argument for the ctype
// functions.
bool Upper(char c) { return isupper((unsigned char)c) != 0; }
bool Lower(char c) { return islower((unsigned char)c) != 0; }
bool Digit(char c) { return isdigit((unsigned char)c) != 0; }

CString Trimmed(const CString& text)
{
    CString out(text);
    out.TrimLeft();
    out.TrimRight();
    return out;
}
}  // namespace

bool MayaButtonLabel(const CString& command, CString& label)
{
    const CString word = Trimmed(command);
    if (word.Find(' ') >= 0) {
        label = word;
        return false;
    }
    const char* text = word;
    const int n = word.GetLength();
    int b = 0;
    if (strncmp(text, "Velarion", 8) == 0)
        b = 8;
    else if (n >= 3 && text[0] == 'x' && Upper(text[1]))
        b = 1;
    label.Empty();
    // b is the start of the piece not yet copied: for "VelarionFitView" it goes from 8 to 11,
    // adding "Fit ", and the rest is "View".
    for (int i = b + 1; i < n; ++i) {
        if (Upper(text[i]) && Lower(text[i - 1])) {
            label += word.Mid(b, i - b);
            label += " ";
            b = i;
        }
    }
    label += word.Mid(b);
    return b != 0;
}

CString MayaMappingLabel(const CString& name)
{
    const CString trimmed = Trimmed(name);
    if (trimmed.Find(' ') >= 0)
        return trimmed;
    const char* text = trimmed;
    CString out;
    for (size_t i = 0; text[i] != 0; ++i) {
        // An upper-case letter after a digit is not split off, so "Mapping2Top" gives "Mapping
        // 2Top".
        if (i > 0 && ((Upper(text[i]) && Lower(text[i - 1])) || (Digit(text[i]) && !Digit(text[i - 1]))))
            out += " ";
        out += trimmed.Mid((int)i, 1);
    }
    return out;
}
