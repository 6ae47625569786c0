// What the driver link reports to its owner (the main add-in object; a recording owner
// in tests), on the host's user-interface thread, and the one setting it reads.
#pragma once
#include <stdint.h>

// Six axis values as the driver hands them out: Tx, Ty, Tz, Rx, Ry, Rz.
struct MotionSample {
    int16_t axes[6];
    bool IsZero() const {
        for (int16_t v : axes)
            if (v) return false;
        return true;
    }
};

class CVlnOwner {
public:
    virtual ~CVlnOwner() = default;
    // The device type and its extra value ("CommandEvent" 27705).
    virtual void OnDeviceType(int type, int extra) = 0;
    virtual void OnButtonPress(int button) = 0;
    virtual void OnButtonRelease(int button) = 0;
    // The number of driver functions; their entries follow one by one (index from 1).
    virtual void OnFunctionCount(int count) = 0;
    virtual void OnFunctionEntry(const wchar_t* name, int index, int identifier) = 0;
    // The function the driver has for a button (1 to 21).
    virtual void OnDriverButtonAssignment(int button, int function) = 0;
    // One motion sample; an all-zero sample ends a motion.
    virtual void HandleMotion(const MotionSample& sample) = 0;
    // Whether the user wants the device's beeps.
    virtual bool BeepEnabled() const = 0;
};
