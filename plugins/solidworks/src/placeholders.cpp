// The part of the add-in that is not built in yet: the button-mapping panel. Its entry
// points answer as for a missing object: no panel is made.
#include "mapping.h"
#include "swapp.h"

namespace vlnsw {

CMapping* CMapping::Create(CSwtestApp*, CCommands*, int, int, UINT) { return nullptr; }
CMapping::~CMapping() = default;
int CMapping::Show(int) { return 0; }
void CMapping::SelectConfigurationNumber(int) {}
void CMapping::ShowButtonTexts(int) {}

}  // namespace vlnsw
