// The layer's own services (see UiServices): each call is handed to the part that
// carries it out -- settings sync, the device display and the CAD host family's
// automation (shell), macros (buttons), help, saving and reloading (catalogue).
// Built by the application object, which owns it until a test replaces it.
#pragma once
#include "uiservices.h"

class COvuiApp;
UiServices* CreateLayerServices(COvuiApp& app);
