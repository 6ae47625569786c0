// Finding sections and keys in configuration text, parsing values into token lists,
// the section cache, the single-key reader and the delimited-list splitter. Every scan
// stops at the terminator after the text.
#include "tltext.h"
#include "tlalloc.h"
#include <windows.h>
#include <string.h>

namespace {
// One remembered section: the name as TlFindSection was asked for it and the first character after
// its header line. Positions point into the loaded buffer and are not owned, so the cache has to
// be cleared before that buffer is released.
struct CacheEntry {
    wchar_t name[32];
    const wchar_t* text;   // the text the position belongs to
    wchar_t* position;
};
bool g_cacheOn = true;
CacheEntry* g_cache = nullptr;
int g_cacheCount = 0;
int g_cacheCapacity = 0;
const wchar_t* g_cacheText = nullptr;   // text of the current read, set by TlCacheFile

wchar_t* SkipSpace(wchar_t* p) { while (*p && TlIsSpace(*p)) ++p; return p; }
wchar_t* SkipLine(wchar_t* p) {
    while (*p && *p != L'\n') ++p;
    return *p ? p + 1 : p;
}
// White space without the line feed, so a skip that uses it cannot leave the current line.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == L'\r'; }

// End of a token run with trailing white space removed (an escaped character stays).
const wchar_t* TrimEnd(const wchar_t* start, const wchar_t* end) {
    while (end > start && TlIsSpace(end[-1])) {
        int slashes = 0;
        for (const wchar_t* q = end - 2; q >= start && *q == L'\\'; --q) ++slashes;
        if (slashes & 1) break;
        --end;
    }
    return end;
}
}

void TlEnableCache(void) { g_cacheOn = true; }
void TlDisableCache(void) { g_cacheOn = false; }
int TlCacheCount(void) { return g_cacheCount; }

void TlCacheClear(void) {
    TlRelease(g_cache);
    g_cache = nullptr;
    g_cacheCount = g_cacheCapacity = 0;
    // TlFindSection compares addresses, and a later buffer could be given the same one, so this is
    // reset along with the entries.
    g_cacheText = nullptr;
}

wchar_t* TlCacheLookup(const wchar_t* name) {
    if (!g_cacheOn || !name) return nullptr;
    for (int i = 0; i < g_cacheCount; ++i)
        if (wcscmp(g_cache[i].name, name) == 0) return g_cache[i].position;
    return nullptr;
}

void TlCacheAdd(const wchar_t* name, wchar_t* position) {
    // The name field holds 31 characters and a terminator; a longer name is not cached and its
    // section is found by scanning each time.
    if (!g_cacheOn || !name || wcslen(name) >= 32) return;
    if (g_cacheCount == g_cacheCapacity) {
        // The cache only spares rescans: when it cannot grow, lookups scan the text.
        int capacity = g_cacheCapacity ? g_cacheCapacity * 2 : 16;
        CacheEntry* grown = static_cast<CacheEntry*>(TlAlloc(sizeof(CacheEntry) * capacity));
        if (!grown) return;
        if (g_cacheCount) memcpy(grown, g_cache, sizeof(CacheEntry) * g_cacheCount);
        TlRelease(g_cache);
        g_cache = grown;
        g_cacheCapacity = capacity;
    }
    CacheEntry& e = g_cache[g_cacheCount++];
    wcscpy(e.name, name);
    e.text = g_cacheText;
    e.position = position;
}

// Returns 1 with position at the line after the header that lists name, or 0 with position
// untouched. The scan turns the names between the brackets to upper case in the caller's text, so
// text must be writable and name must be given in upper case to match.
int TlFindSection(const wchar_t* name, wchar_t** position, wchar_t* text) {
    if (!text) return 0;
    // Without a name the search starts at the top of the text; as TlFindKey stops at the first
    // header, this reaches the keys that stand before any section.
    if (!name || !*name) { *position = text; return 1; }
    // Cached positions belong to the text of the current read only.
    if (g_cacheOn && g_cacheText == text) {
        if (wchar_t* cached = TlCacheLookup(name)) { *position = cached; return 1; }
    }
    size_t nameLength = wcslen(name);
    wchar_t* p = text;
    while (*p) {
        p = SkipSpace(p);
        if (!*p) break;
        if (*p != L'[') { p = SkipLine(p); continue; }
        // A header is "[" names "]" on one line.
        wchar_t* close = p + 1;
        while (*close && *close != L']' && *close != L'\n') ++close;
        if (*close != L']') { p = SkipLine(p); continue; }
        CharUpperBuffW(p + 1, (DWORD)(close - p - 1));
        wchar_t* q = p + 1;
        bool found = false;
        // One header may name several sections: "[ORB4X, ORB5]" is tried as ORB4X and then, after
        // the comma, as ORB5, so both names lead to the same body.
        while (q < close) {
            while (q < close && IsBlank(*q)) ++q;
            if (wcsncmp(q, name, nameLength) == 0 && q + nameLength <= close) {
                wchar_t next = q[nameLength];
                // The name has to end here: a search for ORB5 must not accept a header entry
                // ORB5X.
                if (next == L']' || next == L',' || TlIsSpace(next)) { found = true; break; }
            }
            while (q < close && *q != L',') ++q;
            if (q < close) ++q;
        }
        if (found) {
            wchar_t* body = SkipLine(close);
            if (g_cacheOn && g_cacheText == text) TlCacheAdd(name, body);
            *position = body;
            return 1;
        }
        p = SkipLine(close);
    }
    return 0;
}

