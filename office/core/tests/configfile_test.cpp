// The adapters' configuration: the ".cfg" file in the working directory and the host
// section "AXIS_FUNCTIONS" behind CQfoConfigFile (with a store of the test's own; the
// system's store holds nothing).
#include <gtest/gtest.h>
#include "kofconfig.h"
#include "testadapter.h"
#include "tvtest.h"

namespace {

using namespace koftest;

// Runs in a scratch working directory.
class KofConfigFile : public ::testing::Test {
protected:
    // The configuration file is looked up in the working directory, so each test moves to a
    // scratch one. The old directory is saved before the change, for TearDown to restore.
    void SetUp() override
    {
        GetCurrentDirectoryW(MAX_PATH, previous);
        dir = tvt::ScratchDir(L"kofcfg");
        SetCurrentDirectoryW(dir.c_str());
    }
    void TearDown() override { SetCurrentDirectoryW(previous); }
    void Write(const std::string& text) { tvt::WriteFileBytes(dir + L"\\Worker.cfg", text.data(), text.size()); }
    std::string Read() { return tvt::ReadFileBytes(dir + L"\\Worker.cfg"); }
    std::wstring dir;
    wchar_t previous[MAX_PATH];
};

// All six entries are given, but a setup uses only as many as its axis count says, or the first
// one when the count is 0.
const int kSwapped[6] = {1, 0, 0, 0, 0, 0}, kMixed[6] = {-1, 1, 0, 0, 0, 0};
const int kRz[6] = {5, 0, 0, 0, 0, 0}, kNegative[6] = {-1, 0, 0, 0, 0, 0};

TEST_F(KofConfigFile, TwoMotionSetupsRoundTrip)
{
    Worker* w = new Worker;
    CKof_FunctionSetup table[] = {
        CKof_FunctionSetup(L"Pan", 2, 2, kSwapped, kMixed, 30),
        CKof_FunctionSetup(L"Zoom", 2, 0, kRz, kNegative, 200),
    };
    // The size is passed in bytes, not in elements.
    w->setConfiguration(table, sizeof table);
    w->serialize();
    // Zoom has 0 axes and still gets one Axis and one AxisPolarity value: entry 0 holds the axis
    // and the single direction it reacts to.
    EXPECT_EQ("[Function]\nFunction=Pan\nEventType=motion\nNumberOfAxis=2\nAxis=1 0\nAxisPolarity=-1 1\nThreshold=30\n"
              "[Function]\nFunction=Zoom\nEventType=motion\nNumberOfAxis=0\nAxis=5\nAxisPolarity=-1\nThreshold=200\n",
              Read());  // the button setup is not written

    // A new Worker starts with its own defaults, so matching values here can only have come from
    // the file.
    Worker* back = new Worker;
    back->deserialize();
    ASSERT_EQ(3, back->getNumberOfConnections());
    EXPECT_STREQ(L"Press", back->queryFunctionSetup(0)->getName());
    // Connection 0 is the button setup, which shifts the table by one: table[0] is connection 1
    // and table[1] is connection 2.
    for (int i = 0; i < 2; ++i) {
        const CKof_FunctionSetup& want = table[i];
        const CKof_FunctionSetup& got = *back->queryFunctionSetup(i + 1);
        EXPECT_STREQ(want.getName(), got.getName());
        EXPECT_EQ(want.getNumberOfAxes(), got.getNumberOfAxes());
        EXPECT_EQ(want.getThreshold(), got.getThreshold());
        // At least one pass, so that the axis and polarity of the setup with 0 axes are compared
        // too.
        for (int k = 0; k < (want.getNumberOfAxes() > 0 ? want.getNumberOfAxes() : 1); ++k) {
            EXPECT_EQ(want.getAxis(k), got.getAxis(k));
            EXPECT_EQ(want.getPolarity(k), got.getPolarity(k));
        }
    }
    delete w;
    delete back;
}

TEST_F(KofConfigFile, ReadingRules)
{
    // Only two of the four sections survive. Pan is dropped for its threshold of 250, above the
    // limit of 200, and Missing because the adapter has no such function. Zoom is accepted despite
    // its CR LF line ends, its Axis line before NumberOfAxis and a line without a key.
    Write("[Function]\nFunction=Pan\nEventType=motion\nNumberOfAxis=2\nAxis=1 0\nAxisPolarity=1 1\nThreshold=250\n"
          "[Function]\nFunction=Press\nEventType=button\nButton=4\nButtonEvent=press and any\n"
          "[Function]\nFunction=Missing\nEventType=motion\nNumberOfAxis=1\nAxis=0\nAxisPolarity=1\nThreshold=0\n"
          "[Function]\r\nFunction=Zoom\r\nEventType=motion\r\nAxis=2\r\nNumberOfAxis=1\r\nAxisPolarity=-1\r\n"
          "Threshold=5\r\nNo key here\r\n");
    Worker* w = new Worker;
    w->deserialize();
    ASSERT_EQ(3, w->getNumberOfConnections());
    // Button -2 stands for any button. This setup stays in front of what the file adds, so the
    // count is 1 + 2.
    EXPECT_EQ(-2, w->queryFunctionSetup(0)->getButton());  // the button configuration first
    const CKof_FunctionSetup& press = *w->queryFunctionSetup(1);
    EXPECT_EQ(4, press.getButton());
    // The text names both press and any; any wins.
    EXPECT_EQ(KOF_BUTTON_ANY, press.getButtonEvent());
    const CKof_FunctionSetup& zoom = *w->queryFunctionSetup(2);
    EXPECT_STREQ(L"Zoom", zoom.getName());
    EXPECT_EQ(1, zoom.getNumberOfAxes());
    EXPECT_EQ(2, zoom.getAxis(0));  // "NumberOfAxis=1" is not an axis line
    EXPECT_EQ(-1, zoom.getPolarity(0));
    EXPECT_EQ(5, zoom.getThreshold());
    delete w;
}

TEST_F(KofConfigFile, WithoutAFileTheDefaultsApply)
{
    Worker* w = new Worker;
    // A setup that differs from the defaults, with axis 5 where the default Zoom has 2, so that a
    // return to the defaults shows in both the count and the axis.
    CKof_FunctionSetup only[] = {CKof_FunctionSetup(L"Zoom", 2, 0, kRz, kNegative, 0)};
    w->setConfiguration(only, sizeof only);
    ASSERT_EQ(2, w->getNumberOfConnections());
    w->deserialize();
    ASSERT_EQ(3, w->getNumberOfConnections());
    EXPECT_STREQ(L"Pan", w->queryFunctionSetup(1)->getName());
    EXPECT_EQ(2, w->queryFunctionSetup(2)->getAxis(0));
    delete w;
}

TEST_F(KofConfigFile, TheWorkerAlwaysRewritesTheFile)
{
    Write("old content\n");
    Worker* w = new Worker;
    // An empty configuration leaves nothing to write, because the button setup is not stored. The
    // file must still be emptied, or the old content would be read back next time.
    w->setConfiguration(nullptr, 0);  // the button setup only
    w->serialize();
    EXPECT_EQ("", Read());
    delete w;
}

// The section's store of the test: records kept in memory; writing can be refused.
class MemoryStore : public SectionStore {
public:
    // Fails only when there are no records at all; records that are present but empty count as a
    // successful read.
    bool Read(const std::wstring& section, SectionRecords* out) override
    {
        // Noted even when the read fails, so a test can check which section was asked for and how
        // often.
        reads.push_back(section);
        *out = records;
        return !records.empty();
    }
    bool Write(const std::wstring&, const SectionRecords& in) override
    {
        // A refused write leaves both records and the counter as they were.
        if (refuse)
            return false;
        records = in;
        ++writes;
        return true;
    }
    SectionRecords records;
    std::vector<std::wstring> reads;
    bool refuse = false;
    int writes = 0;
};

class KofSection : public ::testing::Test {
protected:
    // The store is installed by address and the fixture owns it, so TearDown has to put the
    // previous one back before the fixture is destroyed.
    void SetUp() override { previous = SetSectionStore(&store); }
    void TearDown() override { SetSectionStore(previous); }
    MemoryStore store;
    SectionStore* previous = nullptr;
    CQfoProxy proxy;
};

TEST_F(KofSection, TheSectionConfiguresOnlyTheAdapterItNames)
{
    // The first record holds the adapter's name. It reads Other here, so the valid Zoom record
    // after it must be ignored and the default axis 2 kept.
    store.records = {{L"Other"}, {L"Zoom", L"motion", L"1", L"3", L"-1", L"0"}};
    Worker* w = new Worker;
    w->deserialize(proxy);
    ASSERT_EQ(3, w->getNumberOfConnections());  // unchanged
    EXPECT_EQ(2, w->queryFunctionSetup(2)->getAxis(0));
    EXPECT_EQ(std::vector<std::wstring>{L"AXIS_FUNCTIONS"}, store.reads);

    // Now the name matches. Zoom and Press are taken in the order of the records; Nothing is not a
    // function of the adapter and Pan's threshold of 250 is too high. With the button setup in
    // front that makes 1 + 2 connections.
    store.records = {{L"Worker"},
                     {L"Zoom", L"motion", L"1", L"3", L"-1", L"0"},
                     {L"Press", L"button", L"7", L"release"},
                     {L"Nothing", L"motion", L"1", L"0", L"1", L"0"},
                     {L"Pan", L"motion", L"2", L"0 1", L"1 1", L"250"}};
    w->deserialize(proxy);
    ASSERT_EQ(3, w->getNumberOfConnections());
    EXPECT_EQ(-2, w->queryFunctionSetup(0)->getButton());
    EXPECT_EQ(3, w->queryFunctionSetup(1)->getAxis(0));
    EXPECT_EQ(7, w->queryFunctionSetup(2)->getButton());
    EXPECT_EQ(KOF_BUTTON_RELEASE, w->queryFunctionSetup(2)->getButtonEvent());
    delete w;
}

TEST_F(KofSection, TheWorkerWritesItsNameAndMotionSetups)
{
    Worker* w = new Worker;
    // Writing starts with a read of the section, and an empty store ends it there.
    w->serialize(proxy);  // nothing to read: nothing is written
    EXPECT_EQ(0, store.writes);

    // Four records stand against the three the Worker writes, its name and two motion setups. The
    // name Other does not stop the writing, and the fourth record is the one left over.
    store.records = {{L"Other"}, {L"A", L"motion", L"1", L"0", L"1", L"0"}, {L"B", L"motion", L"1", L"0", L"1", L"0"},
                     {L"C", L"button", L"2", L"any"}};
    w->serialize(proxy);
    ASSERT_EQ(1, store.writes);
    SectionRecords expected = {{L"Worker"},
                               {L"Pan", L"motion", L"2", L"0 1", L"1 1", L"0"},
                               {L"Zoom", L"motion", L"1", L"2", L"1", L"0"}};
    // Makes sure that begin() + 3 exists before the range is built.
    ASSERT_GE(store.records.size(), 3u);
    EXPECT_EQ(expected, SectionRecords(store.records.begin(), store.records.begin() + 3));
    for (size_t r = 3; r < store.records.size(); ++r)
        for (const auto& value : store.records[r])
            EXPECT_TRUE(value.empty());  // what remained is cleared

    // Without motion setups this Worker has one connection, so the 3 expected below proves that
    // both setups came from the section. Its name and the first record are both set to Other so
    // that they match.
    Worker* back = new Worker(L"Other");
    back->setConfiguration(nullptr, 0);
    store.records[0][0] = L"Other";
    back->deserialize(proxy);
    EXPECT_EQ(3, back->getNumberOfConnections());
    delete w;
    delete back;
}

TEST_F(KofSection, ValuesRecordsAndTheStoresAnswer)
{
    // Three shapes in one section: a record with a value behind an empty one, a record without
    // values, and an ordinary one. The loop must skip stale and the empty record.
    store.records = {{L"Name", L"", L"stale"}, {}, {L"a", L"b"}};
    CQfoConfigFile section(proxy);
    ASSERT_TRUE(section.read());
    EXPECT_EQ(L"Name", section.currentValue());
    std::wstring value;
    std::vector<std::wstring> values;
    while (section.nextValue(value))
        values.push_back(value);
    EXPECT_EQ((std::vector<std::wstring>{L"Name", L"a", L"b"}), values);  // an empty value ends its record

    // Back to the first value, since the loop above ran to the end. The line feed empties the two
    // values after Name and moves on, so x lands in the second record, which grows from no values
    // to one; the third is not touched.
    section.rewind();
    section.setValue(L"Name");  // unchanged
    section.setValue(L"\n");    // empties the rest of the record
    section.setValue(L"x");
    EXPECT_TRUE(section.flush());
    EXPECT_EQ((SectionRecords{{L"Name", L"", L""}, {L"x"}, {L"a", L"b"}}), store.records);
    section.clearRest();
    store.refuse = true;
    EXPECT_FALSE(section.close());  // the store's failure is the result
    // The records are dropped even though the store refused them, so a failed close cannot be
    // repeated with the same data.
    EXPECT_TRUE(section.records().empty());

    // The test's store reports success for two empty records; it is read itself that fails for
    // want of a value.
    store.records = {{}, {}};
    EXPECT_FALSE(CQfoConfigFile(proxy).read());  // no value anywhere
}

TEST(KofSectionStore, TheSystemsStoreHoldsNothing)
{
    CQfoProxy proxy;
    CQfoConfigFile section(proxy);
    EXPECT_FALSE(section.read());
    // Setting a value is allowed after a failed read; the failure shows only in the result of
    // close.
    section.setValue(L"Worker");
    EXPECT_FALSE(section.close());
    // With no section to read, the Worker keeps its default three connections.
    Worker* w = new Worker;
    w->deserialize(proxy);
    EXPECT_EQ(3, w->getNumberOfConnections());
    delete w;
}

}  // namespace
