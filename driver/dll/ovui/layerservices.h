// The services the layer itself provides to the dispatch (see UiServices): the CAD
// host family's commands and button filter, the device display, help and saving.
#pragma once
#include "uiservices.h"

class COvuiApp;
UiServices* CreateLayerServices(COvuiApp& app);
