// The scene's part of the fake core interface (fakescene.h): viewports, selection,
// transform settings, time and animation, node creation. The fake core (fakemax.cpp)
// derives from it and adds the rest of the host's interface.
#pragma once
#include "fakescene.h"

namespace fakemax {

class SceneCore : public Interface {
public:
    TimeValue GetTime() override { return Scene::Get().time; }
    ViewExp* GetActiveViewport() override;
    void ReleaseViewport(ViewExp*) override {}
    ViewExp* GetViewport(HWND window) override;
    void SetActiveViewport(HWND window) override;
    BOOL IsViewportLayoutLocked() override { return Scene::Get().layoutLocked; }
    void DisableSceneRedraw() override;
    void EnableSceneRedraw() override;
    void SuspendEditing() override;
    void ResumeEditing() override;
    void PushStdCommandMode(int mode) override;
    int GetSelNodeCount() override { return (int)Scene::Get().selection.size(); }
    INode* GetSelNode(int index) override;
    int GetRefCoordSys() override { return Scene::Get().refCoordSys; }
    int GetCoordCenter() override { return Scene::Get().coordCenter; }
    Matrix3 GetTransformAxis(INode* node, int subIndex) override;
    BOOL GetNodeAxisMode() override { return Scene::Get().nodeAxisMode; }
    void SetNodeAxisMode(BOOL on) override;
    void SetTime(TimeValue t, BOOL redraw) override;
    Interval GetAnimRange() override { return Scene::Get().range; }
    int GetTicksPerFrame() override { return Scene::Get().ticksPerFrame; }
    BOOL InAnimateMode() override { return Scene::Get().animating; }
    void SetAnimateButtonState(BOOL on) override;
    Object* CreateInstance(SClass_ID superClass, Class_ID id) override;
    INode* CreateObjectNode(Object* object) override;
    void DeleteNode(INode* node, BOOL redraw) override;
    DWORD GetCreationFlags() override { return Scene::Get().creationFlags; }
    void SetCreationFlags(DWORD flags) override;

    // A numbered view command on the active viewport (the commands of the view types).
    void ViewCommand(int id);
};

// Writes a line to the host's log (fakemax.cpp).
void LogLine(const std::string& line);

}  // namespace fakemax
