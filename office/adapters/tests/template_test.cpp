// The adapter template: the export pair's single instance and its fresh default
// configuration after an unload, the callbacks without an instance, and each adapter's
// name and default connections right after load.
#include <gtest/gtest.h>
#include "defaultplugin.h"
#include "excelplugin.h"
#include "explorerplugin.h"
#include "illustratorplugin.h"
#include "msiexplorerplugin.h"
#include "outlookexpressplugin.h"
#include "outlookplugin.h"
#include "photoshopplugin.h"
#include "kofadapters/kofadapter.h"
#include "powerpointplugin.h"
#include "projectplugin.h"
#include "wordplugin.h"

namespace {

// Adapters live as one instance per type behind a load and unload pair, and these tests follow
// that cycle from outside. This helper loads a type, checks its name and its count of default
// connections, and unloads it again, so that the next test finds no instance of it. A failed load
// leaves just this helper, and the caller goes on with the next adapter.
template <class Plugin>
void ExpectDefaults(const wchar_t* name, int connections)
{
    CKof_Application* app = KofLoad<Plugin>();
    ASSERT_NE(nullptr, app);
    EXPECT_STREQ(name, app->getName());
    EXPECT_EQ(connections, app->getNumberOfConnections()) << "motion and button setups";
    KofUnload<Plugin>();
    EXPECT_EQ(nullptr, KofInstance<Plugin>::pointer);
}

TEST(KofTemplate, LoadGivesOneInstanceAndUnloadEndsIt)
{
    KofUnload<CKof_WordPlugin>();  // without an instance: nothing
    CKof_Application* first = KofLoad<CKof_WordPlugin>();
    ASSERT_NE(nullptr, first);
    // The second load hands back the same object, and the loads are not counted: the single unload
    // below ends the instance.
    EXPECT_EQ(first, KofLoad<CKof_WordPlugin>());
    // A configuration of the user's, then unload and load: the defaults again.
    CKof_FunctionSetup one[] = {CKof_FunctionSetup(L"Page Up", KOF_EVENT_BUTTON, 2, KOF_BUTTON_PRESS)};
    // The size is passed in bytes, not as a number of setups.
    first->setConfiguration(one, sizeof one);
    EXPECT_NE(9, first->getNumberOfConnections());
    KofUnload<CKof_WordPlugin>();
    EXPECT_EQ(nullptr, KofInstance<CKof_WordPlugin>::pointer);
    // The pointer may equal the earlier one, since memory can be reused, so the test checks the
    // configuration and does not compare addresses.
    CKof_Application* again = KofLoad<CKof_WordPlugin>();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(9, again->getNumberOfConnections());
    KofUnload<CKof_WordPlugin>();
}

TEST(KofTemplate, CallbacksWithoutInstanceDoNothing)
{
    // The rest of the test means something only without an instance, so a leftover one stops it
    // here.
    ASSERT_EQ(nullptr, KofInstance<CKof_ExcelPlugin>::pointer);
    KofCall<CKof_ExcelPlugin, &CKof_ExcelPlugin::pageRight>(CKof_Event(0, 0, 0, 0, 0, 0, 2, 1));
    // The second callback names a member of the base class, while the instance is still looked up
    // under the Excel type.
    KofCall<CKof_ExcelPlugin, &CKof_Plugin::pageUp>(CKof_Event(0, 0, 0, 0, 0, 0, 1, 1));
}

TEST(KofTemplate, EachAdapterStartsWithItsNameAndDefaults)
{
    // The numbers count motion and button setups together, so adding or removing a default
    // connection in an adapter changes its figure here.
    ExpectDefaults<CKof_DefaultPlugin>(L"Kof_Default", 4);
    ExpectDefaults<CKof_WordPlugin>(L"Kof_Word", 9);
    ExpectDefaults<CKof_ExcelPlugin>(L"Kof_Excel", 11);
    ExpectDefaults<CKof_PowerPointPlugin>(L"Kof_PowerPoint", 7);
    ExpectDefaults<CKof_ProjectPlugin>(L"Kof_Project", 8);
    ExpectDefaults<CKof_MSIExplorerPlugin>(L"Kof_MSIExplorer", 8);
    ExpectDefaults<CKof_ExplorerPlugin>(L"Kof_Explorer", 8);
    ExpectDefaults<CKof_OutlookPlugin>(L"Kof_Outlook", 8);
    ExpectDefaults<CKof_OutlookExpressPlugin>(L"Kof_OutlookExpress", 6);
    ExpectDefaults<CKof_PhotoshopPlugin>(L"Kof_Photoshop", 5);
    ExpectDefaults<CKof_IllustratorPlugin>(L"Kof_Illustrator", 5);
}

}  // namespace
