// Reading the host's text files: opened for reading while others may read and write
// them, and read whole into memory.
#pragma once
#include <string>
#include "kvolib/kvostring.h"

// An existing file opened for reading (shared read and write); INVALID_HANDLE_VALUE
// when it cannot be opened.
HANDLE OpenTextFile(const _Kvo::CString& path);
// The whole file from its start. FALSE when its size is 4 GB or more or the reading
// fails; the text then is empty.
BOOL ReadWholeFile(HANDLE file, std::string& text);
// An environment variable of the process ("" when it is not set).
_Kvo::CString EnvironmentText(const _Kvo::KCHAR* name);

// The tokens of a text between separator characters, one after the other, as the C
// library's strtok hands them out: each token ends at the next separator, which is
// passed over; the next search may use other separators.
template <class Char>
class TextTokens {
public:
    typedef std::basic_string<Char> Text;
    explicit TextTokens(const Text& text) : m_text(text), m_at(0) {}
    // The next token of at least one character; false at the end of the text.
    bool Next(const Char* separators, Text& token)
    {
        const size_t begin = m_text.find_first_not_of(separators, m_at);
        if (begin == Text::npos) {
            m_at = m_text.size();
            return false;
        }
        const size_t end = m_text.find_first_of(separators, begin);
        token = m_text.substr(begin, end == Text::npos ? Text::npos : end - begin);
        m_at = end == Text::npos ? m_text.size() : end + 1;
        return true;
    }

private:
    const Text& m_text;
    size_t m_at;
};
