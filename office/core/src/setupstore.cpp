// A setup in the two stores: its block of the configuration file (ANSI text, lines ended
// by a line feed) and its record of the host section.
#include <stdlib.h>
#include <wchar.h>
#include <string>
#include "kofconfig.h"
#include "kofcore/kofevent.h"

namespace {

// Indexed by m_buttonEvent when a setup is written, so the order has to match the KOF_BUTTON_
// values that ParseButtonEvent returns for these words.
const char* const kButtonEvents[] = {"none", "release", "press", "any"};

// Converts in two calls: the first gives the size with the terminating null, the second fills the
// buffer. The last resize cuts the null off, and a failed conversion ends as an empty string.
std::string Narrow(const wchar_t* text)
{
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, NULL, 0, NULL, NULL);
    std::string out(size > 0 ? size : 1, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], size, NULL, NULL);
    out.resize(strlen(out.c_str()));
    return out;
}

// axis[0], then axis[k] for k = 1..n-1, separated by one space.
std::wstring List(const int values[KOF_AXES], int count)
{
    // The first value is written even for a count of 0, so the list is never empty. Values
    // starting 3, -1, 7 with count 2 give "3 -1".
    std::wstring out = std::to_wstring(values[0]);
    for (int k = 1; k < count && k < KOF_AXES; ++k)
        out += L" " + std::to_wstring(values[k]);
    return out;
}

// Up to six integers separated by white space; the rest stay 0.
void ParseList(const wchar_t* text, int values[KOF_AXES])
{
    for (int k = 0; k < KOF_AXES; ++k)
        values[k] = 0;
    for (int k = 0; k < KOF_AXES; ++k) {
        wchar_t* end = NULL;
        long v = wcstol(text, &end, 10);
        // No number was read: the text is used up or holds something else. "3 -1" gives 3, then
        // -1, then stops here with the others at 0.
        if (end == text)
            break;
        values[k] = (int)v;
        text = end;
    }
}

// Looks for the word anywhere in the text, so blanks around it do not matter; a text with none of
// the three words counts as none.
int ParseButtonEvent(const wchar_t* text)
{
    if (wcsstr(text, L"any"))
        return KOF_BUTTON_ANY;
    if (wcsstr(text, L"press"))
        return KOF_BUTTON_PRESS;
    if (wcsstr(text, L"release"))
        return KOF_BUTTON_RELEASE;
    return KOF_BUTTON_NONE;
}

int Number(const wchar_t* text) { return (int)wcstol(text, NULL, 10); }

}  // namespace

void CKof_FunctionSetup::serialize(FILE* file) const
{
    // The block is built whole and written by one call. A setup that is neither button nor motion
    // gets only the header and its function name.
    std::string block = "[Function]\nFunction=" + Narrow(m_name) + "\n";
    if (m_eventType == KOF_EVENT_BUTTON) {
        // Keeps the index inside kButtonEvents; a value outside 0 to 3 is written as "none".
        int kind = m_buttonEvent >= 0 && m_buttonEvent <= 3 ? m_buttonEvent : 0;
        block += "EventType=button\nButton=" + std::to_string(m_button) + "\nButtonEvent=" + kButtonEvents[kind] + "\n";
    } else if (m_eventType == KOF_EVENT_MOTION) {
        block += "EventType=motion\nNumberOfAxis=" + std::to_string(m_numberOfAxes) + "\n";
        block += "Axis=" + Narrow(List(m_axis, m_numberOfAxes).c_str()) + "\n";
        block += "AxisPolarity=" + Narrow(List(m_polarity, m_numberOfAxes).c_str()) + "\n";
        block += "Threshold=" + std::to_string(m_threshold) + "\n";
    }
    fputs(block.c_str(), file);
}

