// The server with the test build of its USB layer over simulated devices: discovery
// finds the device on USB, the scan opens it, and the reports played into the device
// come out of the server as motion, button and zero events, in order.
#include "siminstall.h"
#include "hvtini.h"
#include <sstream>
#include <vector>

namespace {

// An installation whose OvDev folder holds the test build of HidPort, with the device
// simulator beside the server; the device is plugged when the simulator loads.
struct SimInstall : SimDeviceInstall {
    SimInstall(const std::wstring& name, const wchar_t* devices) : SimDeviceInstall(name, L"srv", devices) {}
};

// The events the UI layer's filter saw: "type axes buttons" per line, in order.
std::vector<std::string> FilterEvents(const std::string& calls) {
    std::vector<std::string> out;
    std::istringstream in(calls);
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find("fakeui: OvUiFilter ");
        if (at == std::string::npos) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line.substr(at + 19));
    }
    return out;
}

size_t FindFrom(const std::vector<std::string>& events, size_t from, const std::string& prefix) {
    for (size_t i = from; i < events.size(); ++i)
        if (events[i].compare(0, prefix.size(), prefix) == 0) return i;
    return std::string::npos;
}

struct ModelCase {
    const char* name;
    const wchar_t* device;   // VID:PID:VER for the simulator
    uint16_t productId;
    bool combined;           // one report carries buttons and all six axes
    int type;
    const char* modelName;
    const char* axes;        // the motion as the layer hands it on
};

TEST_F(ServerTest, SimulatedDevicesOfTwoModelsDeliverTheirEventsInOrder) {
    const ModelCase cases[] = {
        {"Roamett, separate reports", L"046D:C623:0100", 0xC623, false, 25, "Roamett", "100,-200,30,40,-50,60"},
        // The combined-report models count their z axes the other way.
        {"Tactimo Plus, combined reports", L"046D:C603:0150", 0xC603, true, 15, "Tactimo Plus",
         "100,-200,-30,40,-50,-60"},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        tvt::WipeSuiteKeys();
        SimInstall in(L"srv_sim", c.device);
        tvt::Process server;
        ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();

        // Motion, a button press, its release, and the return to rest.
        if (c.combined) {
            ASSERT_TRUE(in.Play(simdev::Combined(c.productId, 0, 100, -200, 30, 40, -50, 60)));
            Sleep(200);
            ASSERT_TRUE(in.Play(simdev::Combined(c.productId, 1, 100, -200, 30, 40, -50, 60)));
            Sleep(200);
            ASSERT_TRUE(in.Play(simdev::Combined(c.productId, 0, 0, 0, 0, 0, 0, 0)));
            // A report whose buttons changed counts as a button report only; the next
            // one with the same buttons brings the axes back to rest.
            Sleep(200);
            ASSERT_TRUE(in.Play(simdev::Combined(c.productId, 0, 0, 0, 0, 0, 0, 0)));
        } else {
            ASSERT_TRUE(in.Play(simdev::Translation(100, -200, 30)));
            ASSERT_TRUE(in.Play(simdev::Rotation(40, -50, 60)));
            Sleep(200);
            ASSERT_TRUE(in.Play(simdev::Buttons(c.productId, 1)));
            Sleep(200);
            ASSERT_TRUE(in.Play(simdev::Buttons(c.productId, 0)));
            ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)));
            ASSERT_TRUE(in.Play(simdev::Rotation(0, 0, 0)));
        }
        bool zeroSeen = WaitForText(in.Dir() + L"\\calls.txt", "OvUiFilter type=4", 10000);
        EXPECT_EQ(0u, in.Run(L"-shutdown -quiet"));
        EXPECT_TRUE(server.Wait(10000));
        ASSERT_TRUE(zeroSeen) << in.Calls();

        std::vector<std::string> events = FilterEvents(in.Calls());
        size_t motion = FindFrom(events, 0, "type=2 axes=");
        ASSERT_NE(std::string::npos, motion) << in.Calls();
        EXPECT_NE(events[motion].find(std::string("axes=") + c.axes + " period=16"), std::string::npos)
            << events[motion];
        size_t press = FindFrom(events, motion, "type=1 ");
        ASSERT_NE(std::string::npos, press) << in.Calls();
        EXPECT_NE(events[press].find("buttons=0x2"), std::string::npos) << events[press];   // button 1
        size_t release = FindFrom(events, press + 1, "type=1 ");
        ASSERT_NE(std::string::npos, release) << in.Calls();
        EXPECT_NE(events[release].find("buttons=0x0"), std::string::npos) << events[release];
        size_t zero = FindFrom(events, release, "type=4 ");
        ASSERT_NE(std::string::npos, zero) << in.Calls();
        EXPECT_NE(events[zero].find("axes=0,0,0,0,0,0"), std::string::npos) << events[zero];

        // Discovery found it on USB and registered it; the scan names it in the log.
        std::string log = in.Log();
        EXPECT_NE(std::string::npos, log.find("       Device Type: " + std::to_string(c.type) + "\r\n")) << log;
        EXPECT_NE(std::string::npos, log.find(std::string("       Device Name: ") + c.modelName + "\r\n")) << log;
        EXPECT_NE(std::string::npos, log.find("       Port Name: USB\r\n")) << log;
        wchar_t port[HVT_COMM_PORT_CHARS] = {}, name[128] = {};
        int32_t type = -1;
        ASSERT_EQ(0u, OvInitGetDevInfoW(1, port, name, 128, &type));
        EXPECT_STREQ(L"USB", port);
        EXPECT_EQ(c.type, type);
    }
}

}  // namespace
