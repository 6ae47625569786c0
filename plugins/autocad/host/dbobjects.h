// The host's drawing database as the application uses it: object ids, objects opened
// for read or write and closed again, entities with their extents and transforms, the
// paper-space viewport and its layer, the view record of a model-space view, the working
// database with its extents and UCS, and transactions.
//
// An object opened with acdbOpenAcDbObject or acdbOpenAcDbEntity is the caller's until
// it calls close(); an object got from a transaction belongs to the transaction, which
// ends with endTransaction (close() on it is allowed and does nothing more). The view
// record (AcDbViewTableRecord) is a plain value of the application's until it hands it
// to acedSetCurrentView (edview.h). All of it on the host's main thread.
#pragma once
#include "acbase.h"
#include "gegeom.h"

namespace AcDb {
enum OpenMode {
    kForRead = 0,
    kForWrite = 1,
    kForNotify = 2,
};
}  // namespace AcDb

// An object of the database, by identity. The null id names nothing.
class AcDbObjectId {
public:
    AcDbObjectId() : stub(0) {}
    explicit AcDbObjectId(INT_PTR s) : stub(s) {}
    bool isNull() const { return stub == 0; }
    bool operator==(const AcDbObjectId& other) const { return stub == other.stub; }
    bool operator!=(const AcDbObjectId& other) const { return stub != other.stub; }
    INT_PTR stub;
};

class AcDbObject : public AcRxObject {
public:
    virtual Acad::ErrorStatus close() = 0;
    // From read to write; eOk when the object is now open for write.
    virtual Acad::ErrorStatus upgradeOpen() = 0;
};

// Two corners of a box in world coordinates.
class AcDbExtents {
public:
    AcDbExtents() {}
    AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max) : min_(min), max_(max) {}
    const AcGePoint3d& minPoint() const { return min_; }
    const AcGePoint3d& maxPoint() const { return max_; }

private:
    AcGePoint3d min_, max_;
};

class AcDbEntity : public AcDbObject {
public:
    virtual AcDbObjectId layerId() const = 0;
    virtual Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const = 0;
    // Needs the entity open for write.
    virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& transform) = 0;
    // Shows the entity as it now is.
    virtual Adesk::Boolean draw() = 0;
};

class AcDbLayerTableRecord : public AcDbObject {
public:
    static AcDbLayerTableRecord* cast(AcRxObject* object) { return dynamic_cast<AcDbLayerTableRecord*>(object); }
    virtual bool isLocked() const = 0;
    virtual void setIsLocked(bool locked) = 0;
};

// A viewport entity of paper space: the window onto model space, with the centre and
// height of the view it shows (in its display coordinates).
class AcDbViewport : public AcDbEntity {
public:
    static AcDbViewport* cast(AcRxObject* object) { return dynamic_cast<AcDbViewport*>(object); }
    virtual double viewHeight() const = 0;
    virtual Acad::ErrorStatus setViewHeight(double height) = 0;
    virtual AcGePoint2d viewCenter() const = 0;
    virtual Acad::ErrorStatus setViewCenter(const AcGePoint2d& centre) = 0;
    virtual bool isUcsIconVisible() const = 0;
    virtual bool isPerspectiveOn() const = 0;
    // Shows the viewport with its new view.
    virtual Acad::ErrorStatus updateDisplay() const = 0;
};

// A view of a drawing: its centre (display coordinates), height and width, direction,
// target, lens, twist and clipping.
class AcDbAbstractViewTableRecord {
public:
    AcGePoint2d centerPoint() const { return centre_; }
    void setCenterPoint(const AcGePoint2d& centre) { centre_ = centre; }
    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    AcGePoint3d target() const { return target_; }
    void setTarget(const AcGePoint3d& target) { target_ = target; }
    AcGeVector3d viewDirection() const { return direction_; }
    void setViewDirection(const AcGeVector3d& direction) { direction_ = direction; }
    double lensLength() const { return lens_; }
    void setLensLength(double length) { lens_ = length; }
    double viewTwist() const { return twist_; }
    void setViewTwist(double angle) { twist_ = angle; }
    double frontClipDistance() const { return front_; }
    void setFrontClipDistance(double distance) { front_ = distance; }
    double backClipDistance() const { return back_; }
    void setBackClipDistance(double distance) { back_ = distance; }

private:
    AcGePoint2d centre_;
    double height_ = 0.0, width_ = 0.0;
    AcGePoint3d target_;
    AcGeVector3d direction_ = AcGeVector3d(0.0, 0.0, 1.0);
    double lens_ = 50.0, twist_ = 0.0, front_ = 0.0, back_ = 0.0;
};

class AcDbViewTableRecord : public AcDbAbstractViewTableRecord {
public:
    bool isPaperspaceView() const { return paper_; }
    void setIsPaperspaceView(bool paper) { paper_ = paper; }

private:
    bool paper_ = false;
};

// The drawing database: its extents and its current UCS (origin and axes, world
// coordinates).
class AcDbDatabase {
public:
    virtual AcGePoint3d extmin() const = 0;
    virtual AcGePoint3d extmax() const = 0;
    virtual AcGePoint3d ucsorg() const = 0;
    virtual AcGeVector3d ucsxdir() const = 0;
    virtual AcGeVector3d ucsydir() const = 0;

protected:
    virtual ~AcDbDatabase() {}
};

class AcDbHostApplicationServices {
public:
    // The database the host works on; null when no drawing is open.
    virtual AcDbDatabase* workingDatabase() const = 0;

protected:
    virtual ~AcDbHostApplicationServices() {}
};

class AcTransaction {
protected:
    virtual ~AcTransaction() {}
};

class AcTransactionManager {
public:
    virtual AcTransaction* startTransaction() = 0;
    virtual Acad::ErrorStatus endTransaction() = 0;
    // The object, opened within the top transaction.
    virtual Acad::ErrorStatus getObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode) = 0;

protected:
    virtual ~AcTransactionManager() {}
};

extern "C" {
// The host's services; null only before the host is up.
AcDbHostApplicationServices* acdbHostApplicationServices();
// eOk with the object open in that mode; otherwise the object pointer is null.
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased);
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode, bool openErased);
// Whether transforming solid models keeps the modeller's notes of deleted parts, and
// dropping those notes.
bool acdbAcisGetDeleteBulletins();
void acdbAcisSetDeleteBulletins(bool on);
void acdbAcisDeleteModelerBulletins();
}

// Opens an object of the class T; eNotThatKindOfClass (the object closed again) when it
// is of another class.
template <class T>
Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
    object = nullptr;
    AcDbObject* opened = nullptr;
    const Acad::ErrorStatus status = acdbOpenAcDbObject(opened, id, mode, openErased);
    if (status != Acad::eOk) return status;
    if (!opened) return Acad::eNullObjectPointer;
    object = T::cast(opened);
    if (object) return Acad::eOk;
    opened->close();
    return Acad::eNotThatKindOfClass;
}