// Takes the keys in any order until the next "[Function]" line or the end of the file. That header
// is consumed, so the following call starts with the keys of its block; a call that meets a header
// first returns at once with a cleared setup.
void CKof_FunctionSetup::deserialize(FILE* file)
{
    clear();
    char raw[260];
    while (fgets(raw, sizeof raw, file) != NULL) {
        wchar_t line[520];
        int n = MultiByteToWideChar(CP_ACP, 0, raw, -1, line, ARRAYSIZE(line));
        // n counts the terminating null, so n - 1 is its place; a failed conversion gives 0 and
        // leaves an empty line, which matches no key.
        line[n > 0 ? n - 1 : 0] = L'\0';
        size_t length = wcslen(line);
        while (length > 0 && (line[length - 1] == L'\n' || line[length - 1] == L'\r'))
            line[--length] = L'\0';
        // The first key found anywhere in the line decides; "NumberOfAxis=" before
        // "Axis=", which it holds.
        static const wchar_t* const kKeys[] = {L"Function=",  L"EventType=", L"NumberOfAxis=",
                                               L"Axis=",      L"AxisPolarity=", L"Threshold=",
                                               L"Button=",    L"ButtonEvent=",  L"[Function]"};
        int key = -1;
        const wchar_t* value = NULL;
        for (int k = 0; k < (int)ARRAYSIZE(kKeys) && key < 0; ++k) {
            const wchar_t* at = wcsstr(line, kKeys[k]);
            if (at != NULL) {
                key = k;
                value = at + wcslen(kKeys[k]);
            }
        }
        switch (key) {
        case 0: setName(value); break;
        case 1:
            m_eventType = wcsstr(value, L"motion") ? KOF_EVENT_MOTION : wcsstr(value, L"button") ? KOF_EVENT_BUTTON : 0;
            break;
        case 2: m_numberOfAxes = Number(value); break;
        case 3: ParseList(value, m_axis); break;
        case 4: ParseList(value, m_polarity); break;
        case 5: m_threshold = Number(value); break;
        case 6: m_button = Number(value); break;
        case 7: m_buttonEvent = ParseButtonEvent(value); break;
        case 8: return;  // the setup is complete
        default: break;
        }
    }
}

// The values carry no keys: deserialize reads them back by position, so a change of order has to
// be made in both.
void CKof_FunctionSetup::serialize(CQfoConfigFile& section) const
{
    section.setValue(m_name);
    if (m_eventType == KOF_EVENT_MOTION) {
        section.setValue(L"motion");
        section.setValue(std::to_wstring(m_numberOfAxes));
        section.setValue(List(m_axis, m_numberOfAxes));
        section.setValue(List(m_polarity, m_numberOfAxes));
        section.setValue(std::to_wstring(m_threshold));
    } else if (m_eventType == KOF_EVENT_BUTTON) {
        int kind = m_buttonEvent >= 0 && m_buttonEvent <= 3 ? m_buttonEvent : 0;
        section.setValue(L"button");
        section.setValue(std::to_wstring(m_button));
        std::string word = kButtonEvents[kind];
        section.setValue(std::wstring(word.begin(), word.end()));
    }
    section.setValue(L"\n");
}

// Returns false, with the setup cleared, when no name can be read. A record of name, "motion",
// "2", "0 1", "1 -1", "5" gives two axes, 0 and 1, with polarities 1 and -1 and threshold 5.
bool CKof_FunctionSetup::deserialize(CQfoConfigFile& section)
{
    clear();
    std::wstring name, value;
    if (!section.nextValue(name) || name.empty())
        return false;
    setName(name.c_str());
    section.nextValue(value);
    if (value == L"motion") {
        m_eventType = KOF_EVENT_MOTION;
        // Each value is stored only when it was read, so a record that breaks off keeps what
        // clear() left in the remaining fields.
        if (section.nextValue(value))
            m_numberOfAxes = Number(value.c_str());
        if (section.nextValue(value))
            ParseList(value.c_str(), m_axis);
        if (section.nextValue(value))
            ParseList(value.c_str(), m_polarity);
        if (section.nextValue(value))
            m_threshold = Number(value.c_str());
    } else if (value == L"button") {
        m_eventType = KOF_EVENT_BUTTON;
        if (section.nextValue(value))
            m_button = Number(value.c_str());
        if (section.nextValue(value))
            m_buttonEvent = ParseButtonEvent(value.c_str());
    } else {
        m_eventType = KOF_EVENT_NONE;
    }
    return true;
}
