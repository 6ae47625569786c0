// The test build's window on the scales the plug-in gave its device: the base scale and
// the two factors applied to motion, which no motion is needed to read.
#include <windows.h>
#include "kvoframework/kvodevice.h"
#include "kvoframework/kvodeviceinterface.h"

namespace {
// The device's own fields, named from a class of its family.
struct Scales : CKvoDevice {
    static constexpr double CKvoDevice::*base = &Scales::m_dOverallScale;
    static constexpr double CKvoDevice::*translation = &Scales::m_dTranslationScale;
    static constexpr double CKvoDevice::*rotation = &Scales::m_dRotationScale;
};
}  // namespace

// Nonzero with the three values while a device is open.
extern "C" int KvoStdDeviceScales(double* base, double* translation, double* rotation)
{
    const CKvoDevice* device = CKvoDeviceInterface::GetDevice<CKvoDevice>();
    if (device == NULL || base == NULL || translation == NULL || rotation == NULL)
        return 0;
    *base = device->*Scales::base;
    *translation = device->*Scales::translation;
    *rotation = device->*Scales::rotation;
    return 1;
}
