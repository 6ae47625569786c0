#include "uiprompt.h"

namespace {
class SystemPrompt : public UiPrompt {
public:
    int Message(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) override {
        return MessageBoxW(owner, text, caption, style);
    }
};
SystemPrompt g_system;
UiPrompt* g_prompt = &g_system;
}

UiPrompt& UiCurrentPrompt() { return *g_prompt; }
void UiSetPrompt(UiPrompt* prompt) { g_prompt = prompt ? prompt : &g_system; }
