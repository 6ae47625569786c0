// The part of the add-in that is not built in yet: the property sheet. Its entry point
// answers as for a missing sheet.
#include "swapp.h"

namespace vlnsw {

void CSwtestApp::ShowProperties() {}

}  // namespace vlnsw
