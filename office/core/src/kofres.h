// Resource ids of the office core.
#pragma once
// 1..56: the descriptions of the adapters' functions, in the string table.
#define IDS_HOME_NOT_FOUND 54
