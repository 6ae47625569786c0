// Sends one command to the device simulator of another process and prints the answer.
//   simdevctl PIPE COMMAND...     e.g. simdevctl \\.\pipe\tvsim-1 input 1 01050000000000
// Exit code 0 for an "ok" answer, 1 for an "error" answer, 2 when the pipe cannot be reached.
#include <stdio.h>
#include <string>
#include <windows.h>
#include "simdevice.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: simdevctl PIPE COMMAND...\n");
        return 2;
    }
    std::string command;
    for (int i = 2; i < argc; ++i) {
        char word[1024];
        if (!WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, word, sizeof(word), nullptr, nullptr)) return 2;
        if (i > 2) command += ' ';
        command += word;
    }
    char answer[4096];
    if (!SimDevRemoteCommand(argv[1], command.c_str(), answer, sizeof(answer), 5000)) {
        fprintf(stderr, "simdevctl: the simulator's pipe cannot be reached (%lu)\n", GetLastError());
        return 2;
    }
    printf("%s\n", answer);
    return strncmp(answer, "ok", 2) == 0 ? 0 : 1;
}
