// Resource ids of the Photoshop plug-in.
#pragma once
#define IDR_PROPERTY_LIST 18500   // the property list, and the terminology of the same id
#define IDD_ABOUT 18501
