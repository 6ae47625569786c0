// The test side of the serial device simulator's control connection: one line out, one
// line back, over the loopback port the simulator names in TV_SERIALSIM_CONTROL.
#pragma once
#include <winsock2.h>
#include <string>

// Connect must have returned true before Request is called. The object owns its one socket, which
// the destructor closes, so copying is deleted to keep two objects from closing the same handle.
class SerialSimControl {
public:
    SerialSimControl() = default;
    SerialSimControl(const SerialSimControl&) = delete;
    SerialSimControl& operator=(const SerialSimControl&) = delete;
    ~SerialSimControl() {
        if (sock_ != INVALID_SOCKET) closesocket(sock_);
    }

    bool Connect() {
        WSADATA wsa;
        if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return false;
        wchar_t port[16] = {};
        GetEnvironmentVariableW(L"TV_SERIALSIM_CONTROL", port, 16);
        // An unset variable leaves the zeroed buffer empty, which _wtoi turns into 0, so Connect
        // fails before a socket is created.
        const int number = _wtoi(port);
        if (number <= 0) return false;
        sock_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<u_short>(number));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connect(sock_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }

    // Reading byte by byte leaves whatever follows the newline in the socket for the next call. A
    // closed connection also ends the loop, with the text received so far.
    std::string Request(const std::string& line) {
        const std::string out = line + "\n";
        send(sock_, out.data(), static_cast<int>(out.size()), 0);
        std::string answer;
        char c;
        while (recv(sock_, &c, 1, 0) == 1 && c != '\n') answer += c;
        return answer;
    }

private:
    SOCKET sock_ = INVALID_SOCKET;
};
