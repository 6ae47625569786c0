// The device interface over a link that a plug-in supplies (here a recording one, no
// driver): the device opens on it, the interface's requests reach it, its reports reach
// the controller, and the device of another link is not mistaken for it.
#include <string>
#include <vector>
#include "fwtest.h"
#include "kvoframework/kvodevice.h"
#include "kvoframework/kvodeviceinterface.h"
#include "kvoframework/kvodevicelink.h"
#include "testcontroller.h"

using _Kvo::CString;
using fwtest::Narrow;

namespace {

// A link that records the requests it gets; Connect succeeds as the test says.
class RecordingLink : public CKvoDeviceLink {
public:
    // Static because the interface makes the link itself inside Open: a test has to choose the
    // outcome beforehand and still read the log and the counts after the link is gone.
    static std::vector<std::string> log;
    static bool connects;
    static int made, destroyed;

    RecordingLink() : m_nSuspended(0) { ++made; }
    ~RecordingLink() override { ++destroyed; }

    // The handles are logged as plain integers and otherwise left alone, so made-up values will
    // do. The type is set even when the result is false; type 29 is what gives the device its 15
    // reported buttons.
    BOOL Connect(HINSTANCE, HWND owner, HWND hostWindow) override
    {
        Log("Connect " + std::to_string((INT_PTR)owner) + " " + std::to_string((INT_PTR)hostWindow));
        m_info.SetType(29);
        return connects;
    }
    BOOL Disconnect() override { return Log("Disconnect"); }
    // Stays TRUE after Disconnect and after a failed Connect, so this answer says nothing about
    // the link's history.
    BOOL IsConnected() const override { return TRUE; }
    BOOL IsSuspended() const override { return m_nSuspended > 0; }
    BOOL SetButtonFunction(int button, int function) override
    {
        return Log("SetButtonFunction " + std::to_string(button) + " " + std::to_string(function));
    }
    BOOL SetButtonName(int button, const CString& name) override
    {
        return Log("SetButtonName " + std::to_string(button) + " " + Narrow(name));
    }
    BOOL SetDominant(bool on) override { return Log("SetDominant " + std::to_string(on)); }
    BOOL SetRotations(bool on) override { return Log("SetRotations " + std::to_string(on)); }
    BOOL SetTranslations(bool on) override { return Log("SetTranslations " + std::to_string(on)); }
    BOOL SendInfoLine(int duration, const CString& text) override
    {
        return Log("SendInfoLine " + std::to_string(duration) + " " + Narrow(text));
    }
    // Logged in tenths, cut to an integer, to keep float formatting out of the expected text: 2.5
    // becomes 25.
    BOOL SetSensitivity(float scale) override { return Log("SetSensitivity " + std::to_string((int)(scale * 10))); }
    const CKvoDeviceInfo& GetDeviceInfo() const override { return m_info; }
    // Carries no override, unlike the other requests. A positive function id ends here: id 7 for
    // button 3 logs "SetButtonAbsolute 3 7".
    BOOL SetButtonAbsolute(int button, int value)
    {
        return Log("SetButtonAbsolute " + std::to_string(button) + " " + std::to_string(value));
    }

protected:
    volatile LONG m_nSuspended;

private:
    // push_back returns nothing, so the comma expression yields TRUE and each logged request
    // counts as accepted.
    static BOOL Log(const std::string& line) { return log.push_back(line), TRUE; }
    CKvoDeviceInfo m_info;
};
std::vector<std::string> RecordingLink::log;
bool RecordingLink::connects = true;
int RecordingLink::made = 0;
int RecordingLink::destroyed = 0;

// A type distinct from CKvoDevice, which is what lets the typed GetDevice tell the two apart.
typedef CKvoDeviceT<RecordingLink> RecordingDevice;

// The open device is process-wide and only one can exist, so each test has to leave none behind or
// the next Open would be refused. The counters are reset in SetUp, since the Close in TearDown can
// still log and count.
class DeviceOnPluginLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingLink::log.clear();
        RecordingLink::connects = true;
        RecordingLink::made = RecordingLink::destroyed = 0;
    }
    void TearDown() override { CKvoDeviceInterface::Close(); }
    // Swapping empties the log, so each check sees only the requests made since the previous Take.
    static std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(RecordingLink::log);
        return out;
    }
    static BOOL Open()
    {
        return CKvoDeviceInterface::Open<RecordingDevice>(NULL, (HWND)(INT_PTR)11, (HWND)(INT_PTR)12);
    }
    typedef std::vector<std::string> Lines;
};

