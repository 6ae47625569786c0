// The add-in in the fake SolidWorks with the fake driver, for the motion handler's tests:
// options written before the start, samples delivered through the driver (its message
// and its RPC answer), and where model points show in the fake view.
#pragma once
#include <math.h>
#include <array>
#include <initializer_list>
#include <utility>
#include "hostfixture.h"

namespace swtest {

typedef std::array<double, 3> Vec;

inline double Translation(int value) { return value * 7.0 / 327680.0; }
inline double Rotation(int value) { return value * 7.0 / 40960.0; }

class SwMotion : public Host {
protected:
    // All 16 options, the defaults but Banner (off here) and the changes.
    void WriteOptions(std::initializer_list<std::pair<const wchar_t*, DWORD>> changes) {
        const std::pair<const wchar_t*, DWORD> defaults[] = {
            {L"AutoRot", 0},      {L"KeepInView", 0},    {L"Beep", 1},         {L"Change", 0},
            {L"ZoomToCursor", 1}, {L"ScaleConstant", 1}, {L"MoveDrawingViewsOnSelect", 1},
            {L"StopPartDetach", 0}, {L"PartMoving", 0},  {L"Banner", 0},       {L"ScrollTreeViews", 1},
            {L"CheckCollision", 0}, {L"MoreAccurate", 0}, {L"StopOnCollision", 1}, {L"HearClashes", 1},
            {L"SmartMates", 0},
        };
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Marovin\\Marovin Add-In for SolidWorks\\Options",
                                                 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
        for (const auto& d : defaults) {
            DWORD value = d.second;
            for (const auto& c : changes)
                if (wcscmp(c.first, d.first) == 0) value = c.second;
            RegSetValueExW(key, d.first, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        }
        RegCloseKey(key);
    }

    // The add-in started with those options, linked to the driver, with a document open.
    // loaded runs between the add-in's load and its start.
    void Begin(std::initializer_list<std::pair<const wchar_t*, DWORD>> options = {}, long type = SW_DOC_PART,
               const std::wstring& name = L"Doc1", const std::function<void()>& loaded = nullptr) {
        ASSERT_NO_FATAL_FAILURE(WriteOptions(options));
        ASSERT_NO_FATAL_FAILURE(StartDriver());
        ASSERT_NO_FATAL_FAILURE(Load());
        if (loaded) loaded();
        ASSERT_GT(host->Init(), 0);
        ASSERT_TRUE(Until([&] { return OutCount("CommandEvent 27705") > 0; })) << DriverLog();
        Pump(100);
        host->OpenDocument(type, name);
        doc = host->Active();
    }

    size_t MotionCalls() {
        size_t n = 0;
        for (const std::string& l : driver.Log()) n += l.compare(0, 10, "rpc motion") == 0;
        return n;
    }

    // One sample as the driver delivers it; returns once the add-in has handled it.
    void Send(int tx, int ty, int tz, int rx, int ry, int rz) {
        const std::string values = Num(tx) + " " + Num(ty) + " " + Num(tz) + " " + Num(rx) + " " + Num(ry) + " " + Num(rz);
        const size_t before = MotionCalls();
        driver.Set(L"rpc_motion", std::wstring(values.begin(), values.end()));
        ASSERT_EQ("ok", driver.Command("motion " + values));
        ASSERT_TRUE(Until([&] { return MotionCalls() > before; })) << DriverLog();
        Pump(20);
    }
    void Rest() { Send(0, 0, 0, 0, 0, 0); }

    fakesw::ViewState& View() { return doc->ActiveView(); }
    HWND ViewWindow() { return doc->ActiveWindow(); }
    Vec Pixel(const Vec& p) {
        Vec out;
        View().Pixel(ViewWindow(), p.data(), out.data());
        return out;
    }
    // The model point under a window pixel (z 0 of the screen).
    Vec ModelAt(double x, double y) {
        double st[16];
        View().ScreenTransform(ViewWindow(), st);
        const double q[3] = {(x - st[9]) / st[12], (y - st[10]) / st[12], -st[11] / st[12]};
        Vec p;
        for (int i = 0; i < 3; ++i) p[i] = st[3 * i] * q[0] + st[3 * i + 1] * q[1] + st[3 * i + 2] * q[2];
        return p;
    }
    static double Distance(const Vec& a, const Vec& b) {
        return sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }
    // The distance in x and y only.
    static double Across(const Vec& a, const Vec& b) { return hypot(a[0] - b[0], a[1] - b[1]); }
    size_t HostLines(const std::string& prefix) {
        size_t n = 0;
        for (const std::string& l : host->Log().Lines()) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    // One selected item of the active document.
    fakesw::Selected& Select(long type, IDispatch* object = nullptr, IDispatch* component = nullptr) {
        fakesw::Selected s;
        s.type = type;
        s.object = object;
        s.component = component;
        doc->model->selection.push_back(s);
        return doc->model->selection.back();
    }

    fakesw::Document* doc = nullptr;
};

}  // namespace swtest
