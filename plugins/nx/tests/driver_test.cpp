// The NX mappings with the process's device open at the fake driver, which announces the
// functions -5 "Fit" and -9 "Panel": the driver's functions in the catalogue, and what an
// applied mapping sends (HKCU of this process is a scratch key).
#include <string>
#include <vector>
#include "driverfixture.h"
#include "kvoframework/kvodevice.h"
#include "kvoframework/kvodeviceinterface.h"
#include "menutree.h"

namespace {

using fwtest::Pack;
using fwtest::Set;
using Lines = std::vector<std::string>;

// Records every assignment the mapping reports: "index id".
class RecordingNX : public CKvoNXButtonMapping {
public:
    int OnAssignmentChanged(int index, const CKvoCommand& command) override
    {
        calls.push_back(std::to_string(index) + " " + std::to_string(command.m_nId));
        return CKvoNXButtonMapping::OnAssignmentChanged(index, command);
    }
    Lines calls;
};

// The button assignments among what the driver received.
Lines Assignments(const Lines& in)
{
    Lines out;
    for (const std::string& line : fwtest::Posted(in))
        if (line.find(" item=6 ") != std::string::npos || line.find(" item=7 ") != std::string::npos)
            out.push_back(line);
    return out;
}

class NXAtTheDriver : public DriverFixture {
protected:
    NXAtTheDriver() : DriverFixture(L"nx") {}
    void TearDown() override { CKvoDeviceInterface::Close(); }

    // The process's device at a driver of this type, its functions known.
    void Open(int type)
    {
        driver.Set(L"device_type", type);
        ASSERT_NO_FATAL_FAILURE(StartDriver());
        ASSERT_TRUE(CKvoDeviceInterface::Open<CKvoDevice>(::GetModuleHandleW(NULL), host.hwnd, NULL));
        ASSERT_TRUE(fwtest::PumpUntil(
            [&] {
                CKvoFunction last;
                return CKvoDeviceInterface::GetDeviceType() == type && CKvoDeviceInterface::GetFunction(1, last) &&
                       last.m_nId == -9;
            },
            5000));
        client = CKvoDeviceInterface::GetDevice<CKvoDevice>()->GetClientWindow();
    }
    // Waits until the driver received this info line after the first `from` messages, and
    // a little longer for what the same change sends after it.
    bool WaitInfoLine(size_t from, const std::string& text)
    {
        const std::string line = fwtest::TextPacket(client, 13, -1, text);
        const bool arrived = fwtest::PumpUntil([&] { return tvt::HasLine(InboundFrom(from), line); }, 5000);
        fwtest::PumpFor(200);
        return arrived;
    }
    // Modeling, with the sketcher in its menu.
    int SelectModeling()
    {
        static MenuTree tree;
        static NXMenuNode* root = MenuTree::Level(
            {tree.Cascade("UG_INSERT", "&Insert", {tree.Button("UG_TOOLBOX_SKETCH", "S&ketch...")})});
        const NXApplicationRecord record = Application("UG_APP_MODELING", "Modeling", root);
        return mapping.SelectApplication(&record);
    }

