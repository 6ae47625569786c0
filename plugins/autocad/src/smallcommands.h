// The small commands velarion_version, velarion_readme and velarion_2dviewing. Main
// thread only.
#pragma once

namespace acadkvo {

void VersionCommand();
void ReadmeCommand();
void TwoDViewingCommand();

}  // namespace acadkvo
