// The button labels the add-in sends the driver as the active document's type changes:
// the current configuration's title as the info line, the names of buttons 1 to 15.
#include "hostfixture.h"

namespace {

using namespace swtest;

using Labels = Host;

TEST_F(Labels, TheActiveDocumentTypeChoosesTitleAndLabels) {
    driver.Set(L"device_type", 5);
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_GT(Start(), 0);
    ASSERT_NO_FATAL_FAILURE(Query());
    fakesw::Document* part = host->OpenDocument(SW_DOC_PART, L"Part1");
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks Part 0") == 1; })) << DriverLog();
    fakesw::Document* drawing = host->OpenDocument(SW_DOC_DRAWING, L"Draw1");
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks Drawing 0") == 1; })) << DriverLog();
    // The drawing's button 1 is the mapping panel's tool; button 3 has no default in
    // a drawing, where the part had the centre axis tool.
    ASSERT_TRUE(Until([&] { return SentText(L"Show Mapping Panel") >= 1 && SentText(L"Sets Center Axis") >= 1; }))
        << DriverLog();

    // The drawing's labels follow its title; once they are all in, a second view of the
    // same type sends nothing new.
    size_t before = driver.Inbound().size();
    for (int quiet = 0, i = 0; quiet < 3 && i < 50; ++i) {
        Pump(100);
        const size_t now = driver.Inbound().size();
        quiet = now == before ? quiet + 1 : 0;
        before = now;
    }
    host->Activate(drawing, host->AddView(drawing) ? 1 : 0);
    Pump(300);
    EXPECT_EQ(before, driver.Inbound().size()) << DriverLog();

    // Closing the last document: the title of no document type, and empty labels.
    host->CloseDocument(drawing);
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks Part 0") == 2; })) << DriverLog();
    const size_t plain = SentText(L"SolidWorks");
    host->CloseDocument(part);
    ASSERT_TRUE(Until([&] { return SentText(L"SolidWorks") == plain + 1; })) << DriverLog();
}

}  // namespace
