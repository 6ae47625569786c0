// Event sinks on the fakes' connection points.
#include <gtest/gtest.h>
#include <olectl.h>
#include "comkit/comptr.h"
#include "comkit/eventsink.h"
#include "comkit/guard.h"
#include <stdexcept>
#include "describe.h"
#include "fakedispatch.h"
#include "kitprobe.h"

namespace {

using comkit::ComPtr;

// Sinks are advised on a fake event source, events are fired through a dispatch interface and a
// vtable interface, and the tests compare what each sink recorded and which HRESULTs came back.
// The fixture gives the source its two connection points and a call log, and the sinks keep each
// event as a line of text. A sink is advised with the source's identity, hears events through
// FireBoth, and is unadvised with the same identity. The constant is the cookie a DispatchEvents
// sink reports while it has no connection.
const DWORD kNotAdvised = 0xFEFEFEFE;

// A sink of the dispatch events: each event as "id(arguments)".
class DispatchEvents : public comkit::DispatchSink {
public:
    DispatchEvents() : comkit::DispatchSink(DIID_DKitEvents, kNotAdvised) {}
    std::vector<std::string> seen;
    // Makes OnEvent throw before it records anything, so seen stays as it was.
    bool fail = false;

protected:
    HRESULT OnEvent(DISPID id, DISPPARAMS* params, VARIANT*) override {
        if (fail) throw comkit::ComError(0x80040211);
        std::string line = std::to_string(id) + "(";
        // The loop ends at the first index for which ArgAt gives null. Event 5 with the value 7
        // and the text "moved" becomes 5(I4 7, BSTR "moved").
        for (UINT i = 0; ArgAt(params, i); ++i) line += (i ? ", " : "") + comhost::Describe(*ArgAt(params, i));
        seen.push_back(line + ")");
        return S_OK;
    }
};

// A sink of the vtable events.
class VtableEvents : public comkit::Sink<IKitEvents> {
public:
    VtableEvents() : comkit::Sink<IKitEvents>(IID_IKitEvents) {}
    std::vector<std::string> seen;

