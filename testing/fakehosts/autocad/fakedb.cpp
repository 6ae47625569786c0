// The fake AutoCAD's database: the working database, objects opened and closed,
// entities with their transforms, viewports and layers, transactions, selection sets,
// the modeller's bulletins and the host's heap.
#include <stdlib.h>
#include "fakestate.h"

using namespace fakeacad;

namespace fakeacad {

namespace {

std::string Id(INT_PTR id) { return std::to_string((long long)id); }

// The pointer stays owned by the drawing's object table, so callers must not delete it. An unknown
// id gives null.
AcDbObject* Lookup(AcDbObjectId id) {
    auto found = S().drawing.objects.find(id.stub);
    return found == S().drawing.objects.end() ? nullptr : found->second.get();
}

// Only a successful open is counted and changes the mode. With an unknown id, object comes back
// null and the log line ends in "failed". The mode recorded here is what the entity setters check
// later.
Acad::ErrorStatus Open(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode) {
    object = Lookup(id);
    Record("open " + Id(id.stub) + (mode == AcDb::kForWrite ? " write" : " read") + (object ? "" : " failed"));
    if (!object) return Acad::eKeyNotFound;
    OpenState* open = OpenStateOf(object);
    ++open->opens;
    open->mode = mode;
    return Acad::eOk;
}

bool IsEntity(AcDbObject* object) { return dynamic_cast<AcDbEntity*>(object) != nullptr; }

}  // namespace

// Closes are counted apart from opens, so an unmatched close stays visible: one open and two
// closes leave a balance of -1.
Acad::ErrorStatus CloseObject(Tracked& object) {
    ++object.open.closes;
    Record("close " + Id(object.id));
    return Acad::eOk;
}

// Raises the mode of an object already open without counting another open, so one close still
// balances it.
Acad::ErrorStatus UpgradeObject(Tracked& object) {
    object.open.mode = AcDb::kForWrite;
    Record("upgradeOpen " + Id(object.id));
    return Acad::eOk;
}

// The stored extents never change; the accumulated transform is applied on each call. A box
// (0,0,0)-(1,1,1) moved by (10,0,0) answers (10,0,0)-(11,1,1).
Acad::ErrorStatus FakeEntity::getGeomExtents(AcDbExtents& out) const {
    out = AcDbExtents(transform * extents.minPoint(), transform * extents.maxPoint());
    return Acad::eOk;
}

Acad::ErrorStatus FakeEntity::transformBy(const AcGeMatrix3d& m) {
    if (open.mode != AcDb::kForWrite) return Acad::eNotOpenForWrite;
    // The new matrix goes on the left, so it acts after the earlier ones: moving by 5 and then
    // scaling by 2 takes x=1 to 12, where the reverse order would give 7.
    transform = m * transform;
    ++transforms;
    Record("transformBy " + Id(id));
    return Acad::eOk;
}

Adesk::Boolean FakeEntity::draw() {
    ++draws;
    Record("draw " + Id(id));
    return true;
}

// The box is twice as wide as it is high: centre (5,5) with height 4 gives (1,3)-(9,7).
Acad::ErrorStatus FakeViewport::getGeomExtents(AcDbExtents& out) const {
    out = AcDbExtents(AcGePoint3d(centre.x - height, centre.y - height / 2, 0.0),
                      AcGePoint3d(centre.x + height, centre.y + height / 2, 0.0));
    return Acad::eOk;
}

// Unless the viewport is open for write, the call is refused before the height or the log changes.
Acad::ErrorStatus FakeViewport::setViewHeight(double h) {
    if (open.mode != AcDb::kForWrite) return Acad::eNotOpenForWrite;
    height = h;
    Record("viewport.setViewHeight " + Num(h));
    return Acad::eOk;
}

Acad::ErrorStatus FakeViewport::setViewCenter(const AcGePoint2d& c) {
    if (open.mode != AcDb::kForWrite) return Acad::eNotOpenForWrite;
    centre = c;
    Record("viewport.setViewCenter " + Num(c.x) + " " + Num(c.y));
    return Acad::eOk;
}

Acad::ErrorStatus FakeViewport::updateDisplay() const {
    ++displays;
    Record("viewport.updateDisplay");
    return Acad::eOk;
}

void FakeLayer::setIsLocked(bool l) {
    locked = l;
    Record("layer.setIsLocked " + std::to_string(l));
}

AcGePoint3d FakeDatabase::ucsorg() const { return PointVar(L"UCSORG"); }
AcGeVector3d FakeDatabase::ucsxdir() const { return PointVar(L"UCSXDIR").asVector(); }
AcGeVector3d FakeDatabase::ucsydir() const { return PointVar(L"UCSYDIR").asVector(); }

AcDbDatabase* Services::workingDatabase() const {
    Drawing& d = S().drawing;
    return d.hasDatabase ? &d.database : nullptr;
}

// Nested starts share one static object, so the level lives only in depth and callers must not
// delete the result.
AcTransaction* TransactionManager::startTransaction() {
    ++depth;
    Record("startTransaction");
    static class : public AcTransaction {
    } transaction;
    return &transaction;
}

// The line is logged before the depth test, so an end without a start still shows in the log,
// while depth stays at 0.
Acad::ErrorStatus TransactionManager::endTransaction() {
    Record("endTransaction");
    if (depth == 0) return Acad::eInvalidInput;
    --depth;
    return Acad::eOk;
}

// Needs a started transaction. Unlike Open it counts no open, so no close is expected. Success
// must be read from the status, since object is filled in before the depth is tested.
Acad::ErrorStatus TransactionManager::getObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode) {
    object = Lookup(id);
    Record("getObject " + Id(id.stub) + (mode == AcDb::kForWrite ? " write" : " read") + (object ? "" : " failed"));
    if (!object || depth == 0) return Acad::eKeyNotFound;
    OpenStateOf(object)->mode = mode;
    return Acad::eOk;
}

}  // namespace fakeacad

