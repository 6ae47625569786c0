// Restoring the device row's factory values after the question, when the question's
// loop replaced the configuration (an application's "reload") or ended the layer: the
// restore changes nothing, and nothing touches the record that was freed (the allocator
// keeps released blocks inaccessible).
#include <gtest/gtest.h>
#include <functional>
#include "profiles_fixture.h"
#include "hvtsrvres.h"
#include "tlalloc.h"

using namespace ovt;

namespace {

class Restoring : public ProfilesTest {
protected:
    void SetUp() override {
        TlAllocGuard(1);
        ASSERT_NO_FATAL_FAILURE(SetUpFolders(L"ovui_restoring"));
        path_ = defaults_ + L"cad.scg";
        ASSERT_TRUE(WriteUtf16(path_, ReadableProfile(L"Cad", L"EXECUTABLES = { \"cad.exe\" }\n"
                                                             L"[TUNING]\nBUTTON_NUMBERS = { { RELOAD, \"Reload\", 57 } }\n")));
        app->SetServices(nullptr);   // the layer's own: "reload" reads the file again
        services = nullptr;
        ASSERT_TRUE(app->BuildAppNameLists());
        ASSERT_EQ(1, app->ReadConfigFile(path_.c_str()));
        ASSERT_EQ(1, app->Model().config->buttonNumberCount);
        prompt.answer = IDYES;
    }
    void TearDown() override {
        ProfilesTest::TearDown();
        TlAllocGuard(0);
    }
    // The row's first button and the filter bits differ from the factory's.
    void UserValues(TlConfig* c) {
        c->buttonMapDflt[row][0] = {TL_NUMBER_FUNCTION, 0, TL_HOLD, 0};
        c->buttonMapUser[row][0] = {TL_UNDEFINED, 0, TL_HOLD, 0};
        c->hpfmBits[0] = TL_FILTER_DEFAULT;
        c->filterBits = TL_FILTER_DOMINANT;
    }
    std::wstring path_;
};

TEST_F(Restoring, AQuestionWhoseLoopReplacedOrEndedTheConfigurationRestoresNothing) {
    struct Case {
        const char* what;
        std::function<void()> restore;
        bool ends;   // the layer ends inside the question, else the application reloads
    } cases[] = {
        {"buttons, reload", [this] { app->ResetButtonRowToDefaults(); }, false},
        {"motion, reload", [this] { app->RestoreMotionDefaults(); }, false},
        {"buttons, end", [this] { app->ResetButtonRowToDefaults(); }, true},
        {"motion, end", [this] { app->RestoreMotionDefaults(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->Model().initialised = 1;
        app->Texts().resources = resources_;
        ASSERT_EQ(1, app->ReadConfigFile(path_.c_str()));
        UserValues(app->Model().config);
        const unsigned reads = app->Model().configReads;
        g_out.clear();
        prompt.inside = [&] {
            if (c.ends) {
                app->Texts().resources = nullptr;   // the fixture's to free
                app->TermDLL();
                return;
            }
            EXPECT_EQ(HVT_OK, InvokeFromApplication(*app, 57));
            UserValues(app->Model().config);   // the file read holds values of the user's
        };
        c.restore();
        EXPECT_EQ(c.ends ? 1u : 2u, Matching(L"box ").size());   // the restore's question, the reload's
        if (c.ends) {
            EXPECT_EQ(nullptr, app->Model().config);
            continue;
        }
        EXPECT_EQ(reads + 1, app->Model().configReads);
        const TlConfig* now = app->Model().config;
        EXPECT_EQ(TL_UNDEFINED, now->buttonMapUser[row][0].type);
        EXPECT_EQ((uint32_t)TL_FILTER_DOMINANT, now->filterBits);
    }
}

}  // namespace