// Looks for the key and its "=" from position up to the next header and moves position just past
// the "=". On failure position is left alone. The compare is case sensitive and the first match
// wins.
int TlFindKey(const wchar_t* key, wchar_t** position) {
    if (!key || !*key || !position || !*position) return 0;
    size_t keyLength = wcslen(key);
    wchar_t* p = *position;
    for (;;) {
        p = SkipSpace(p);
        if (!*p || *p == L'[') return 0;
        if (*p == L'"' || *p == L';' || *p == L'{') { p = SkipLine(p); continue; }
        if (wcsncmp(p, key, keyLength) == 0) {
            wchar_t* q = p + keyLength;
            // A longer key with the same beginning fails here: for APP_MIN_1 the line
            // "APP_MIN_10=2" has "0" after the match.
            if (*q == L'=' || (*q && TlIsSpace(*q) && *q != L'\n')) {
                while (IsBlank(*q)) ++q;
                if (*q == L'=') { *position = q + 1; return 1; }
            }
        }
        p = SkipLine(p);
    }
}

namespace {

// The tokens of one group from its first character to its "}": counted when group is
// null, cut into group's items otherwise (which has room for all of them). p ends at the
// "}" (or at the end of the text); false when memory ran out.
bool ScanGroupTokens(wchar_t*& p, TlStringList* group, int* count) {
    *count = 0;
    while (*p && *p != L'}') {
        wchar_t* start = p;
        // A backslash takes the next character with it, so "\," and "\}" stay inside the token.
        // One at the very end of the text stands alone, which keeps p from passing the terminator.
        while (*p && *p != L',' && *p != L'}') { if (*p == L'\\' && p[1]) ++p; ++p; }
        const wchar_t* s = start;
        while (s < p && TlIsSpace(*s)) ++s;
        const wchar_t* e = TrimEnd(s, p);
        // Both passes drop empty tokens alike: "a,,b" has two tokens.
        if (e > s) {
            if (group) {
                wchar_t* copy = TlStrDupN(s, (size_t)(e - s));
                if (!copy) return false;
                group->items[group->count++] = copy;
            }
            ++*count;
        }
        if (*p == L',') ++p;
    }
    return true;
}

// One group: its tokens are counted first and their array is allocated once.
bool ParseGroup(wchar_t*& p, TlStringList* group) {
    wchar_t* start = p;
    int count = 0;
    // This pass cannot fail, since it copies nothing. It leaves p at the closing brace, where an
    // empty group has to end; otherwise p goes back to start for the second pass.
    ScanGroupTokens(p, nullptr, &count);
    if (count == 0) return true;
    group->items = static_cast<wchar_t**>(TlAlloc(sizeof(wchar_t*) * (size_t)count));
    if (!group->items) return false;
    p = start;
    return ScanGroupTokens(p, group, &count);
}

}  // namespace

