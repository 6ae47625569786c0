/*
 * Turns the button page table into constant layouts, finds the layout of a device type and works
 * out which combo box belongs to a button. The table is expanded twice: the first pass makes each
 * family's placement array, the second a layout that points to it and takes its size, so the
 * passes cannot be swapped.
 */
#include "devicelayouts.h"
#include "hvtbuttonpages.h"
#include "hvtdata.h"
#include "hvtsrvres.h"

namespace {

enum { L = 0, R = 1 };   // the list right of the number picture, or left of it

#define OV_PLACE(m, n, nx, ny, c, cx, cy, side, dx, dy) {m, n, nx, ny, c, cx, cy, side, dx, dy},
#define OV_PLACEMENTS(family, caption, picture, page, capX, capY, captionX, captionY) \
    const OvButtonPlacement k##family[] = {HVT_PLACEMENTS_##family(OV_PLACE)};
HVT_BUTTON_PAGES(OV_PLACEMENTS)

#define OV_LAYOUT(family, caption, picture, page, capX, capY, captionX, captionY)               \
    const OvDeviceLayout k##family##Layout = {caption, picture, page, {capX, capY, captionX, captionY}, \
                                              k##family, (int)(sizeof(k##family) / sizeof(k##family[0]))};
HVT_BUTTON_PAGES(OV_LAYOUT)

}  // namespace

const OvDeviceLayout* OvFindDeviceLayout(int type) {
    switch (type) {
    case OV_DEVICE_ORB4000: case OV_DEVICE_ORB5: case OV_DEVICE_ORB5A: return &kOrbalonLayout;
    case OV_DEVICE_TACTIMO_CLASSIC: case OV_DEVICE_TACTIMO_CLASSIC_PROMO: return &kTactimoClassicLayout;
    case OV_DEVICE_TACTIMO_PLUS: case OV_DEVICE_TACTIMO_XT: return &kTactimoPlusLayout;
    case OV_DEVICE_DRAFTEL: case OV_DEVICE_SERIAL_DRAFTEL: return &kDraftelLayout;
    case OV_DEVICE_TEST: return &kTestNoDeviceLayout;
    case OV_DEVICE_ROAMETT: return &kRoamettLayout;
    case OV_DEVICE_KESTROW: return &kKestrowLayout;
    case OV_DEVICE_HELMORA: return &kHelmoraLayout;
    default: return nullptr;
    }
}

// Map index 0 is button 1 and gives 1057; button 13 gives 1071, 14 and 15 give 1069 and 1070, and
// 17 to 28 give 1072 to 1083. Button 16 has no list.
int OvButtonComboId(int mapIndex) {
    int b = mapIndex + 1;   // the button's number
    if (b >= 1 && b <= 12) return IDC_BUTTON_COMBO_FIRST + b - 1;   // 1057 .. 1068
    if (b == 13) return 1071;
    if (b == 14 || b == 15) return 1069 + b - 14;
    if (b >= 17 && b <= 28) return 1072 + b - 17;
    return 0;
}
