// The lines the fake driver writes for what it receives from the link, built the same
// way for the expectations of the tests: "CommandEvent CODE LPARAM", "SyncGetEvent
// hash=H item=I l=L", "SyncSetEvent ...", "copydata from=HWND tag=27711 hex=BYTES".
#pragma once
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "zisynchash.h"

namespace fwtest {

inline std::string Num(long long v) { return std::to_string(v); }
inline std::string Num(HWND h) { return Num((long long)(LONG_PTR)h); }

// The hash the link computes for this program (its executable name is ASCII).
inline uint16_t OwnHash()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, path, MAX_PATH);
    const char* base = strrchr(path, '\\');
    return ZiSyncHash(base ? base + 1 : path, 260);
}

inline std::string Command(int code, long long l) { return "CommandEvent " + Num(code) + " " + Num(l); }
inline std::string Get(int item, long long l, int hash = OwnHash())
{
    return "SyncGetEvent hash=" + Num(hash) + " item=" + Num(item) + " l=" + Num(l);
}
inline std::string Set(int item, long long l, int hash = OwnHash())
{
    return "SyncSetEvent hash=" + Num(hash) + " item=" + Num(item) + " l=" + Num(l);
}
// A sync set's lParam: the value in the high half, the button (or filter) in the low.
inline long long Pack(int high, int low) { return (long long)(LONG)(((uint32_t)high << 16) | ((uint32_t)low & 0xFFFF)); }

// Hex of little-endian 32-bit words.
inline std::string Words(const std::vector<uint32_t>& words)
{
    std::string hex;
    char two[3];
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) {
            snprintf(two, sizeof two, "%02x", (w >> (8 * i)) & 0xFF);
            hex += two;
        }
    return hex;
}

// UTF-16 hex of ASCII text, with its terminator and the packet's two unused bytes.
inline std::string TextHex(const std::string& text)
{
    std::string hex;
    char four[5];
    for (char c : text) {
        snprintf(four, sizeof four, "%02x00", (unsigned char)c);
        hex += four;
    }
    return hex + "0000" "0000";
}

// The packet of a button name (item 8) or an info line (item 13) from the client.
inline std::string TextPacket(HWND client, int item, int field, const std::string& text)
{
    return "copydata from=" + Num(client) + " tag=27711 hex=" +
           Words({(uint32_t)(24 + 2 * text.size()), OwnHash(), 3, (uint32_t)item, (uint32_t)field}) + TextHex(text);
}

// The posted messages, or the sent packets, of a part of the log, each in their order.
// (The driver takes a sent packet before posts still queued for it.)
inline std::vector<std::string> Posted(const std::vector<std::string>& in, bool packets = false)
{
    std::vector<std::string> out;
    for (const std::string& l : in)
        if ((l.compare(0, 9, "copydata ") == 0) == packets)
            out.push_back(l);
    return out;
}
inline std::vector<std::string> Packets(const std::vector<std::string>& in) { return Posted(in, true); }

}  // namespace fwtest
