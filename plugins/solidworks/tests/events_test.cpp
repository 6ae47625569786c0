// The add-in's host event sinks in the fake SolidWorks: one sink per document and type,
// gone when its document closes; the link window in the active view; the per-view
// records through the document activations; the application's closing.
#include "hostfixture.h"

namespace {

using namespace swtest;

TEST_F(Host, EachDocumentHasASinkOfItsTypeUntilItCloses) {
    Load();
    fakesw::Document* before = host->OpenDocument(SW_DOC_DRAWING, L"Before");
    ASSERT_GT(host->Init(), 0);
    EXPECT_EQ(1u, host->DocumentSinks(before));   // found by the walk at connect
    fakesw::Document* part = host->OpenDocument(SW_DOC_PART, L"Part1");
    fakesw::Document* assembly = host->NewDocument(SW_DOC_ASSEMBLY, L"Asm1");
    EXPECT_EQ(1u, host->DocumentSinks(part));
    EXPECT_EQ(1u, host->DocumentSinks(assembly));
    EXPECT_EQ(1u, assembly->object->SinkCount(DIID_DSwAssemblyEvents));
    EXPECT_EQ(0u, assembly->object->SinkCount(DIID_DSwPartEvents));
    // A document of no known type gets no sink.
    fakesw::Document* other = host->OpenDocument(7, L"Other");
    EXPECT_EQ(0u, host->DocumentSinks(other));

    const fakesw::Document* closing = part;
    host->CloseDocument(part);
    EXPECT_EQ(1u, host->DocumentSinks(assembly));
    for (const auto& d : host->Documents()) EXPECT_NE(closing, d.get());
    host->FireDocument(assembly, SWDOC_EVENT_DESTROY);   // closes as far as the add-in knows
    EXPECT_EQ(0u, host->DocumentSinks(assembly));
    EXPECT_EQ(1u, host->DocumentSinks(before));
    EXPECT_EQ(1u, host->AppSinks());
}

TEST_F(Host, TheLinkWindowFollowsTheActiveView) {
    ASSERT_GT(Start(), 0);
    ASSERT_NE(nullptr, LinkWindow());
    fakesw::Document* part = host->OpenDocument(SW_DOC_PART, L"Part1");
    const HWND link = LinkWindow(part->ActiveWindow());
    ASSERT_NE(nullptr, link) << HostLog();
    fakesw::Document* assembly = host->OpenDocument(SW_DOC_ASSEMBLY, L"Asm1");
    EXPECT_EQ(assembly->ActiveWindow(), GetAncestor(link, GA_PARENT));
    const HWND second = host->AddView(assembly);
    host->Activate(assembly, 1);
    EXPECT_EQ(second, GetAncestor(link, GA_PARENT));
    host->Activate(part);
    EXPECT_EQ(part->ActiveWindow(), GetAncestor(link, GA_PARENT));
    // Closing the document whose view holds the link: the link lives on, in the next view.
    host->CloseDocument(part);
    ASSERT_TRUE(IsWindow(link));
    EXPECT_EQ(second, GetAncestor(link, GA_PARENT));
    host->CloseDocument(assembly);
    ASSERT_TRUE(IsWindow(link));
    EXPECT_EQ(GetDesktopWindow(), GetAncestor(link, GA_PARENT));
}

TEST_F(Host, EveryViewKeepsItsOwnRecord) {
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_GT(Start(), 0);
    fakesw::Document* a = host->OpenDocument(SW_DOC_DRAWING, L"A");
    ASSERT_TRUE(Until([&] { return host->UpdateToolbar(6) == 1; })) << DriverLog();
    EXPECT_TRUE(host->ClickToolbar(6));
    EXPECT_EQ(3, host->UpdateToolbar(6));
    const HWND aSecond = host->AddView(a);   // a second view of the same document
    host->Activate(a, 1);
    EXPECT_EQ(1, host->UpdateToolbar(6));
    fakesw::Document* b = host->OpenDocument(SW_DOC_DRAWING, L"B");
    EXPECT_EQ(1, host->UpdateToolbar(6));
    host->Activate(a, 0);
    EXPECT_EQ(3, host->UpdateToolbar(6));
    host->Activate(a, 1);
    EXPECT_TRUE(host->ClickToolbar(6));
    host->Activate(b);
    EXPECT_TRUE(host->ClickToolbar(6));
    // A closes: B keeps its record; A's come back no more.
    host->CloseDocument(a);
    EXPECT_EQ(3, host->UpdateToolbar(6));
    EXPECT_FALSE(IsWindow(aSecond));
    fakesw::Document* c = host->OpenDocument(SW_DOC_DRAWING, L"C");
    EXPECT_EQ(1, host->UpdateToolbar(6));
    host->Activate(b);
    EXPECT_EQ(3, host->UpdateToolbar(6));
    (void)c;
}

TEST_F(Host, AfterTheApplicationClosesTheAddinAsksTheHostNothingMore) {
    ASSERT_GT(Start(), 0);
    fakesw::Document* part = host->OpenDocument(SW_DOC_PART, L"Part1");
    host->CloseApplication();
    EXPECT_EQ(0u, host->AppSinks());
    host->Log().Take();
    EXPECT_EQ(1, host->Exit());
    for (const std::string& line : host->Log().Take())
        EXPECT_TRUE(line.compare(0, 5, "host ") == 0) << line;   // only the host's own calls
    EXPECT_EQ(nullptr, LinkWindow(part->ActiveWindow()));
    EXPECT_EQ(nullptr, LinkWindow());
}

TEST_F(Host, EventsWithoutADocumentOrWithFailingCallsChangeNothing) {
    ASSERT_GT(Start(), 0);
    // An activation without any document puts the link on the desktop.
    host->Activate(nullptr);
    EXPECT_NE(nullptr, LinkWindow());
    // A document opened by a name the host does not know gets no sink.
    host->AppFake().FireDispatch(DIID_DSwApplicationEvents, SWAPP_EVENT_DOCUMENT_OPENED, {L"Nowhere"});
    host->AppFake().FireDispatch(DIID_DSwApplicationEvents, SWAPP_EVENT_DOCUMENT_NEW,
                                 {static_cast<IDispatch*>(nullptr), 1L});
    fakesw::Document* part = host->OpenDocument(SW_DOC_PART, L"Part1");
    EXPECT_EQ(1u, host->DocumentSinks(part));
    EXPECT_EQ(1u, host->AppSinks());
}

}  // namespace
