#include "swhost.h"
#include <algorithm>
#include "comkit/safearray.h"

namespace swhost {

const wchar_t kModuleName[] = L"vlnsw20u";

namespace {

// A number or boolean result converted to the type asked for.
HRESULT Converted(comkit::Variant& value, VARTYPE vt) {
    if (value.Type() == vt) return S_OK;
    return value.ChangeType(vt);
}

}  // namespace

HRESULT CallLong(IDispatch* object, DISPID id, comkit::Args args, long* value) {
    comkit::Variant result;
    HRESULT hr = comkit::Invoke(object, id, DISPATCH_METHOD, args, &result);
    if (SUCCEEDED(hr)) hr = Converted(result, VT_I4);
    if (SUCCEEDED(hr)) *value = V_I4(&result.Raw());
    return hr;
}

HRESULT CallBool(IDispatch* object, DISPID id, comkit::Args args, bool* value) {
    comkit::Variant result;
    HRESULT hr = comkit::Invoke(object, id, DISPATCH_METHOD, args, &result);
    if (SUCCEEDED(hr)) hr = Converted(result, VT_BOOL);
    if (SUCCEEDED(hr)) *value = V_BOOL(&result.Raw()) != VARIANT_FALSE;
    return hr;
}

HRESULT CallString(IDispatch* object, DISPID id, comkit::Args args, std::wstring* value) {
    comkit::Variant result;
    HRESULT hr = comkit::Invoke(object, id, DISPATCH_METHOD, args, &result);
    if (SUCCEEDED(hr)) hr = result.ToString(value);
    return hr;
}

HRESULT CallObject(IDispatch* object, DISPID id, comkit::Args args, ComPtr<IDispatch>* value) {
    comkit::Variant result;
    HRESULT hr = comkit::Invoke(object, id, DISPATCH_METHOD, args, &result);
    if (FAILED(hr)) return hr;
    if (result.Type() == VT_EMPTY || result.Type() == VT_NULL) {
        value->Reset();
        return S_OK;
    }
    if (result.Type() == VT_UNKNOWN) {
        IUnknown* unknown = V_UNKNOWN(&result.Raw());
        if (!unknown) {
            value->Reset();
            return S_OK;
        }
        return unknown->QueryInterface(IID_IDispatch, value->OutVoid());
    }
    return result.ToDispatch(value);
}

HRESULT CallVoid(IDispatch* object, DISPID id, comkit::Args args) {
    return comkit::Invoke(object, id, DISPATCH_METHOD, args, nullptr);
}

HRESULT CallDoubles(IDispatch* object, DISPID id, comkit::Args args, std::vector<double>* values, size_t min) {
    comkit::Variant result;
    HRESULT hr = comkit::Invoke(object, id, DISPATCH_METHOD, args, &result);
    if (FAILED(hr)) return hr;
    std::vector<double> out;
    if (result.Type() != VT_EMPTY && result.Type() != VT_NULL) {
        if (result.Type() != (VT_ARRAY | VT_R8) || !V_ARRAY(&result.Raw())) return DISP_E_TYPEMISMATCH;
        comkit::SafeArray array = comkit::SafeArray::Adopt(V_ARRAY(&result.Raw()));
        hr = array.ToDoubles(&out);
        array.Detach();   // the result still owns it
        if (FAILED(hr)) return hr;
    }
    if (out.size() < min && !out.empty()) return DISP_E_TYPEMISMATCH;
    *values = std::move(out);
    return S_OK;
}

HRESULT CallObjects(IDispatch* object, DISPID id, comkit::Args args, std::vector<ComPtr<IDispatch>>* objects) {
    comkit::Variant result;
    HRESULT hr = comkit::Invoke(object, id, DISPATCH_METHOD, args, &result);
    if (FAILED(hr)) return hr;
    std::vector<ComPtr<IDispatch>> out;
    if (result.Type() != VT_EMPTY && result.Type() != VT_NULL) {
        if (result.Type() != (VT_ARRAY | VT_DISPATCH) || !V_ARRAY(&result.Raw())) return DISP_E_TYPEMISMATCH;
        comkit::SafeArray array = comkit::SafeArray::Adopt(V_ARRAY(&result.Raw()));
        const LONG lower = array.Lower(), count = array.Count();
        for (LONG i = 0; i < count && SUCCEEDED(hr); ++i) {
            ComPtr<IDispatch> item;
            hr = array.Get(lower + i, &item);
            if (SUCCEEDED(hr)) out.push_back(item);
        }
        array.Detach();
        if (FAILED(hr)) return hr;
    }
    *objects = std::move(out);
    return S_OK;
}

comkit::Variant Doubles(const double* values, size_t count) {
    comkit::SafeArray array = comkit::SafeArray::FromDoubles(values, static_cast<ULONG>(count));
    return comkit::Variant::ArrayCopy(array.Get());
}

ComPtr<IDispatch> As(IDispatch* object, REFIID iid) {
    ComPtr<IDispatch> out;
    if (object && FAILED(object->QueryInterface(iid, out.OutVoid()))) out.Reset();
    return out;
}

namespace {

// Exactly n values of a call (at least n from the host) into out.
HRESULT ReadFixed(IDispatch* object, DISPID id, comkit::Args args, double* out, size_t n) {
    std::vector<double> values;
    HRESULT hr = CallDoubles(object, id, args, &values, n);
    if (SUCCEEDED(hr) && values.size() < n) hr = DISP_E_TYPEMISMATCH;
    if (SUCCEEDED(hr)) std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), out);
    return hr;
}

}  // namespace

