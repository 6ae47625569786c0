// The button page of each device family: picture, page template, the caption used in
// messages, the four placement values of the page and where each button's function
// list, number picture and button picture go; built from the families' placement table
// (hvtbuttonpages.h), which the locale library's pictures are drawn from as well.
#pragma once
#include "panel.h"

struct OvDeviceLayout {
    const wchar_t* caption;
    int pictureId;
    int templateId;
    int values[4];
    const OvButtonPlacement* placements;
    int placementCount;
};

// The layout of a device type; null for a type without a button page.
const OvDeviceLayout* OvFindDeviceLayout(int deviceType);
// The function list (combo box) of the button with map index m; 0 when none has one.
int OvButtonComboId(int mapIndex);
