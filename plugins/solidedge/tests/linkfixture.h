// The driver link's tests against the fake driver (testing/fakedriver): a recording
// owner, the fake with its script, and helpers to read what the fake received.
#pragma once
#include <gtest/gtest.h>
#include <stdio.h>
#include <functional>
#include <string>
#include <vector>
#include "fakedriver.h"
#include "stahost.h"
#include "recordingowner.h"
#include "vlnobj.h"

// What the fake driver received that starts with the prefix.
inline std::vector<std::string> InboundStarting(const FakeDriver& driver, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : driver.Inbound())
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

// The fake's log lines that start with the prefix (its RPC calls: "rpc motion ...").
inline size_t LogCount(const FakeDriver& driver, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& l : driver.Log()) n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
}

// Dispatches this thread's messages until the fake received n lines with the prefix.
inline bool WaitInbound(const FakeDriver& driver, const std::string& prefix, size_t n, DWORD ms = 5000) {
    return comhost::PumpMessages(ms, [&] { return InboundStarting(driver, prefix).size() >= n; });
}

inline std::string Num(LONG_PTR v) { return std::to_string(static_cast<long long>(v)); }
inline std::string Win(HWND h) { return Num(reinterpret_cast<LONG_PTR>(h)); }

// A packet the fake received in WM_COPYDATA, from its hex text.
struct Packet {
    std::vector<uint8_t> bytes;
    uint32_t Word(size_t i) const {
        uint32_t v = 0;
        if (4 * i + 4 <= bytes.size()) memcpy(&v, bytes.data() + 4 * i, 4);
        return v;
    }
    // The UTF-16 text from byte offset 20, up to its terminator.
    std::wstring Text() const {
        std::wstring t;
        for (size_t o = 20; o + 1 < bytes.size(); o += 2) {
            wchar_t c = static_cast<wchar_t>(bytes[o] | (bytes[o + 1] << 8));
            if (!c) break;
            t += c;
        }
        return t;
    }
};

inline std::vector<Packet> CopyDataPackets(const FakeDriver& driver) {
    std::vector<Packet> out;
    for (const std::string& l : InboundStarting(driver, "copydata ")) {
        size_t at = l.find("hex=");
        Packet p;
        for (size_t i = at + 4; i + 1 < l.size(); i += 2) p.bytes.push_back(static_cast<uint8_t>(std::stoul(l.substr(i, 2), nullptr, 16)));
        out.push_back(p);
    }
    return out;
}

// Hex of a packet for the fake's "copydata" command: words, then a text with its
// terminator.
inline std::string PacketHex(const std::vector<uint32_t>& words, const std::wstring& text, bool terminate = true) {
    std::string hex;
    char b[3];
    auto add = [&](uint8_t v) {
        snprintf(b, sizeof b, "%02x", v);
        hex += b;
    };
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) add(static_cast<uint8_t>(w >> (8 * i)));
    for (wchar_t c : text) add(static_cast<uint8_t>(c)), add(static_cast<uint8_t>(c >> 8));
    if (terminate) add(0), add(0);
    return hex;
}
