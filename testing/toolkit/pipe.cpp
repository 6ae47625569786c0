#include "tvtest.h"
#include <string.h>
#include <memory>
#include <new>

namespace tvt {

namespace {

struct PipeServer {
    std::wstring name;
    PipeHandler handler;
};

// Writes the answer and keeps the connection until the client has closed its end, so
// that disconnecting cannot take the answer away before it was read.
void Reply(HANDLE pipe, const std::string& answer) {
    DWORD written = 0;
    if (!WriteFile(pipe, answer.data(), (DWORD)answer.size(), &written, nullptr)) return;
    char rest[256];
    DWORD got = 0;
    while (ReadFile(pipe, rest, sizeof(rest), &got, nullptr) || GetLastError() == ERROR_MORE_DATA) {
    }
}

DWORD WINAPI Serve(void* param) {
    std::unique_ptr<PipeServer> server(static_cast<PipeServer*>(param));
    for (;;) {
        HANDLE pipe = CreateNamedPipeW(server->name.c_str(), PIPE_ACCESS_DUPLEX,
                                       PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                       1, 4096, 4096, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) return 1;
        if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
            char request[4096];
            DWORD got = 0;
            if (ReadFile(pipe, request, sizeof(request) - 1, &got, nullptr)) {
                request[got] = 0;
                std::string answer;
                if (strlen(request) != got) answer = "error request holds a zero byte";
                else answer = server->handler(request);
                Reply(pipe, answer);
            } else if (GetLastError() == ERROR_MORE_DATA) {
                Reply(pipe, "error request too long");
            }
            DisconnectNamedPipe(pipe);
        }
        CloseHandle(pipe);
    }
}

}  // namespace

bool ServeCommandPipe(const std::wstring& name, PipeHandler handler) {
    PipeServer* server = new (std::nothrow) PipeServer{name, std::move(handler)};
    if (!server) return false;
    HANDLE thread = CreateThread(nullptr, 0, Serve, server, 0, nullptr);
    if (!thread) {
        delete server;
        return false;
    }
    CloseHandle(thread);
    return true;
}

bool CallCommandPipe(const std::wstring& name, const std::string& command, std::string* answer, DWORD timeoutMs) {
    // Between two clients the server makes a new pipe instance; until it is there the
    // pipe is missing or busy, so a failed call is retried until the time-out.
    std::string buffer(65536, '\0');
    DWORD start = GetTickCount();
    for (;;) {
        DWORD got = 0;
        if (CallNamedPipeW(name.c_str(), (void*)command.data(), (DWORD)command.size(), &buffer[0],
                           (DWORD)buffer.size(), &got, timeoutMs) ||
            GetLastError() == ERROR_MORE_DATA) {
            if (answer) answer->assign(buffer.data(), got);
            return true;
        }
        DWORD error = GetLastError();
        if (GetTickCount() - start >= timeoutMs) {
            SetLastError(error);
            return false;
        }
        Sleep(10);
    }
}

}  // namespace tvt
