// The motion code against the fake Solid Edge: the add-in connected and started, a host
// main window (a popup at the screen's origin) holding the 3D window of an active
// document at (10, 20), 400 x 300 pixels, whose fake view maps the same size; the
// process-wide motion state cleared; the options that call the host on every sample
// (list scrolling) off. Helpers send samples and read the log and the cameras.
#pragma once
#include <math.h>
#include <string.h>
#include <initializer_list>
#include "addinfixture.h"
#include "processwide.h"
#include "sehost.h"

inline void ClearMotionState() {
    DraftMotionSuspended = false;
    DraftMotionActive = false;
    HeldDrawingViewId = 0;
    ViewDynamicsOpen = false;
    PartMoveToggle = false;
    HeldOccurrenceId = 0;
}

class MotionFixture : public AddInFixture {
protected:
    static constexpr int kLeft = 10, kTop = 20, kWidth = 400, kHeight = 300;

    void SetUp() override { Open(sehost::kPart, L"Part"); }
    ~MotionFixture() override {
        Disconnect();
        if (main) DestroyWindow(main);
        ClearMotionState();
    }

    // The add-in with a document of the type in the environment.
    void Open(LONG type, const wchar_t* environment) {
        ClearMotionState();
        ASSERT_EQ(S_OK, Connect());
        App().started = 1;
        App().options.ScrollTreeViews = 0;
        main = CreateWindowExW(0, L"STATIC", L"Solid Edge", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        view3d = CreateWindowExW(0, L"STATIC", L"view", WS_CHILD | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, main, nullptr,
                                 nullptr, nullptr);
        host.SetMainWindow(main);
        document = host.MakeDocument("A", type);
        window = host.MakeWindow("A", view3d, document.Get());
        View().width = kWidth;
        View().height = kHeight;
        host.SetActiveWindow(window.Get());
        host.SetActiveDocument(document.Get());
        App().seDocumentType = type;
        App().seEnvironment = CSEApp::EnvironmentCode(environment);
        App().records.Add(view3d, type, 0, nullptr);
        App().records.Select(view3d);
        host.Log().Take();
    }

    FakeViewState& View() { return host.View("A"); }
    CDataSE& Record() { return App().records.Current(); }
    void Sample(std::initializer_list<int> axes) {
        int16_t s[6] = {};
        int i = 0;
        for (int v : axes) s[i++] = static_cast<int16_t>(v);
        App().HandleMotion(MotionSample{{s[0], s[1], s[2], s[3], s[4], s[5]}});
    }
    // The log lines of one object ("view.A.", "window.A." ...).
    std::vector<std::string> LinesOf(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : host.Log().Lines())
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }
    const FakeCamera& LastSet() {
        static const FakeCamera none = {};
        return View().sets.empty() ? none : View().sets.back();
    }

    HWND main = nullptr;
    HWND view3d = nullptr;
    comkit::ComPtr<comhost::FakeDispatch> document;
    comkit::ComPtr<comhost::FakeDispatch> window;
};

inline double Distance(const double a[3], const double b[3]) {
    return sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
