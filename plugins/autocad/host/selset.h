// The host's selection sets: the user selects drawing objects (acedSSGet prompts), the
// application reads the set's entities by index and frees the set.
#pragma once
#include "ads.h"
#include "dbobjects.h"

extern "C" {
// mode, points and filter null: the user selects as for any command. RTNORM with the set,
// RTCAN (or another result) when nothing was selected.
int acedSSGet(const ACHAR* mode, const void* point1, const void* point2, const resbuf* filter, ads_name set);
int acedSSLength(const ads_name set, Adesk::Int32* length);
int acedSSName(const ads_name set, Adesk::Int32 index, ads_name entity);
int acedSSFree(const ads_name set);
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name entity);
}
