// The part-moving command velarion_asmpart. Main thread only.
#pragma once

namespace acadkvo {

void PartMoveCommand();

}  // namespace acadkvo
