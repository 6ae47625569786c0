// The application's three reactors: VelCmdReactor and AsdkCommandReactor on AutoCAD's
// editor, AsdkDocReactor on its document manager. Created at start-up, removed at
// shutdown; their notifications come on AutoCAD's main thread.
#pragma once

namespace acadkvo {

void CreateReactors();
// Removes and deletes each reactor that is present; tolerates none.
void RemoveReactors();

}  // namespace acadkvo
