// Motion in a Draft document: the grabbed drawing view moves across the sheet and
// scales, or the sheet window pans and zooms.
#include <stdlib.h>
#include <utility>
#include "comkit/dispatch.h"
#include "comkit/guard.h"
#include "hostobjects.h"
#include "processwide.h"
#include "seapp.h"
#include "sehost.h"

namespace {

const LONG kRefreshCommand = 32876;
const int kDetailEnvironment = 5;
// Change per device unit and sample, for both position and scale: a deflection of 100 adds 0.02.
const double kViewStep = 0.0002;
const double kZoomStep = 0.1;

// The drawing view of the window's sheet with that id; null when any look-up fails.
comkit::ComPtr<IDispatch> DrawingView(IDispatch* window, LONG id) {
    comkit::ComPtr<IDispatch> sheet = ObjectOrNull(window, sehost::window::kSheet);
    comkit::ComPtr<IDispatch> views = ObjectOrNull(sheet.Get(), sehost::sheet::kDrawingViews);
    return views ? ItemOrNull(views.Get(), id) : nullptr;
}

// Whether the window or one of its ancestors is the foreground window.
bool InFront(HWND window) {
    // Climbs from the window itself upwards, because a window inside the host's frame is not the
    // foreground window when the frame is.
    const HWND front = GetForegroundWindow();
    for (HWND w = window; w; w = GetParent(w))
        if (w == front) return true;
    return false;
}

}  // namespace

// Takes one motion sample. An all-zero sample ends the motion, any other moves or scales the
// grabbed view or else pans and zooms the window. The sample is changed in place when the axes are
// swapped, and failures of the DispOrThrow calls leave as exceptions.
void CSEApp::HandleDraftMotion(int16_t s[6]) {
    if (DraftMotionSuspended) return;
    if (options.Change) std::swap(s[1], s[2]);
    IDispatch* application = HostApplication();
    comkit::ComPtr<IDispatch> window = ObjectOrNull(application, sehost::app::kActiveWindow);
    if (!window) return;
    comkit::ComPtr<IDispatch> selection = ObjectOrNull(window.Get(), sehost::window::kSelectSet);
    if (!selection) return;

    if (!s[0] && !s[1] && !s[2] && !s[3] && !s[4] && !s[5]) {
        if (HeldDrawingViewId) {
            // Puts the grabbed view back into the selection. The id is cleared even when the view
            // is no longer found, so the next motion starts without a held view.
            if (comkit::ComPtr<IDispatch> view = DrawingView(window.Get(), HeldDrawingViewId))
                comkit::Disp(selection.Get()).Call(sehost::selectset::kAdd, {comkit::Variant(view.Get())});
            HeldDrawingViewId = 0;
        }
        if (DraftMotionActive) {
            // The motion has ended whatever the refresh check finds.
            DraftMotionActive = false;
            if (options.DraftRefresh) {
                const LONG handle = comkit::DispOrThrow(window.Get()).GetLong(sehost::window::kHandle);
                if (InFront(sehost::WindowFromLong(handle)))
                    comkit::Disp(application).Call(sehost::app::kStartCommand, {comkit::Variant(kRefreshCommand)});
            }
        }
        return;
    }
    DraftMotionActive = true;

    comkit::ComPtr<IDispatch> grabbed;
    if (PartMoveToggle || options.MoveDrawingViewsOnSelect) {
        LONG count = 0;
        if (FAILED(comkit::Disp(selection.Get()).GetLong(sehost::collection::kCount, &count))) count = 0;
        // The first sample finds the view selected and takes it out, which empties the selection.
        // Later samples of the same motion therefore see a count of 0 and find the view again by
        // the id kept here.
        if (count == 1) {
            comkit::ComPtr<IDispatch> item = ItemOrNull(selection.Get(), 1);
            if (HasType(item.Get(), sehost::kTypeDrawingView)) {
                LONG id = 0;
                if (FAILED(comkit::Disp(item.Get()).GetLong(sehost::drawingview::kId, &id))) id = 0;
                HeldDrawingViewId = id;
                // Out of the selection, so that it is not drawn highlighted while it moves.
                comkit::DispOrThrow(selection.Get()).Call(sehost::selectset::kRemove, {comkit::Variant(1)});
                grabbed = item;
            }
        } else if (HeldDrawingViewId) {
            grabbed = DrawingView(window.Get(), HeldDrawingViewId);
        }
    }

    const int tx = s[0], ty = s[1], tz = s[2];
    // In any other environment, or with nothing grabbed, the sample goes to the window below.
    if (seEnvironment == kDetailEnvironment && grabbed) {
        comkit::DispOrThrow view(grabbed.Get());
        // Scaling needs tz to be strictly the largest; on a tie the view moves instead. One sample
        // does one or the other, so a push along tz does not drift the view.
        if (!options.ScaleConstant && abs(tz) > abs(tx) && abs(tz) > abs(ty)) {
            view.Put(sehost::drawingview::kScale, comkit::Variant(view.GetDouble(sehost::drawingview::kScale) + tz * kViewStep));
            return;
        }
        double x = 0, y = 0;
        // Called through the plain wrapper to see the exact result: a failure is thrown as
        // elsewhere, but a success other than S_OK skips the move.
        comkit::Disp origin(grabbed.Get());
        const HRESULT hr = origin.Call(sehost::drawingview::kGetOrigin, {comkit::Variant::Ref(&x), comkit::Variant::Ref(&y)});
        if (FAILED(hr)) throw origin.LastError();
        if (hr == S_OK)
            view.Call(sehost::drawingview::kSetOrigin, {comkit::Variant(x + tx * kViewStep), comkit::Variant(y + ty * kViewStep)});
        return;
    }

    comkit::DispOrThrow win(window.Get());
    const LONG height = win.GetLong(sehost::window::kHeight);
    const LONG width = win.GetLong(sehost::window::kWidth);
    // The casts cut towards zero, so deflections below 10 do nothing. With tz = 100, dz is -10 and
    // the area runs from (10, 10) to (width - 10, height - 10), which zooms in. With tx = 50, dx
    // is -5 and both corners shift left by 5, which pans without changing the size.
    const LONG dz = static_cast<LONG>(-tz * kZoomStep);
    const LONG dx = static_cast<LONG>(-tx * kZoomStep);
    const LONG dy = static_cast<LONG>(ty * kZoomStep);
    using comkit::Variant;
    win.Call(sehost::window::kZoomArea, {Variant(static_cast<long>(dx - dz)), Variant(static_cast<long>(dy - dz)),
                                         Variant(static_cast<long>(width + dx + dz)), Variant(static_cast<long>(height + dy + dz))});
}
