#pragma once
#define IDS_GREETING      101   // English and German
#define IDS_ONLY_ENGLISH  102   // English only
#define IDS_SECOND_BLOCK  120   // another string-table block, English and German
#define IDM_GERMAN_ONLY   201   // a menu only in German
#define IDM_TWO_POPUPS    202   // a menu with an item and a popup
