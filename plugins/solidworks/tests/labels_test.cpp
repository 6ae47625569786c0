// The button labels the add-in sends the driver as the active document's type changes:
// the current configuration's title as the info line, the names of buttons 1 to 15; and
// the driver's own assignments of buttons going into the records.
#include "hostfixture.h"
#include <stdlib.h>

namespace {

using namespace swtest;

// A text packet the driver got: its item (8 a button name, 13 the info line), its button
// (0 for the info line) and its text.
struct TextPacket {
    int item, button;
    std::wstring text;
};

std::vector<TextPacket> TextPackets(const std::vector<std::string>& inbound) {
    std::vector<TextPacket> packets;
    for (const std::string& l : inbound) {
        const size_t at = l.find(" hex=");
        if (l.compare(0, 8, "copydata") != 0 || at == std::string::npos) continue;
        std::vector<unsigned char> bytes;
        for (size_t i = at + 5; i + 1 < l.size(); i += 2) bytes.push_back((unsigned char)strtoul(l.substr(i, 2).c_str(), nullptr, 16));
        auto u32 = [&](size_t o) { return o + 4 <= bytes.size() ? bytes[o] | bytes[o + 1] << 8 | bytes[o + 2] << 16 | bytes[o + 3] << 24 : 0; };
        TextPacket p = {static_cast<int>(u32(12)), 0, L""};
        if (p.item == 8) p.button = static_cast<int>(u32(16));
        for (size_t o = 20; o + 1 < bytes.size() && (bytes[o] || bytes[o + 1]); o += 2)
            p.text += static_cast<wchar_t>(bytes[o] | bytes[o + 1] << 8);
        packets.push_back(p);
    }
    return packets;
}

class Labels : public Host {
protected:
    // The names of one button sent so far, in order.
    std::vector<std::wstring> Names(int button) {
        std::vector<std::wstring> names;
        for (const TextPacket& p : TextPackets(driver.Inbound()))
            if (p.item == 8 && p.button == button) names.push_back(p.text);
        return names;
    }
    std::string Set(int item, long long l) { return "SyncSetEvent hash=" + Num(kHash) + " item=" + Num(item) + " l=" + Num(l); }
    // Waits until the driver's inbound messages stay the same for a while.
    void Settle() {
        size_t before = driver.Inbound().size();
        for (int quiet = 0, i = 0; quiet < 3 && i < 50; ++i) {
            Pump(100);
            const size_t now = driver.Inbound().size();
            quiet = now == before ? quiet + 1 : 0;
            before = now;
        }
    }
};

TEST_F(Labels, TheActiveDocumentTypeChoosesTitleAndLabels) {
    driver.Set(L"device_type", 5);
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_GT(Start(), 0);
    ASSERT_NO_FATAL_FAILURE(Query());
    fakesw::Document* part = host->OpenDocument(SW_DOC_PART, L"Part1");
    // The part's button 3 is the centre axis tool. Its label must be in before the next
    // document opens: a newer name for a button replaces one still queued.
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks Part 0") == 1 && SentText(L"Sets Center Axis") >= 1; }))
        << DriverLog();
    fakesw::Document* drawing = host->OpenDocument(SW_DOC_DRAWING, L"Draw1");
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks Drawing 0") == 1; })) << DriverLog();
    // The drawing's button 1 is the mapping panel's tool; button 3 has no default in
    // a drawing.
    ASSERT_TRUE(Until([&] { return SentText(L"Show Mapping Panel") >= 1; })) << DriverLog();

    // The drawing's labels follow its title; once they are all in, a second view of the
    // same type sends nothing new.
    Settle();
    const size_t before = driver.Inbound().size();
    host->Activate(drawing, host->AddView(drawing) ? 1 : 0);
    Pump(300);
    EXPECT_EQ(before, driver.Inbound().size()) << DriverLog();

    // Closing the last document: the title of no document type, and empty labels.
    host->CloseDocument(drawing);
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks Part 0") == 2; })) << DriverLog();
    const size_t plain = SentText(L"SolidWorks");
    ASSERT_EQ(L"Show Mapping Panel", Names(1).back());
    host->CloseDocument(part);
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks") == plain + 1; })) << DriverLog();
    // No document type has no records: every label goes empty.
    ASSERT_TRUE(Until([&] { return Names(1).back().empty() && Names(3).back().empty(); })) << DriverLog();
}

TEST_F(Labels, TheDriversAssignmentsOfButtonsOneToFifteenGoIntoTheRecords) {
    driver.Set(L"device_type", 5);
    driver.Set(L"functions", 1);
    driver.Set(L"function.1", L"78,Fit");
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_GT(Start(), 0);
    ASSERT_NO_FATAL_FAILURE(Query());
    fakesw::Document* part = host->OpenDocument(SW_DOC_PART, L"Part1");
    ASSERT_TRUE(Until([&] { return !Names(5).empty() && Names(5).back() == L"Decrease Sensitivity"; })) << DriverLog();

    // The driver's function for button 5: its label goes empty, the driver is not told
    // back what it reported.
    ASSERT_EQ("ok", driver.Command("sync 6 " + Num((1 << 16) | 5)));
    ASSERT_TRUE(Until([&] { return Names(5).back().empty(); })) << DriverLog();
    // Cleared again: the record is empty, so coming back to the part after a drawing
    // sends button 5 an empty label and no function.
    ASSERT_EQ("ok", driver.Command("sync 6 " + Num(5)));
    Settle();
    host->OpenDocument(SW_DOC_DRAWING, L"Draw1");
    ASSERT_TRUE(Until([&] { return Names(5).back() == L"Decrease Sensitivity"; })) << DriverLog();
    host->Activate(part);
    ASSERT_TRUE(Until([&] { return Names(5).back().empty(); })) << DriverLog();
    Settle();
    EXPECT_EQ(0u, InPrefix(Set(6, (1 << 16) | 5))) << DriverLog();

    // A function for button 18 is remembered only: the button still runs its record
    // (decrease the sensitivity: the driver's scale 1 halved) and nothing is sent for it.
    const size_t names = TextPackets(driver.Inbound()).size();
    ASSERT_EQ("ok", driver.Command("sync 6 " + Num((1 << 16) | 18)));
    Settle();
    EXPECT_EQ(names, TextPackets(driver.Inbound()).size()) << DriverLog();
    ASSERT_EQ("ok", driver.Command("press 18"));
    ASSERT_TRUE(Until([&] { return InCount(Set(14, FloatBits(0.5f))) == 1; })) << DriverLog();
}

TEST_F(Labels, TheLastButtonsAssignmentResolvesTheTablesAndSendsTheLabels) {
    // The 21-button model's part has driver code 78 on button 11: it resolves once the
    // driver's function with that code is known, which the tables learn at button 21,
    // and the labels go out then (the part opened before the driver's query sent none).
    driver.Set(L"functions", 1);
    driver.Set(L"function.1", L"78,Fit");
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_GT(Start(), 0);
    host->OpenDocument(SW_DOC_PART, L"Part1");
    ASSERT_NO_FATAL_FAILURE(Query());
    Settle();
    EXPECT_EQ(0u, SentText(L"SolidWorks Part 0")) << DriverLog();
    EXPECT_EQ(0u, InCount(Set(6, (1 << 16) | 11))) << DriverLog();
    ASSERT_EQ("ok", driver.Command("sync 6 " + Num(21)));
    ASSERT_TRUE(Until([&] { return InCount(Set(6, (1 << 16) | 11)) == 1; })) << DriverLog();
    EXPECT_EQ(1u, SentText(L"SolidWorks Part 0")) << DriverLog();
    EXPECT_TRUE(Names(16).empty());   // buttons 16 to 21 are not sent
}

TEST_F(Labels, EditingAnAssemblysComponentFollowsTheComponentsType) {
    driver.Set(L"device_type", 5);
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_GT(Start(), 0);
    ASSERT_NO_FATAL_FAILURE(Query());
    fakesw::Document* assembly = host->OpenDocument(SW_DOC_ASSEMBLY, L"Asm1");
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks Assembly 0") == 1; })) << DriverLog();
    // A part edited in place: the part's title and labels; back in the assembly: its own.
    IDispatch* object = assembly->object.Get();
    host->FireDocument(assembly, SWDOC_EVENT_EDIT_COMPONENT_BEGIN, {object, static_cast<long>(SW_DOC_PART)});
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks Part 0") == 1; })) << DriverLog();
    host->FireDocument(assembly, SWDOC_EVENT_EDIT_COMPONENT_END, {object, static_cast<long>(SW_DOC_PART)});
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks Assembly 0") == 2; })) << DriverLog();
}

TEST_F(Labels, TheNextAndPreviousConfigurationItemsSendThatConfigurationsTitle) {
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_GT(Start(), 0);
    ASSERT_NO_FATAL_FAILURE(Query());
    host->OpenDocument(SW_DOC_PART, L"Part1");
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks Part 0") == 1; })) << DriverLog();
    ASSERT_TRUE(host->ClickMenu(L"&Next configuration"));
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks Part 1") == 1; })) << DriverLog();
    ASSERT_TRUE(host->ClickMenu(L"&Previous configuration"));
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks Part 0") == 2; })) << DriverLog();
}

}  // namespace
