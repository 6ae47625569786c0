// A rotation point pick through the test build of the add-in, as the host runs it: the
// add-in command makes the host command, the host's activation and mouse event reach the
// module's sinks, and the running command keeps the module loaded until the host
// terminates it.
#include <gtest/gtest.h>
#include "comkit/comptr.h"
#include "fakesepick.h"
#include "sehostcommand.h"
#include "stahost.h"
#include "tvtest.h"
#include "uirecorder.h"

namespace {

using comkit::ComPtr;

const CLSID kClsid = {0xF7303B90, 0xFC2A, 0x11D2, {0x92, 0x58, 0x00, 0xC0, 0x4F, 0x79, 0xBE, 0x98}};

TEST(PickInTheTestBuild, ThePickedVertexIsShownAndTheEndedCommandLetsTheModuleGo) {
    comhost::Apartment apartment;
    tvt::RegistrySandbox sandbox;
    comhost::InprocServer server{tvt::TestDir() + L"\\vlnsetest.dll"};
    FakeSolidEdge host;
    uirecord::UiRecorder ui{&host.Log()};
    FakeSePicks picks(host);
    picks.endTerminates = false;   // the host terminates the command later
    ASSERT_TRUE(server.Loaded()) << server.LoadError();
    ASSERT_TRUE(ui.InstallInto(server.Module()));
    ComPtr<ISeHostAddIn> addIn;
    ASSERT_EQ(S_OK, server.CreateObject(kClsid, &addIn));
    ASSERT_EQ(S_OK, addIn->OnHostConnect(host.Application(), 1, host.AddIn()));

    ASSERT_EQ(S_OK, host.FireAddIn([](ISeHostAddInEvents* s) { return s->OnCommand(0); }));
    ASSERT_EQ(1u, picks.made.size());
    FakeHostCommand& command = picks.Last();
    EXPECT_EQ(2, command.mode);
    EXPECT_EQ(3u, command.Sinks());
    EXPECT_EQ(L"Please select a Reference Plane, Face, Edge, Vertex or Point...", host.statusTexts.back());

    ComPtr<comhost::FakeDispatch> vertex = picks.MakeElement("vertex", sehost::kTypeVertex);
    command.located[0] = 1, command.located[2] = 2;
    EXPECT_EQ(S_OK, command.Click(1, vertex.Get()));
    EXPECT_EQ(L"Vertex or Point selected. New Rotation Point is: (1.000000 m, 0.000000 m, 2.000000 m)",
              host.statusTexts.back());
    EXPECT_EQ(1, command.ends);

    EXPECT_EQ(S_OK, addIn->OnHostDisconnect(0));
    addIn.Reset();
    EXPECT_EQ(S_FALSE, server.CanUnloadNow()) << "the command still runs";
    EXPECT_EQ(S_OK, command.Terminate());
    EXPECT_EQ(0u, command.Sinks());
    EXPECT_EQ(1u, RefCount(command.command->Interface()));
    EXPECT_EQ(S_OK, server.CanUnloadNow());
}

}  // namespace