TEST_F(DeviceOnPluginLink, TheInterfaceOpensThePluginsDeviceAndReachesItsLink)
{
    RecordingController controller;
    ASSERT_TRUE(Open());
    ASSERT_TRUE(CKvoDeviceInterface::SetController(&controller));
    EXPECT_EQ(Lines{"Connect 11 12"}, Take());
    EXPECT_EQ(CKvoDeviceInterface::GetDevice(), CKvoDeviceInterface::GetDevice<RecordingDevice>());
    EXPECT_EQ(nullptr, CKvoDeviceInterface::GetDevice<CKvoDevice>());   // another link's device
    EXPECT_EQ(29, CKvoDeviceInterface::GetDeviceType());
    EXPECT_EQ(15, CKvoDeviceInterface::GetButtonCount());

    // a second device is neither made nor opened
    EXPECT_FALSE(Open());
    EXPECT_FALSE(CKvoDeviceInterface::Open<CKvoDevice>(NULL, NULL, NULL));
    // Still the link of the first Open: the refused one was turned down before a link was
    // constructed.
    EXPECT_EQ(1, RecordingLink::made);
    EXPECT_EQ(Lines{}, Take());

    // the filters, the sensitivity, the info line and each kind of assignment
    EXPECT_TRUE(CKvoDeviceInterface::SetDominant(true));
    EXPECT_TRUE(CKvoDeviceInterface::SetRotations(false));
    EXPECT_TRUE(CKvoDeviceInterface::SetTranslations(true));
    EXPECT_TRUE(CKvoDeviceInterface::SetSensitivity(2.5f));
    EXPECT_TRUE(CKvoDeviceInterface::SetInfoLine(KT("Part")));
    // The same text again succeeds but sends nothing, hence the single SendInfoLine below.
    EXPECT_TRUE(CKvoDeviceInterface::SetInfoLine(KT("Part")));
    EXPECT_TRUE(CKvoDeviceInterface::AssignButton(3, CKvoFunction(7, CString())));
    EXPECT_TRUE(CKvoDeviceInterface::AssignButton(1, CKvoFunction(0, KT("Extrude"))));
    // The function list is still empty, so id -9 has no position in it and the link gets -1.
    EXPECT_TRUE(CKvoDeviceInterface::AssignButton(2, CKvoFunction(-9, KT("Panel"))));
    // Beyond the buttons of type 29: refused before the link, so it leaves no line in the log.
    EXPECT_FALSE(CKvoDeviceInterface::AssignButton(22, CKvoFunction(7, CString())));
    EXPECT_EQ((Lines{"SetDominant 1", "SetRotations 0", "SetTranslations 1", "SetSensitivity 25",
                     "SendInfoLine -1 Part", "SetButtonAbsolute 3 7", "SetButtonName 1 Extrude",
                     "SetButtonFunction 2 -1"}),
              Take());

    // the link's reports reach the device's lists and the controller
    RecordingDevice* device = CKvoDeviceInterface::GetDevice<RecordingDevice>();
    // From here the test plays the link's part and calls the report methods directly. Positions
    // count from 1: the entry at index 0 is function 1, so the report (4, 1) reaches the
    // controller as button 4 with id -9 and its name.
    device->SetFunctionCount(1);
    device->SetFunction(0, CKvoFunction(-9, KT("Panel")));
    device->OnButtonFunction(4, 1);
    device->OnDominantChanged(true);
    EXPECT_EQ((std::vector<std::string>{"OnButtonFunctionChanged 4 -9 Panel", "OnDominantChanged 1"}),
              controller.calls);
    // The same request as before, but id -9 is now found at index 0, so the link gets 1 instead of
    // -1.
    EXPECT_TRUE(CKvoDeviceInterface::AssignButton(2, CKvoFunction(-9, KT("Panel"))));
    EXPECT_EQ(Lines{"SetButtonFunction 2 1"}, Take());

    EXPECT_TRUE(CKvoDeviceInterface::Close());   // shut down, then destroyed (which shuts down again)
    EXPECT_EQ((Lines{"Disconnect", "Disconnect"}), Take());
    EXPECT_EQ(nullptr, CKvoDeviceInterface::GetDevice());
    EXPECT_EQ(1, RecordingLink::destroyed);
}

TEST_F(DeviceOnPluginLink, ADeviceThatDoesNotConnectIsNotKept)
{
    RecordingLink::connects = false;
    EXPECT_FALSE(Open());
    EXPECT_EQ(nullptr, CKvoDeviceInterface::GetDevice());
    EXPECT_EQ(1, RecordingLink::made);
    // Checked before TearDown runs: Open itself destroys the device whose connection failed.
    EXPECT_EQ(1, RecordingLink::destroyed);
    // A failed connection is shut down the same way as an open device, with one Disconnect before
    // the destruction and one during it.
    EXPECT_EQ((Lines{"Connect 11 12", "Disconnect", "Disconnect"}), Take());
}

}  // namespace
