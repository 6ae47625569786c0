/*
 * Turns switches found anywhere in a command line into writes to the scene and program settings.
 * Each switch is found by substring search, not by splitting the line into words, so the order
 * typed has no effect. A field whose switch is absent keeps the value the caller put there.
 */
#include "cmdline.h"
#include <stdlib.h>
#include <wchar.h>

namespace ridavud {

namespace {

// The word that follows the first blank after the switch, or false.
bool ValueAfter(const wchar_t* at, wchar_t* word, size_t chars) {
    // The search starts at the switch itself and skips the rest of its word: for "-fov 45 -cull"
    // it stops at the blank, moves on to the 4 and copies two characters.
    const wchar_t* p = wcschr(at, L' ');
    if (!p) return false;
    while (*p == L' ' || *p == L'\t') ++p;
    size_t n = 0;
    while (p[n] && p[n] != L' ' && p[n] != L'\t') ++n;
    if (n == 0) return false;
    // A longer word is cut to leave room for the terminator, so a limit of 64 keeps 63 characters.
    if (n >= chars) n = chars - 1;
    wmemcpy(word, p, n);
    word[n] = 0;
    return true;
}

}  // namespace

void ParseCommandLine(const wchar_t* line, SceneSettings* s, ProgramSettings* prog) {
    if (!line) return;
    struct Flag {
        const wchar_t* name;
        int* target;
        int value;
    } const flags1[] = {
        {L"-wireframe", &s->polygonMode, 1}, {L"-shaded", &s->polygonMode, 0}, {L"-cull", &s->culling, 1},
        {L"-nocull", &s->culling, 0},        {L"-lit", &s->lighting, 1},       {L"-unlit", &s->lighting, 0},
        {L"-smooth", &s->shading, 1},        {L"-flat", &s->shading, 0},
    };
    // The leading dash keeps -cull from matching inside -nocull.
    for (const Flag& f : flags1)
        if (wcsstr(line, f.name)) *f.target = f.value;
    wchar_t word[512];
    if (const wchar_t* at = wcsstr(line, L"-name")) {
        if (ValueAfter(at, word, 512)) {
            wcsncpy(prog->caption, word, RIDAVUD_CAPTION_CHARS - 1);
            prog->caption[RIDAVUD_CAPTION_CHARS - 1] = 0;
        }
    }
    const Flag flags2[] = {
        {L"-less", &s->depthMode, 0},         {L"-lequal", &s->depthMode, 1},      {L"-gequal", &s->depthMode, 2},
        {L"-greater", &s->depthMode, 3},      {L"-fastantia", &s->antialiasing, 1}, {L"-niceantia", &s->antialiasing, 2},
        {L"-noantia", &s->antialiasing, 0},
    };
    for (const Flag& f : flags2)
        if (wcsstr(line, f.name)) *f.target = f.value;
    if (const wchar_t* at = wcsstr(line, L"-width"))
        if (ValueAfter(at, word, 64)) prog->width = (int)wcstol(word, nullptr, 10);
    if (const wchar_t* at = wcsstr(line, L"-height"))
        if (ValueAfter(at, word, 64)) prog->height = (int)wcstol(word, nullptr, 10);
    // Runs after -width and -height and so overrides both.
    if (wcsstr(line, L"-3dfx")) prog->width = 640, prog->height = 480;
    struct Value {
        const wchar_t* name;
        float* target;
    } const values[] = {{L"-fov", &s->fieldOfView}, {L"-znear", &s->zNear}, {L"-zfar", &s->zFar}};
    for (const Value& v : values)
        if (const wchar_t* at = wcsstr(line, v.name))
            if (ValueAfter(at, word, 64)) *v.target = (float)wcstod(word, nullptr);
}

}  // namespace ridavud
