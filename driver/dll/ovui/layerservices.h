// The services the layer itself provides to the dispatch (see UiServices): the CAD
// host family's commands and button filter so far; the other calls keep the defaults
// until their parts join the layer.
#pragma once
#include "uiservices.h"

class COvuiApp;
UiServices* CreateLayerServices(COvuiApp& app);
