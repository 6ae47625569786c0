#include "partmove.h"

namespace acadkvo {

void PartMoveCommand() {}

}  // namespace acadkvo
