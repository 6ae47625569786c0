// Resource ids of the button-mapping panel (mapping.rc): its two templates, the
// configuration menu, the rename dialog, the device pictures and the tree's icons.
#pragma once

#define IDD_MAPPING 161          // buttons 1 to 19, every device type but 29
#define IDD_MAPPING_CONFIG 162   // buttons 1 to 21 and the configurations, device type 29
#define IDD_RENAME 27826
#define IDM_CONFIGURATION 27825

#define IDC_DEFAULT 1003
#define IDC_CONFIG_COMBO 1039
#define IDC_COMMAND_TREE 1040
#define IDC_DEVICE_PICTURE 1062
#define IDC_FIELD_BASE 1015      // the field of button n (1 to 21) is IDC_FIELD_BASE + n
#define IDC_LABEL_BASE 1066      // its label IDC_LABEL_BASE + n
#define IDC_NEW 1095
#define IDC_DELETE 1096
#define IDC_RENAME_EDIT 1098

#define ID_CONFIG_RENAME 30788
#define ID_CONFIG_DELETE 30789
#define ID_CONFIG_NEW 30790
#define ID_CONFIG_NEXT 30791
#define ID_CONFIG_PREVIOUS 30792

// Device pictures by family (pure yellow is painted in the face colour).
#define IDB_DEVICE_OTHER 27782
#define IDB_DEVICE_NINE 27814
#define IDB_DEVICE_FOUR 27815
#define IDB_DEVICE_TWELVE 27817
#define IDB_DEVICE_EIGHT 27818
#define IDB_DEVICE_LETTERS 27820
#define IDB_DEVICE_LETTERS_ALT 27821
#define IDB_DEVICE_CONFIG 27823

// The tree's images: a command and a group.
#define IDI_TREE_COMMAND 27784
#define IDI_TREE_GROUP 27785