extern "C" {

AcDbHostApplicationServices* acdbHostApplicationServices() {
    static Services services;
    return &services;
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool) {
    return Open(object, id, mode);
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode, bool) {
    entity = nullptr;
    AcDbObject* object = Lookup(id);
    // Tested before Open so that an object of another kind is neither counted nor logged as
    // opened. A missing id passes through, and Open logs its failure.
    if (object && !IsEntity(object)) return Acad::eNotThatKindOfClass;
    const Acad::ErrorStatus status = Open(object, id, mode);
    entity = dynamic_cast<AcDbEntity*>(object);
    return status;
}

bool acdbAcisGetDeleteBulletins() { return S().drawing.deleteBulletins; }

void acdbAcisSetDeleteBulletins(bool on) {
    S().drawing.deleteBulletins = on;
    Record("acisSetDeleteBulletins " + std::to_string(on));
}

void acdbAcisDeleteModelerBulletins() { Record("acisDeleteModelerBulletins"); }

int acedSSGet(const ACHAR*, const void*, const void*, const resbuf*, ads_name set) {
    Drawing& d = S().drawing;
    Record("ssget");
    if (!set || d.selectionResult != RTNORM) return d.selectionResult;
    // The name (1,0) stands for the one scripted selection; the other selection calls accept a set
    // only by this first number.
    set[0] = 1;
    set[1] = 0;
    ++d.openSets;
    return RTNORM;
}

int acedSSLength(const ads_name set, Adesk::Int32* length) {
    if (!set || !length || set[0] != 1) return RTERROR;
    *length = (Adesk::Int32)S().drawing.selection.size();
    return RTNORM;
}

int acedSSName(const ads_name set, Adesk::Int32 index, ads_name entity) {
    const std::vector<AcDbObjectId>& selection = S().drawing.selection;
    // The negative test must precede the cast to size_t. With three entities, indexes 0 to 2 are
    // accepted.
    if (!set || !entity || set[0] != 1 || index < 0 || (size_t)index >= selection.size()) return RTERROR;
    entity[0] = selection[(size_t)index].stub;
    entity[1] = 0;
    return RTNORM;
}

int acedSSFree(const ads_name set) {
    Record("ssfree");
    if (!set || set[0] != 1) return RTERROR;
    --S().drawing.openSets;
    return RTNORM;
}

// Reverses acedSSName, which puts the id's stub in the first element. It does not check that the
// object exists.
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name entity) {
    id = AcDbObjectId(entity ? entity[0] : 0);
    return entity ? Acad::eOk : Acad::eInvalidInput;
}

// Memory from here must go back through acad_free, so that the same C runtime heap allocates and
// frees it.
void* acad_malloc(size_t bytes) { return malloc(bytes); }

void acad_free(void* memory) { free(memory); }

}  // extern "C"