    tvt::RegistrySandbox sandbox;
    RecordingNX mapping;
    HWND client = NULL;
};

TEST_F(NXAtTheDriver, TheDriversFunctionsAreTheFirstCategory)
{
    ASSERT_NO_FATAL_FAILURE(Open(29));
    ASSERT_EQ(1, SelectModeling());
    _Kvo::CStringList names, texts;
    ASSERT_TRUE(mapping.GetCategories(names, texts));
    EXPECT_EQ((Lines{"Tarnvik", "UG_INSERT"}), nxtest::Strings(names));
    EXPECT_EQ((Lines{"Tarnvik", "Insert"}), nxtest::Strings(texts));

    CKvoCommandList commands;
    ASSERT_TRUE(mapping.GetCommands(commands, KT("TARNVIK")));
    ASSERT_EQ(2, commands.GetCount());
    EXPECT_EQ(-5, commands.GetAt(0).m_nId);
    EXPECT_EQ("Fit", fwtest::Narrow(commands.GetAt(0).m_strName));
    EXPECT_EQ(-9, commands.GetAt(1).m_nId);
    EXPECT_EQ("Panel", fwtest::Narrow(commands.GetAt(1).m_strName));

    _Kvo::CString text;
    EXPECT_TRUE(mapping.GetCommandText(text, CKvoCommand(CKvoFunction(-9, KT("")))));
    EXPECT_EQ("Panel", fwtest::Narrow(text));
    EXPECT_FALSE(mapping.GetCommandText(text, CKvoCommand(CKvoFunction(13, KT("")))));
    EXPECT_EQ("", fwtest::Narrow(text));
    EXPECT_TRUE(mapping.GetCommandText(text, CKvoCommand(KT("ug_toolbox_sketch"), KT(""))));
    EXPECT_EQ("Sketch...", fwtest::Narrow(text));
}

TEST_F(NXAtTheDriver, OnTheDisplayModelAnAppliedMappingFirstPinsButtons20To17)
{
    ASSERT_NO_FATAL_FAILURE(Open(29));
    const size_t before = driver.Inbound().size();
    ASSERT_EQ(1, SelectModeling());
    ASSERT_TRUE(WaitInfoLine(before, "NX Modeling 1"));

    // the mapping's reports: the four pins, then the base's (buttons 21 and 16 of the
    // display model, then buttons 15 to 1)
    ASSERT_LE(6u, mapping.calls.size());
    EXPECT_EQ((Lines{"19 14", "18 15", "17 16", "16 17", "20 0", "15 58"}),
              Lines(mapping.calls.begin(), mapping.calls.begin() + 6));
    // at the driver: absolute function numbers, first
    const Lines posted = Assignments(InboundFrom(before));
    ASSERT_LE(4u, posted.size());
    EXPECT_EQ((Lines{Set(7, Pack(14, 20)), Set(7, Pack(15, 19)), Set(7, Pack(16, 18)), Set(7, Pack(17, 17))}),
              Lines(posted.begin(), posted.begin() + 4));
    // modeling's first table: the sketcher on button 1 under its catalogue name, function 94 on 6
    const Lines packets = fwtest::Packets(InboundFrom(before));
    EXPECT_TRUE(tvt::HasLine(packets, fwtest::TextPacket(client, 8, 1, "Sketch...")));
    EXPECT_TRUE(tvt::HasLine(posted, Set(7, Pack(94, 6))));
    // a default the menu tree lacks keeps its identifier for NX and has no name
    const struct {
        int index;
        const char* command;
        const char* name;
    } loaded[] = {{0, "UG_TOOLBOX_SKETCH", "Sketch..."}, {1, "UG_MODELING_EXTRUDED_FEATURE", ""}, {5, "", ""}};
    for (const auto& l : loaded) {
        CKvoCommand c;
        ASSERT_TRUE(mapping.GetAssignment(l.index, c)) << l.index;
        EXPECT_EQ(l.command, fwtest::Narrow(c.m_strCommand)) << l.index;
        EXPECT_EQ(l.name, fwtest::Narrow(c.m_strName)) << l.index;
    }

    // the next mapping is named too, and a new one after the application's label
    ASSERT_TRUE(mapping.SelectMappingByIndex(1));
    EXPECT_TRUE(WaitInfoLine(before, "NX Modeling 2"));
    _Kvo::CString created;
    ASSERT_TRUE(mapping.NewMapping(created));
    EXPECT_EQ("Modeling 3", fwtest::Narrow(created));
}

TEST_F(NXAtTheDriver, OnAnotherTypeNoButtonIsPinned)
{
    // no device yet: an assignment is dropped
    EXPECT_EQ(0, mapping.CKvoNXButtonMapping::OnAssignmentChanged(0, CKvoCommand(CKvoFunction(7, KT("")))));

    ASSERT_NO_FATAL_FAILURE(Open(25));
    const size_t before = driver.Inbound().size();
    ASSERT_EQ(1, SelectModeling());
    ASSERT_TRUE(WaitInfoLine(before, "NX Modeling 1"));
    for (const char* pin : {"19 14", "18 15", "17 16", "16 17"})
        EXPECT_FALSE(tvt::HasLine(mapping.calls, pin)) << pin;
    EXPECT_FALSE(tvt::HasLine(InboundFrom(before), Set(7, Pack(14, 20))));
}

}  // namespace