// Returns 0 with position after the value, -1 at the end of the text or for empty braces, and -2
// when memory ran out; position moves only on 0. A plain value becomes one group of one token,
// "{a, b}" one group of two, and "{{a, b}, {c}}" two groups.
int TlParseValue(wchar_t** position, TlTokenList* tokens) {
    tokens->count = 0;
    tokens->groups = nullptr;
    wchar_t* p = SkipSpace(*position);
    if (!*p) return -1;
    if (*p != L'{') {
        // A plain value: the rest of the line, trailing white space removed.
        wchar_t* end = p;
        while (*end && *end != L'\n') ++end;
        tokens->groups = static_cast<TlStringList*>(TlAlloc(sizeof(TlStringList)));
        if (!tokens->groups) return -2;
        tokens->count = 1;
        TlStringList& group = tokens->groups[0];
        group.items = static_cast<wchar_t**>(TlAlloc(sizeof(wchar_t*)));
        if (!group.items || !(group.items[0] = TlStrDupN(p, (size_t)(TrimEnd(p, end) - p)))) {
            TlFreeTokenList(tokens);
            return -2;
        }
        group.count = 1;
        *position = end;
        return 0;
    }
    ++p;
    p = SkipSpace(p);
    if (*p == L'}') return -1;
    int groups = 1;
    bool nested = *p == L'{';
    if (nested) {
        groups = 0;
        wchar_t* q = p;
        // Counts the inner groups ahead so that their array is allocated once. Each group ends at
        // its first unescaped "}", so braces do not nest deeper than this.
        while (*q == L'{') {
            ++groups;
            ++q;
            while (*q && *q != L'}') { if (*q == L'\\' && q[1]) ++q; ++q; }
            if (!*q) break;
            ++q;
            q = SkipSpace(q);
            if (*q == L',') ++q;
            q = SkipSpace(q);
        }
    }
    tokens->groups = static_cast<TlStringList*>(TlAlloc(sizeof(TlStringList) * groups));
    if (!tokens->groups) return -2;
    tokens->count = groups;
    for (int g = 0; g < groups; ++g) {
        while (*p && (TlIsSpace(*p) || *p == L',')) ++p;
        if (nested && *p == L'{') ++p;
        while (*p && (TlIsSpace(*p) || *p == L',')) ++p;
        if (!ParseGroup(p, &tokens->groups[g])) { TlFreeTokenList(tokens); return -2; }
        if (*p == L'}') ++p;
        while (*p && (TlIsSpace(*p) || *p == L',')) ++p;
    }
    *position = p;
    return 0;
}

// Works in place, as the result is never longer than the token. Unquoted tokens become upper case,
// so keywords can be compared with wcscmp; quoted ones lose their quotes and keep their case.
void TlUnquoteTokens(TlTokenList* tokens) {
    if (!tokens || !tokens->groups) return;
    for (int g = 0; g < tokens->count; ++g) {
        TlStringList& group = tokens->groups[g];
        for (int i = 0; i < group.count; ++i) {
            wchar_t* t = group.items[i];
            size_t length = wcslen(t);
            bool quoted = length >= 1 && t[0] == L'"' && t[length - 1] == L'"';
            if (quoted) {
                size_t inner = length >= 2 ? length - 2 : 0;
                memmove(t, t + 1, inner * sizeof(wchar_t));
                t[inner] = 0;
            } else {
                CharUpperBuffW(t, (DWORD)length);
            }
            // "\x" is x; in quoted text "\n" and "\r" stand for line breaks, which
            // a value never holds literally.
            wchar_t* out = t;
            for (wchar_t* in = t; *in; ++in) {
                if (*in == L'\\') {
                    if (!in[1]) break;
                    ++in;
                    // An unquoted token is already in upper case here, so "a\nb" gives "ANB"; in
                    // quotes it gives a and b with a line break between them.
                    if (quoted && *in == L'n') { *out++ = L'\n'; continue; }
                    if (quoted && *in == L'r') { *out++ = L'\r'; continue; }
                }
                *out++ = *in;
            }
            *out = 0;
        }
    }
}

// Returns 1 with the tokens, 0 when the key has no value and -2 when memory ran out. The old
// contents of tokens are freed first, so it must be zeroed or hold an earlier result. On 1 the
// first group has at least one item, which lets callers read groups[0].items[0] without a test.
int TlKeyTokens(const wchar_t* key, const wchar_t* section, wchar_t* text, TlTokenList* tokens) {
    TlFreeTokenList(tokens);
    wchar_t* position = nullptr;
    if (!text || !TlFindSection(section, &position, text)) return 0;
    if (!TlFindKey(key, &position)) return 0;
    int parsed = TlParseValue(&position, tokens);
    if (parsed == -2) return -2;
    if (parsed != 0) { TlFreeTokenList(tokens); return 0; }
    TlUnquoteTokens(tokens);
    if (tokens->count > 0 && tokens->groups[0].count > 0) return 1;
    TlFreeTokenList(tokens);
    return 0;
}

int TlGetKeyTokens(const wchar_t* key, const wchar_t* section, wchar_t* text, TlTokenList* tokens) {
    return TlKeyTokens(key, section, text, tokens) == 1 ? 1 : 0;
}

