// What the motion code asks of the add-in's state: whether the view may turn, the
// in-place transform of picked points, and the centroid of the active assembly.
#include "comkit/dispatch.h"
#include "comkit/guard.h"
#include "geometry.h"
#include "hostobjects.h"
#include "processwide.h"
#include "seapp.h"
#include "sehost.h"

int CSEApp::IsRotationAllowed() const {
    // Sketching environments and no environment at all keep the view flat.
    switch (seEnvironment) {
    case 3:    // Profile
    case 13:   // Layout
    case 14:   // LayoutInPart
    case 15:   // ProfileHole
    case 16:   // ProfilePattern
    case 17:   // ProfileRevolved
    case 19:   // DrawingViewEdit
    case 21:   // TwoDModel
        return 0;
    default:
        return seEnvironment >= 1 ? 1 : 0;
    }
}

void CSEApp::ApplyPickTransform(double p[3]) const {
    if (records.Current().InPlace) TransformPoint(records.Current().Placement, p);
}

void CSEApp::RevertPickTransform(double p[3]) const {
    if (records.Current().InPlace) InverseTransformPoint(records.Current().Placement, p);
}

int CSEApp::GetAssemblyCentroid(double out[3]) {
    comkit::ComPtr<IDispatch> document = ObjectOrNull(HostApplication(), sehost::app::kActiveDocument);
    comkit::ComPtr<IDispatch> occurrences = ObjectOrNull(document.Get(), sehost::document::kOccurrences);
    if (!occurrences) return 0;
    double sum[3] = {0, 0, 0};
    int counted = 0;
    // A count or an origin the host does not give ends the sum: no centroid then.
    const HRESULT hr = comkit::Guard([&] {
        const LONG n = comkit::DispOrThrow(occurrences.Get()).GetLong(sehost::collection::kCount);
        for (LONG i = 1; i <= n; ++i) {
            comkit::ComPtr<IDispatch> item = ItemOrNull(occurrences.Get(), i);
            if (!item) continue;
            double p[3] = {0, 0, 0};
            using comkit::Variant;
            comkit::DispOrThrow(item.Get()).Call(sehost::occurrence::kOrigin, {Variant::Ref(&p[0]), Variant::Ref(&p[1]), Variant::Ref(&p[2])});
            Vec3Add(sum, p, sum);
            ++counted;
        }
    });
    if (FAILED(hr) || counted == 0) return 0;
    for (int i = 0; i < 3; ++i) out[i] = sum[i] / counted;
    return 1;
}
