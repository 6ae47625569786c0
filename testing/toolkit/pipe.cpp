#include "tvtest.h"
#include <stdio.h>
#include <string.h>
#include <deque>
#include <memory>
#include <new>
#include <utility>

namespace tvt {

namespace {

// A call carries a tag unique to it ("\x1e" TAG "\x1e" COMMAND). When a call's answer is
// lost after the command was sent, the caller sends it again under the same tag and the
// server answers from what it remembers instead of running the command twice.
const char kTagMark = '\x1e';
const size_t kRemembered = 32;

struct PipeServer {
    std::wstring name;
    PipeHandler handler;
    std::deque<std::pair<std::string, std::string>> recent;  // tag, answer; newest last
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

std::string Answer(PipeServer* server, const std::string& request) {
    if (request.empty() || request[0] != kTagMark) return server->handler(request);
    size_t end = request.find(kTagMark, 1);
    if (end == std::string::npos) return "error request tag not closed";
    std::string tag = request.substr(1, end - 1);
    for (auto& r : server->recent)
        if (r.first == tag) return r.second;
    std::string answer = server->handler(request.substr(end + 1));
    server->recent.emplace_back(tag, answer);
    if (server->recent.size() > kRemembered) server->recent.pop_front();
    return answer;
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
                else answer = Answer(server.get(), request);
                Reply(pipe, answer);
            } else if (GetLastError() == ERROR_MORE_DATA) {
                Reply(pipe, "error request too long");
            }
            DisconnectNamedPipe(pipe);
        }
        CloseHandle(pipe);
    }
}

std::string NewTag() {
    static volatile LONG counter = 0;
    char tag[64];
    snprintf(tag, sizeof(tag), "%lu.%lu.%ld", GetCurrentProcessId(), GetTickCount(), InterlockedIncrement(&counter));
    return tag;
}

}  // namespace

bool ServeCommandPipe(const std::wstring& name, PipeHandler handler) {
    PipeServer* server = new (std::nothrow) PipeServer{name, std::move(handler), {}};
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
    // pipe is missing or busy, so a failed call is retried until the time-out. The tag
    // makes a retry after the command got through safe: it is not run again.
    std::string request = kTagMark + NewTag() + kTagMark + command;
    std::string buffer(65536, '\0');
    DWORD start = GetTickCount();
    for (bool told = false;;) {
        DWORD got = 0;
        if (CallNamedPipeW(name.c_str(), (void*)request.data(), (DWORD)request.size(), &buffer[0],
                           (DWORD)buffer.size(), &got, timeoutMs) ||
            GetLastError() == ERROR_MORE_DATA) {
            if (answer) answer->assign(buffer.data(), got);
            return true;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PIPE_BUSY && error != ERROR_SEM_TIMEOUT && !told) {
            fprintf(stderr, "tvt: call to a command pipe failed (error %lu); trying again\n", error);
            told = true;
        }
        if (GetTickCount() - start >= timeoutMs) {
            SetLastError(error);
            return false;
        }
        Sleep(10);
    }
}

}  // namespace tvt