void TlCacheFile(wchar_t* text) {
    if (!g_cacheOn) return;
    TlCacheClear();
    // Has to be set before the loop, because TlFindSection adds to the cache only for this text. A
    // section that is missing is logged and nothing more.
    g_cacheText = text;
    static const struct { const wchar_t* name; const wchar_t* log; } kMain[] = {
        {L"VERSION", L"TlCacheFile: Error caching TOK_VERSION_SECTION\n"},
        {L"IDENTIFICATION", L"TlCacheFile: Error caching TOK_ID_SECTION\n"},
        {L"CONFIGURATION", L"TlCacheFile: Error caching TOK_CONFIG_SECTION\n"},
        {L"TUNING", L"TlCacheFile: Error caching TOK_TUNING_SECTION\n"},
        {L"ORB4X", L"TlCacheFile: Error caching TOK_ORB4X\n"},
        {L"TACTIMO", L"TlCacheFile: Error caching TOK_TACTIMO\n"},
        {L"ORB5", L"TlCacheFile: Error caching TOK_ORB5\n"},
        {L"HELMORA", L"TlCacheFile: Error caching TOK_HELMORA\n"}};
    for (const auto& s : kMain) {
        wchar_t* position;
        if (!TlFindSection(s.name, &position, text)) TlLog(s.log);
    }
}

// Loads the file for one key. Returns 0 with the tokens, -1 when the key has no value, -2 for a
// version below 5.3, -4 for one above, -5 when memory ran out and -6 without a version; a load
// error is passed on.
int TlGetSingleToken(const wchar_t* key, const wchar_t* section, const wchar_t* path, TlTokenList* tokens) {
    if (!tokens) return -1;
    TlFreeTokenList(tokens);
    wchar_t* buffer;
    wchar_t* text;
    int loaded = TlLoadFile(path, &buffer, &text);
    if (loaded != 0) return loaded;
    // A single read never uses the positions of another text.
    bool cacheWasOn = g_cacheOn;
    g_cacheOn = false;
    int result;
    double version = 0.0;
    TlTokenList v = {};
    int found = TlKeyTokens(L"VERSION", L"VERSION", text, &v);
    if (found == 1) {
        if (v.count == 1 && v.groups[0].count == 1) TlParseReal(v.groups[0].items[0], &version);
    } else if (found == 0) {
        found = TlKeyTokens(L"VERSION", nullptr, text, &v);
        if (found == 1) {
            double any = 0.0;
            if (TlParseReal(v.groups[0].items[0], &any) && any == 4.0) version = 4.0;
        }
    }
    TlFreeTokenList(&v);
    if (found == -2) result = -5;
    else if (found == 0) result = -6;
    else if (version < 5.3) {
        TlLog(L"tl_parse:TlGetSingleToken:  This config file version is no longer supported\n");
        result = -2;
    } else if (version > 5.3) {
        TlLog(L"tl_parse:TlGetSingleToken:  This config file version is not supported by this driver\n");
        result = -4;
    } else {
        int got = TlKeyTokens(key, section, text, tokens);
        result = got == 1 ? 0 : got == -2 ? -5 : -1;
    }
    g_cacheOn = cacheWasOn;
    TlRelease(buffer);
    return result;
}

// Cuts a private copy of text at any of the delimiter characters. Runs of delimiters make no empty
// items, so "a;;b" cut at ";" gives two. count_ is raised only once the item array exists, so a
// failed allocation adds no items.
TlDelimitedList::TlDelimitedList(const wchar_t* text, const wchar_t* delimiters) {
    if (!text || !delimiters || !*text || !*delimiters) return;
    text_ = TlStrDup(text);
    delimiters_ = TlStrDup(delimiters);
    if (!text_ || !delimiters_) return;
    int count = 0;
    for (wchar_t* p = text_; *p;) {
        while (*p && wcschr(delimiters_, *p)) ++p;
        if (!*p) break;
        ++count;
        while (*p && !wcschr(delimiters_, *p)) ++p;
    }
    if (!count) return;
    items_ = static_cast<wchar_t**>(TlAlloc(sizeof(wchar_t*) * count));
    if (!items_) return;
    for (wchar_t* p = text_; *p;) {
        while (*p && wcschr(delimiters_, *p)) *p++ = 0;
        if (!*p) break;
        // Items point into text_, and the zeros written over the delimiters end them; the
        // destructor therefore releases the array but no single item.
        items_[count_++] = p;
        while (*p && !wcschr(delimiters_, *p)) ++p;
    }
}

TlDelimitedList::~TlDelimitedList() {
    TlRelease(items_);
    TlRelease(text_);
    TlRelease(delimiters_);
}

const wchar_t* TlDelimitedList::Item(int n) const {
    return n >= 0 && n < count_ ? items_[n] : nullptr;
}
