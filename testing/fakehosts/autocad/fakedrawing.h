// The fake AutoCAD's drawing: graphics views with their cameras, drawing views, the
// working database, entities, paper-space viewports and layers, selection sets and the
// scripted point answers. Part of the fake's state (fakestate.h); one thread only.
#pragma once
#include <windows.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "acadhost.h"

namespace fakeacad {

// A graphics view whose camera follows the operations as gsview.h documents them.
class FakeGsView : public AcGsView {
public:
    explicit FakeGsView(int viewport) : viewport(viewport) {}
    AcGePoint3d position() const override { return eye; }
    AcGePoint3d target() const override { return at; }
    AcGeVector3d upVector() const override { return up; }
    double fieldWidth() const override { return width; }
    double fieldHeight() const override { return height; }
    bool isPerspective() const override { return perspective; }
    // Rows: right, the up vector made square to the viewing direction, towards the
    // viewer; the camera's position is the eye origin.
    AcGeMatrix3d viewingMatrix() const override;
    void setView(const AcGePoint3d& position, const AcGePoint3d& target, const AcGeVector3d& upVector,
                 double fieldWidth, double fieldHeight, Projection projection) override;
    void dolly(double x, double y, double z) override;
    void orbit(double x, double y) override;
    void roll(double angle) override;
    void zoom(double factor) override;
    void update() override;
    bool beginInteractivity(double frameRate) override;
    void endInteractivity() override;

    int viewport;
    AcGePoint3d eye = AcGePoint3d(0.0, 0.0, 10.0);
    AcGePoint3d at;
    AcGeVector3d up = AcGeVector3d(0.0, 1.0, 0.0);
    double width = 20.0, height = 10.0;
    bool perspective = false;
    bool interactive = false;
    int updates = 0;
};

// What an opened object of the fake counts.
struct OpenState {
    int opens = 0, closes = 0;
    AcDb::OpenMode mode = AcDb::kForRead;
};

// What every object of the fake has: its id and the counts of its opens.
struct Tracked {
    explicit Tracked(INT_PTR id) : id(id) {}
    virtual ~Tracked() {}
    INT_PTR id;
    OpenState open;
};

Acad::ErrorStatus CloseObject(Tracked& object);
Acad::ErrorStatus UpgradeObject(Tracked& object);

// An object of the host's class Base that the fake tracks.
template <class Base>
class FakeObject : public Base, public Tracked {
public:
    explicit FakeObject(INT_PTR id) : Tracked(id) {}
    Acad::ErrorStatus close() override { return CloseObject(*this); }
    Acad::ErrorStatus upgradeOpen() override { return UpgradeObject(*this); }
};

class FakeEntity : public FakeObject<AcDbEntity> {
public:
    FakeEntity(INT_PTR id, const AcDbExtents& extents) : FakeObject(id), extents(extents) {}
    AcDbObjectId layerId() const override { return layer; }
    Acad::ErrorStatus getGeomExtents(AcDbExtents& out) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& transform) override;
    Adesk::Boolean draw() override;

    AcDbExtents extents;          // as created, before any transform
    AcDbObjectId layer;
    AcGeMatrix3d transform;       // every transformBy so far, the last on the left
    int transforms = 0, draws = 0;
};

class FakeViewport : public FakeObject<AcDbViewport> {
public:
    explicit FakeViewport(INT_PTR id) : FakeObject(id) {}
    AcDbObjectId layerId() const override { return layer; }
    Acad::ErrorStatus getGeomExtents(AcDbExtents& out) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d&) override { return Acad::eOk; }
    Adesk::Boolean draw() override { return true; }
    double viewHeight() const override { return height; }
    Acad::ErrorStatus setViewHeight(double h) override;
    AcGePoint2d viewCenter() const override { return centre; }
    Acad::ErrorStatus setViewCenter(const AcGePoint2d& c) override;
    bool isUcsIconVisible() const override { return ucsIcon; }
    bool isPerspectiveOn() const override { return perspective; }
    Acad::ErrorStatus updateDisplay() const override;

    AcDbObjectId layer;
    AcGePoint2d centre = AcGePoint2d(5.0, 5.0);
    double height = 10.0;
    bool ucsIcon = true, perspective = false;
    mutable int displays = 0;
};

class FakeLayer : public FakeObject<AcDbLayerTableRecord> {
public:
    explicit FakeLayer(INT_PTR id) : FakeObject(id) {}
    bool isLocked() const override { return locked; }
    void setIsLocked(bool l) override;
    bool locked = false;
};

class FakeDatabase : public AcDbDatabase {
public:
    AcGePoint3d extmin() const override { return min; }
    AcGePoint3d extmax() const override { return max; }
    // The UCS is the one the system variables UCSORG, UCSXDIR and UCSYDIR name.
    AcGePoint3d ucsorg() const override;
    AcGeVector3d ucsxdir() const override;
    AcGeVector3d ucsydir() const override;
    AcGePoint3d min, max = AcGePoint3d(100.0, 100.0, 100.0);
};

class Services : public AcDbHostApplicationServices {
public:
    AcDbDatabase* workingDatabase() const override;
};

struct PointAnswer {
    int result;
    AcGePoint3d point;
};

struct Drawing {
    std::map<int, std::unique_ptr<FakeGsView>> gsViews;   // by viewport number
    int missingGsViews = 0;          // the next acgsGetGsView calls that answer null
    std::function<void()> onUpdate;  // run inside every update of a graphics view
    std::vector<std::unique_ptr<CView>> views;   // drawing views; the first is the fake's view window
    int currentView = 0;             // -1: none
    bool hasDatabase = true;
    FakeDatabase database;
    std::map<INT_PTR, std::unique_ptr<AcDbObject>> objects;
    INT_PTR nextId = 100;
    std::map<int, AcDbObjectId> viewportIds;   // the viewport entity of each CVPORT
    std::vector<AcDbObjectId> selection;
    int selectionResult = RTCAN;
    int openSets = 0;
    bool deleteBulletins = false;
    std::vector<std::string> faults;  // host calls that raise an access violation once
    bool viewSet = false;
    AcDbViewTableRecord lastView;    // the last view made current with acedSetCurrentView
};

// The open counts of an object of the fake, or null.
inline OpenState* OpenStateOf(AcDbObject* object) {
    Tracked* tracked = dynamic_cast<Tracked*>(object);
    return tracked ? &tracked->open : nullptr;
}
// Raises an access violation when the call is scripted to fault (once).
void MaybeFault(const char* call);
std::string Num(double value);
std::string Point(const AcGePoint3d& p);

}  // namespace fakeacad
