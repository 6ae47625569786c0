#include "menus.h"

namespace acadkvo {

bool ReloadMenuGroup() { return true; }

bool UnloadMenuGroup() { return true; }

void ToolbarCommand() {}

}  // namespace acadkvo