    HRESULT STDMETHODCALLTYPE Changed(LONG value, BSTR text) override {
        // An exception must not unwind through a COM call, so the whole body runs inside Guard.
        // The body returns nothing, which Guard answers as S_OK.
        return comkit::Guard([&] {
            if (value < 0) throw std::runtime_error("negative");
            seen.push_back(std::to_string(value) + " " + comkit::Utf8(text, SysStringLen(text)));
        });
    }
};

class Events : public ::testing::Test {
protected:
    Events() {
        source->AddEvents(DIID_DKitEvents, "DKitEvents");
        source->AddEvents(IID_IKitEvents, "IKitEvents");
    }
    // Results of the dispatch sinks come first, those of the vtable sinks after them; two dispatch
    // sinks and one vtable sink give three entries.
    std::vector<HRESULT> FireBoth(LONG value, const wchar_t* text) {
        std::vector<HRESULT> r = source->FireDispatch(DIID_DKitEvents, 5, {value, text});
        // One string serves every vtable sink. It stays the caller's, so it is freed only after
        // the last call.
        BSTR b = SysAllocString(text);
        for (HRESULT hr : source->FireVtable<IKitEvents>(IID_IKitEvents, [&](IKitEvents* s) { return s->Changed(value, b); }))
            r.push_back(hr);
        SysFreeString(b);
        return r;
    }
    // Declared before the source, which is given its address; members go in reverse order, so the
    // log outlives the fixture's reference to the source.
    comhost::CallLog log;
    ComPtr<comhost::FakeDispatch> source = comkit::Make<comhost::FakeDispatch>("source", &log);
};

TEST_F(Events, TwoAdvisesTwoCookiesAndFiringReachesBothSinkKinds) {
    ComPtr<DispatchEvents> first = comkit::Make<DispatchEvents>();
    ComPtr<DispatchEvents> second = comkit::Make<DispatchEvents>();
    ComPtr<VtableEvents> vtable = comkit::Make<VtableEvents>();
    EXPECT_EQ(kNotAdvised, first->Cookie());
    ASSERT_EQ(S_OK, first->Advise(source->Identity()));
    ASSERT_EQ(S_OK, second->Advise(source->Identity()));
    ASSERT_EQ(S_OK, vtable->Advise(source->Identity()));
    EXPECT_NE(first->Cookie(), second->Cookie());
    EXPECT_TRUE(first->Advised() && second->Advised() && vtable->Advised());
    // Cookies count on across both connection points, hence 3 for the vtable sink. Take also
    // empties the log, so the next check sees only the unadvise.
    EXPECT_EQ((std::vector<std::string>{"source.advise DKitEvents -> 1", "source.advise DKitEvents -> 2",
                                        "source.advise IKitEvents -> 3"}),
              log.Take());

    EXPECT_EQ((std::vector<HRESULT>{S_OK, S_OK, S_OK}), FireBoth(7, L"moved"));
    EXPECT_EQ(std::vector<std::string>{"5(I4 7, BSTR \"moved\")"}, first->seen);
    EXPECT_EQ(std::vector<std::string>{"5(I4 7, BSTR \"moved\")"}, second->seen);
    EXPECT_EQ(std::vector<std::string>{"7 moved"}, vtable->seen);

    // Unadvised, a sink hears nothing more; the others go on.
    DWORD cookie = first->Cookie();
    EXPECT_EQ(S_OK, first->Unadvise(source->Identity()));
    // Unadvise puts the cookie back to its starting value, which is why the test copied it
    // beforehand for the log line.
    EXPECT_EQ(kNotAdvised, first->Cookie());
    EXPECT_EQ(std::vector<std::string>{"source.unadvise DKitEvents " + std::to_string(cookie)}, log.Take());
    FireBoth(8, L"again");
    EXPECT_EQ(1u, first->seen.size());
    EXPECT_EQ(2u, second->seen.size());
    EXPECT_EQ(2u, vtable->seen.size());
    EXPECT_EQ(S_FALSE, first->Unadvise(source->Identity())) << "nothing left to unadvise";

    EXPECT_EQ(S_OK, second->Unadvise(source->Identity()));
    EXPECT_EQ(S_OK, vtable->Unadvise(source->Identity()));
    EXPECT_EQ(0u, source->SinkCount(DIID_DKitEvents) + source->SinkCount(IID_IKitEvents));
}

TEST_F(Events, WrongCookiesAndWrongSinksAreRefused) {
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(S_OK, source->Identity()->QueryInterface(IID_IConnectionPointContainer, container.OutVoid()));
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(S_OK, container->FindConnectionPoint(DIID_DKitEvents, point.Out()));
    EXPECT_EQ(CONNECT_E_NOCONNECTION, point->Unadvise(12345));

    // A sink that does not answer the event interface cannot connect and stays unadvised.
    ComPtr<VtableEvents> wrongKind = comkit::Make<VtableEvents>();
    // A bare connection takes the sink as a separate argument, so it can be paired with an object
    // of the wrong kind.
    comkit::SinkConnection connection(DIID_DKitEvents, kNotAdvised);
    EXPECT_EQ(CONNECT_E_CANNOTCONNECT, connection.Advise(source->Identity(), wrongKind->Identity()));
    EXPECT_EQ(kNotAdvised, connection.Cookie());

    // A source without that point, and an object that is no source at all.
    comkit::SinkConnection elsewhere(IID_IKitProbe);
    EXPECT_EQ(CONNECT_E_NOCONNECTION, elsewhere.Advise(source->Identity(), wrongKind->Identity()));
    ComPtr<DispatchEvents> sink = comkit::Make<DispatchEvents>();
    EXPECT_EQ(E_NOINTERFACE, sink->Advise(sink->Identity()));
    EXPECT_EQ(E_POINTER, sink->Advise(nullptr));

    // One advise at a time per connection.
    ASSERT_EQ(S_OK, sink->Advise(source->Identity()));
    // The refused second advise leaves the first connection intact: the unadvise that follows
    // still answers S_OK.
    EXPECT_EQ(CONNECT_E_ADVISELIMIT, sink->Advise(source->Identity()));
    EXPECT_EQ(S_OK, sink->Unadvise(source->Identity()));
}

TEST_F(Events, ASinkThatThrowsAnswersAnErrorToTheHost) {
    ComPtr<DispatchEvents> dispatch = comkit::Make<DispatchEvents>();
    ComPtr<VtableEvents> vtable = comkit::Make<VtableEvents>();
    ASSERT_EQ(S_OK, dispatch->Advise(source->Identity()));
    ASSERT_EQ(S_OK, vtable->Advise(source->Identity()));
    dispatch->fail = true;
    // The dispatch sink's ComError keeps its own code, while the vtable sink's runtime_error,
    // raised because -1 is negative, becomes E_UNEXPECTED.
    EXPECT_EQ((std::vector<HRESULT>{static_cast<HRESULT>(0x80040211), E_UNEXPECTED}), FireBoth(-1, L"bad"));
    dispatch->Unadvise(source->Identity());
    vtable->Unadvise(source->Identity());
}

}  // namespace
