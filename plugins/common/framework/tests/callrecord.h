// What a recording stand-in of the tests was called with, in order, when, and whether on
// the thread that made it.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

class CallRecord {
public:
    CallRecord() : m_thread(::GetCurrentThreadId()) {}

    std::vector<std::string> calls;
    // When each call came (GetTickCount).
    std::vector<DWORD> ticks;
    // Calls that came on another thread than the one that made the recorder.
    int foreignThreadCalls = 0;

    size_t Count(const std::string& call) const
    {
        size_t n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }
    // When the first call equal to `call` came; 0 when none did.
    DWORD TickOf(const std::string& call) const
    {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == call)
                return ticks[i];
        return 0;
    }
    // The calls that start with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                out.push_back(c);
        return out;
    }

protected:
    void Record(const std::string& call)
    {
        if (::GetCurrentThreadId() != m_thread)
            ++foreignThreadCalls;
        calls.push_back(call);
        ticks.push_back(::GetTickCount());
    }

private:
    DWORD m_thread;
};
