// Parsing of the installer's formatted records: "1: v 2: v 3: v ", one field after the
// other. The text is split in place, so callers hand in their own copy. The cursor never
// moves past the end of the text: a record cut short ends the parse there.
#include "setupaid_internal.h"
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

namespace setupaid {

namespace {

class Cursor {
public:
    explicit Cursor(char* text) : p_(text), end_(text + strlen(text)) {}
    bool AtEnd() const { return p_ >= end_; }
    char Peek() const { return AtEnd() ? '\0' : *p_; }
    void Skip(size_t n) { p_ = (static_cast<size_t>(end_ - p_) < n) ? end_ : p_ + n; }

    // Reads the field digit and steps over "d: ".
    char TakeFieldDigit() {
        char digit = Peek();
        Skip(3);
        return digit;
    }

    // Reads up to the next blank (or the end), terminates the piece over that blank and
    // leaves the cursor on the terminator.
    int TakeNumberField() {
        char* start = p_;
        while (p_ < end_ && *p_ != ' ') ++p_;
        if (p_ < end_) *p_ = '\0';
        return atoi(start);
    }

    // A single-digit type.
    bool TakeTypeDigit(int* type) {
        char c = Peek();
        if (!isdigit(static_cast<unsigned char>(c))) return false;
        *type = c - '0';
        Skip(1);
        return true;
    }

private:
    char* p_;
    char* end_;
};

}  // namespace

bool ParseProgressFields(char* text, ProgressFields* out) {
    if (!text || !*text) return false;
    ProgressFields f;
    Cursor c(text);
    while (!c.AtEnd()) {
        switch (c.TakeFieldDigit()) {
        case '1':
            if (!c.TakeTypeDigit(&f.type)) return false;
            break;
        case '2':
            f.field2 = c.TakeNumberField();
            if (f.type == 2 || f.type == 3) { *out = f; return true; }
            break;
        case '3':
            f.field3 = c.TakeNumberField();
            if (f.type == 1) { *out = f; return true; }
            break;
        case '4':
            f.field4 = c.TakeNumberField();
            *out = f;
            return true;
        default:
            return false;
        }
        c.Skip(1);
    }
    *out = f;
    return true;
}

bool ParseCommonDataFields(char* text, CommonFields* out) {
    if (!text || !*text) return false;
    CommonFields f;
    Cursor c(text);
    while (!c.AtEnd()) {
        switch (c.TakeFieldDigit()) {
        case '1':
            if (!c.TakeTypeDigit(&f.type)) return false;
            if (f.type == 1) return false;  // the caption record carries text, not numbers
            break;
        case '2':
            f.field2 = c.TakeNumberField();
            *out = f;
            return true;
        default:
            return false;
        }
        c.Skip(1);
    }
    *out = f;
    return true;
}

}  // namespace setupaid
