// The toolkit's start and end entries.
#include "entries.h"
#include <stdio.h>
#include <memory>
#include <string>
#include "kvoproe.h"
#include "protoolkit.h"

namespace {

// The plug-in object made by user_initialize; deleted by user_terminate or at exit.
std::unique_ptr<CKvoProE> g_owner;
// The module's reference to itself while the object runs. Closing the link waits for its
// threads, which cannot end under the loader lock that a FreeLibrary without
// user_terminate would hold: the module is then kept loaded instead, and the object ends
// with the process.
HMODULE g_held = NULL;

void CreatePlugin()
{
    if (g_owner)
        return;
    g_owner.reset(new CKvoProE(GetModuleInstance()));
    if (!g_owner->Init()) {
        g_owner.reset();
        return;
    }
    HMODULE self = NULL;
    if (g_held == NULL &&
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&g_owner), &self))
        g_held = self;
}

}  // namespace

int user_initialize(int argc, char* argv[], const char* version, const char* build, wchar_t* errorBuffer)
{
    try {
        ProTraceOpen(argc > 4 && argv != NULL && argv[4] != NULL ? argv[4] : "KvoProE", version, build);
        int hostSize = 0;
        const ProError status = ProWcharSizeVerify(sizeof(wchar_t), &hostSize);
        ProTraceReport("ProWcharSizeVerify", "user_initialize", status);
        if (status == PRO_TK_NO_ERROR && hostSize == (int)sizeof(wchar_t)) {
            CreatePlugin();
            return 0;
        }
        char text[128];
        snprintf(text, sizeof text, "ERROR wchar_t Incorrect size (%d). Should be: %d", (int)sizeof(wchar_t),
                 hostSize);
        wchar_t wide[128] = {};
        ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 128);
        ProTraceReport("ProMessageDisplay", "user_initialize", ProMessageDisplay(L"msg_user.txt", "USER %0s", wide));
        printf("%s\n", text);
        fflush(stdout);
        if (errorBuffer != NULL)
            lstrcpynW(errorBuffer, wide, kProErrorBufferChars);
    } catch (...) {
    }
    return 0;
}

void user_terminate()
{
    try {
        g_owner.reset();
        ProTraceClose();
        printf("user_terminate\n");
        fflush(stdout);
    } catch (...) {
    }
    // (the host still holds the module while it calls here)
    HMODULE held = g_held;
    g_held = NULL;
    if (held != NULL)
        ::FreeLibrary(held);
}
