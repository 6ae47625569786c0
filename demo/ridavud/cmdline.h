// The demo viewer's command line: render settings, window size and caption.
#pragma once
#include "scene.h"

namespace ridavud {

#define RIDAVUD_CAPTION_CHARS 80

struct ProgramSettings {
    int width = 512;
    int height = 512;
    wchar_t caption[RIDAVUD_CAPTION_CHARS] = L"ridavud";
};

// Searches the whole line for each switch in table order, so a later switch of the
// table wins; a value is the next word after the switch. The caption is cut to fit.
void ParseCommandLine(const wchar_t* line, SceneSettings* scene, ProgramSettings* program);

}  // namespace ridavud
