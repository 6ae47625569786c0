// The button mapping editor over a plug-in's real mapping set (in a registry sandbox),
// whose assignments go to the process's device at the fake driver, as a plug-in sends
// them.
#include <memory>
#include <string>
#include <vector>
#include "driverfixture.h"
#include "kvoframework/kvodevice.h"
#include "kvoframework/kvodeviceinterface.h"
#include "regdump.h"
#include "testeditor.h"
#include "testmapping.h"
#include "uirecorder.h"

namespace {

const std::string kMapping = "SOFTWARE\\Marovin\\KvoFwTest\\ButtonMapping\\Key A";

class DeviceMapping : public TestMapping {
public:
    int OnAssignmentChanged(int index, const CKvoCommand& command) override
    {
        TestMapping::OnAssignmentChanged(index, command);
        CKvoDeviceInterface::AssignButton(index + 1, command);
        return 1;
    }
};

class EditorAtTheDriver : public DriverFixture {
protected:
    EditorAtTheDriver() : DriverFixture(L"editor") {}
    void TearDown() override
    {
        mapping.reset();
        CKvoDeviceInterface::Close();
    }

    tvt::RegistrySandbox sandbox;
    uirecord::UiRecorder ui;
    std::unique_ptr<DeviceMapping> mapping{new DeviceMapping};
};

TEST_F(EditorAtTheDriver, ADroppedCommandReachesTheDriverByNameAndSaveStoresIt)
{
    driver.Set(L"device_type", 29);
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_TRUE(CKvoDeviceInterface::Open<CKvoDevice>(::GetModuleHandleW(NULL), host.hwnd, NULL));
    ASSERT_TRUE(fwtest::PumpUntil([] { return CKvoDeviceInterface::GetDeviceType() == 29; }, 5000));
    const _Kvo::KCHAR* keys[] = {KT("Key A"), KT("Key B"), NULL};
    const CKvoCommand* tables[] = {NULL};
    ASSERT_TRUE(mapping->Initialize(keys, tables));

    TestEditor editor;
    ASSERT_TRUE(editor.Create(host.hwnd, mapping.get()));
    EXPECT_EQ(15, editor.Fields());
    EXPECT_EQ("Fit", editor.Text(IDC_KVO_LABEL_FIRST + 14));
    ASSERT_TRUE(editor.Choose(IDC_KVO_COMMANDS, "Label 5"));
    const size_t before = driver.Inbound().size();
    editor.DragOnto(IDC_KVO_FIELD_FIRST + 2);
    EXPECT_EQ("Label 5", editor.Text(IDC_KVO_FIELD_FIRST + 2));

    // button 3 of the device: the command's name, and no driver function
    HWND client = CKvoDeviceInterface::GetDevice<CKvoDevice>()->GetClientWindow();
    const std::string name = fwtest::TextPacket(client, 8, 3, "Label 5");
    ASSERT_TRUE(fwtest::PumpUntil([&] { return tvt::HasLine(InboundFrom(before), name); }, 5000));
    EXPECT_TRUE(fwtest::PumpUntil([&] { return tvt::HasLine(InboundFrom(before), fwtest::Set(6, fwtest::Pack(0, 3))); },
                                  5000));
    EXPECT_TRUE(tvt::HasLine(fwtest::RegDump(kMapping), "Assignment2Temp=Label 5|0|0|0|cmd.5"));
    EXPECT_TRUE(editor.Enabled(IDC_KVO_SAVE));

    ::SendMessageW(editor.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_KVO_SAVE, BN_CLICKED), (LPARAM)editor.Item(IDC_KVO_SAVE));
    const std::vector<std::string> saved = fwtest::RegDump(kMapping);
    EXPECT_TRUE(tvt::HasLine(saved, "Assignment2=Label 5|0|0|0|cmd.5"));
    for (const std::string& line : saved)
        EXPECT_EQ(std::string::npos, line.find("Temp=")) << line;
    EXPECT_FALSE(editor.Enabled(IDC_KVO_SAVE));
    EXPECT_FALSE(editor.Enabled(IDC_KVO_RESET));
}

}  // namespace