HRESULT CallPoint(IDispatch* object, DISPID id, double p[3]) { return ReadFixed(object, id, {}, p, 3); }

HRESULT SketchTransform(IDispatch* sketch, double rotation[9], double translation[3]) {
    double all[12];
    HRESULT hr = ReadFixed(sketch, SWSKETCH_TRANSFORM, {}, all, 12);
    if (FAILED(hr)) return hr;
    std::copy(all, all + 9, rotation);
    std::copy(all + 9, all + 12, translation);
    return S_OK;
}

HRESULT Doc::PartBox(long options, std::vector<double>* box, long* status) {
    LONG s = 0;
    HRESULT hr = CallDoubles(p_, SWDOC_PART_BOX, {options, comkit::Variant::Ref(&s)}, box, 6);
    if (SUCCEEDED(hr)) *status = s;
    return hr;
}

HRESULT View::Scale(double* scale) {
    comkit::Variant result;
    HRESULT hr = comkit::Invoke(p_, SWVIEW_GET_SCALE, DISPATCH_METHOD, {}, &result);
    if (SUCCEEDED(hr)) hr = Converted(result, VT_R8);
    if (SUCCEEDED(hr)) *scale = V_R8(&result.Raw());
    return hr;
}

HRESULT View::Orientation(double m[16]) { return ReadFixed(p_, SWVIEW_GET_ORIENTATION, {}, m, 16); }
HRESULT View::Translation(double t[3]) { return ReadFixed(p_, SWVIEW_GET_TRANSLATION, {}, t, 3); }
HRESULT View::ScreenTransform(double st[16]) { return ReadFixed(p_, SWVIEW_SCREEN_TRANSFORM, {}, st, 13); }

HRESULT Selection::Read3(DISPID id, long index, double p[3]) { return ReadFixed(p_, id, {index}, p, 3); }

HRESULT Component::Transform(double x[16]) { return ReadFixed(p_, SWCOMP_TRANSFORM, {}, x, 16); }

HRESULT Component::Box(double box[6], bool* has) {
    std::vector<double> values;
    HRESULT hr = CallDoubles(p_, SWCOMP_BOX, {}, &values, 6);
    if (FAILED(hr)) return hr;
    *has = values.size() >= 6;
    if (*has) std::copy(values.begin(), values.begin() + 6, box);
    return S_OK;
}

HRESULT Dragger::SetCollisionSet(const std::vector<ComPtr<IDispatch>>& components, bool on, bool stop) {
    comkit::SafeArray array = comkit::SafeArray::Vector(VT_DISPATCH, static_cast<ULONG>(components.size()));
    for (size_t i = 0; i < components.size(); ++i) array.Put(static_cast<LONG>(i), components[i].Get());
    return CallVoid(p_, SWDRAG_COLLISION_SET,
                    {static_cast<long>(components.size()), comkit::Variant::ArrayCopy(array.Get()), on, stop});
}

HRESULT DrawingView::Position3(double p[3]) { return ReadFixed(p_, SWDVIEW_GET_XYZ, {}, p, 3); }
HRESULT DrawingView::Position2(double p[2]) { return ReadFixed(p_, SWDVIEW_GET_XY, {}, p, 2); }

HRESULT App::AddToolbar(const std::wstring& title, HBITMAP small, HBITMAP large, long position, long docTypes,
                        long* toolbarId) {
    return CallLong(p_, SWAPP_ADD_TOOLBAR,
                    {kModuleName, title, static_cast<long>(HandleToLong(small)), static_cast<long>(HandleToLong(large)),
                     position, docTypes},
                    toolbarId);
}

HRESULT View::Window(HWND* window) {
    long value = 0;
    HRESULT hr = CallLong(p_, SWVIEW_WINDOW, {}, &value);
    if (SUCCEEDED(hr)) *window = static_cast<HWND>(LongToHandle(value));
    return hr;
}

HRESULT ReadActiveView(IDispatch* app, ActiveViewInfo* info) {
    *info = ActiveViewInfo();
    HRESULT hr = App(app).ActiveDoc(&info->doc);
    if (FAILED(hr) || !info->doc) return hr;
    hr = Doc(info->doc.Get()).Type(&info->type);
    if (FAILED(hr)) return hr;
    hr = Doc(info->doc.Get()).ActiveView(&info->view);
    if (FAILED(hr) || !info->view) return hr;
    return View(info->view.Get()).Window(&info->window);
}

}  // namespace swhost
