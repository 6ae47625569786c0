#include "smallcommands.h"

namespace acadkvo {

void VersionCommand() {}

void ReadmeCommand() {}

void TwoDViewingCommand() {}

}  // namespace acadkvo
