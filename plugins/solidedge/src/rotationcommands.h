// The rotation point and rotation axis picks: host commands in mouse mode that take the
// element the user clicks in the 3D window and write the rotation point or axis into the
// current window record, with the host's status-bar text saying what was taken.
//
// Lifecycle: CSEApp::OnCommand makes one (reference count 1), gives it CSEApp, creates it
// in mode 2 and starts it (secommand.h); the host then fires the activation (mouse set-up
// and prompt) and mouse events until a handler ends the command or the host terminates
// it. Host user-interface thread only.
//
// A click that locates nothing, a reference to nothing and a face, edge or vertex whose
// located point the mouse does not give all prompt again and ask for a beep; the command
// stays. References are crossed down to the element they refer to, their matrices
// combined innermost first (the point times the innermost matrix, then the next outer).
#pragma once
#include <string>
#include "datase.h"
#include "secommand.h"

// The first of the two points of the axis being picked; kept between the clicks of a
// two-point pick.
extern double AxisFirstPoint[3];

// Commands 0 and 1 of the add-in: a rotation point off the origin goes back to it unless
// an axis is set (command 0), a set axis is removed and the point goes back to the
// origin (command 1); then the pick is made and started. Create's result; a host error
// is raised.
HRESULT PickRotationPoint(CSEApp& app);
HRESULT PickRotationAxis(CSEApp& app);

struct PickedElement;

// What both picks share: the mouse set-up, the prompts and the located point.
class CPickCommand : public CSECommand {
public:
    HRESULT OnActivate() override;
    HRESULT OnMouseEvent(short button, short shift, double x, double y, double z, IDispatch* window, LONG keyPointType,
                         IDispatch* graphic) override;

protected:
    // prompt: the command's prompt without its closing full stops.
    CPickCommand(CSEApp* owner, const wchar_t* prompt, const LONG* locate, size_t locateCount)
        : CSECommand(owner), prompt_(prompt), locate_(locate), locateCount_(locateCount) {}

    // Button 2.
    virtual HRESULT Reset() = 0;
    virtual HRESULT Picked(const PickedElement& pick) = 0;

    // The prompt again with one full stop and a beep request: 1 (the command stays).
    HRESULT Missed();
    // The beep request of a miss or an invalid pick (with a driver link).
    void BeepRequest();
    // The mouse's located point: false when it located none.
    bool Located(double p[3]);
    // The text in the host's status bar (raised on failure).
    void Status(const std::wstring& text);
    // Button 2: ends the command, removes the axis, puts the point back to the origin (of
    // the part edited in place), clears the record's flag and shows the text.
    void ResetToOrigin(int CDataSE::*flag, const wchar_t* text, const wchar_t* inPlaceText);

private:
    std::wstring Prompt(LONG documentType, const wchar_t* end) const;
    const wchar_t* prompt_;
    const LONG* locate_;
    size_t locateCount_;
};

class CRotationPointCommand : public CPickCommand {
public:
    explicit CRotationPointCommand(CSEApp* owner);

protected:
    HRESULT Reset() override;
    HRESULT Picked(const PickedElement& pick) override;

private:
    // The point as the status bar shows it: by the active document's units, or in metres.
    std::wstring PointText(const double p[3]);
};

class CRotationAxisCommand : public CPickCommand {
public:
    explicit CRotationAxisCommand(CSEApp* owner);

protected:
    HRESULT Reset() override;
    HRESULT Picked(const PickedElement& pick) override;

private:
    int firstPoint_ = 0;   // the first of two points has been taken
};
