// A driver-link owner that records every report of the link.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "vlnowner.h"

// Every report of the link as one line: "type 29 0", "press 3", "release 3", "count 3",
// "function 1 57 Fit", "assign 21 5", "motion 1 2 3 4 5 6".
class RecordingOwner : public CVlnOwner {
public:
    void OnDeviceType(int type, int extra) override { Add("type " + std::to_string(type) + " " + std::to_string(extra)); }
    void OnButtonPress(int button) override { Add("press " + std::to_string(button)); }
    void OnButtonRelease(int button) override { Add("release " + std::to_string(button)); }
    void OnFunctionCount(int count) override { Add("count " + std::to_string(count)); }
    void OnFunctionEntry(const wchar_t* name, int index, int identifier) override {
        std::string text;
        // Narrowed character by character, which keeps ASCII names such as "Fit" intact but not
        // other text.
        for (const wchar_t* c = name; *c; ++c) text += static_cast<char>(*c);
        Add("function " + std::to_string(index) + " " + std::to_string(identifier) + " " + text);
    }
    void OnDriverButtonAssignment(int button, int function) override {
        Add("assign " + std::to_string(button) + " " + std::to_string(function));
    }
    void HandleMotion(const MotionSample& s) override {
        std::string line = "motion";
        for (int16_t v : s.axes) line += " " + std::to_string(v);
        Add(line);
        if (onMotion) {
            // The callback is taken out and cleared before it runs. It may therefore cause another
            // motion report without being called again, or set a new onMotion that the outer call
            // does not wipe out.
            auto once = std::move(onMotion);
            onMotion = nullptr;
            once(s);
        }
    }
    bool BeepEnabled() const override { return beep; }

    // Hands over the lines so far and leaves the list empty, so the next Take gives only later
    // reports.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    // Compares whole lines, so "press 3" does not match "press 30", and leaves the list as it is.
    bool Has(const std::string& line) const {
        for (const std::string& c : calls)
            if (c == line) return true;
        return false;
    }

    std::vector<std::string> calls;
    // What BeepEnabled answers; a test sets it directly.
    bool beep = false;
    // Runs once, inside the next motion report.
    std::function<void(const MotionSample&)> onMotion;

private:
    void Add(const std::string& line) { calls.push_back(line); }
};

