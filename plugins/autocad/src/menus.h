// The application's menu group and toolbar. Main thread only.
#pragma once

namespace acadkvo {

// Start-up: loads the menu group afresh.
bool ReloadMenuGroup();
// Shutdown: unloads it.
bool UnloadMenuGroup();
// velarion_toolbar.
void ToolbarCommand();

}  // namespace acadkvo
