// The parts of the add-in that are not built in yet: the command catalog with its button
// configurations and actions, the button-mapping panel, the property sheet, the motion
// handler with part dragging, and the rotation-centre tools. Their entry points answer
// as for a missing object: no catalog and no panel are made, a motion sample and a tool
// press change nothing.
#include "commands.h"
#include "mapping.h"
#include "swapp.h"

namespace vlnsw {

CCommands* CCommands::Create(CSwtestApp*) { return nullptr; }
CCommands::~CCommands() = default;
void CCommands::OnDeviceType(int) {}
void CCommands::Resolve(bool) {}
void CCommands::Rebuild() {}
void CCommands::SaveAll() {}
void CCommands::LoadAll() {}
void CCommands::SelectConfiguration(int, int) {}
int CCommands::NextConfiguration(int) { return 0; }
int CCommands::PreviousConfiguration(int) { return 0; }
std::wstring CCommands::GetTitle(int) { return std::wstring(); }
void CCommands::SetTitle(int, const std::wstring&) {}
void CCommands::GetButtonAssignment(int, int, std::wstring* name, DWORD* code) {
    name->clear();
    *code = 0;
}
bool CCommands::SetDriverAssignment(int, int, int) { return false; }
int CCommands::ExecuteButton(int, int) { return 0; }
int CCommands::ReleaseButton(int, int) { return 0; }
void CCommands::SetFunctionCount(int) {}
void CCommands::AddDriverFunction(const std::wstring&, int, int) {}

CMapping* CMapping::Create(CSwtestApp*, CCommands*, int, int, UINT) { return nullptr; }
CMapping::~CMapping() = default;
int CMapping::Show(int) { return 0; }
void CMapping::SelectConfigurationNumber(int) {}
void CMapping::ShowButtonTexts(int) {}

int CSwtestApp::HandleMotion(CVlnObj*, MotionSample*) { return 1; }
int CSwtestApp::EndPartDrag(IDispatch*) { return 1; }
int CSwtestApp::SetCenterPoint() { return 1; }
int CSwtestApp::SetCenterAxis() { return 1; }
void CSwtestApp::ShowProperties() {}

}  // namespace vlnsw
