// A layer object over profile folders of its own: a scratch locale folder with its
// "profiles\\default\\" folder and a user profile folder, the test locale library, and
// the configuration records the layer reads (freed at the end).
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "dispatch_fixture.h"

namespace ovt {

class ProfilesTest : public DispatchTest {
protected:
    // The folders under a scratch folder of that name.
    void SetUpFolders(const wchar_t* scratch) {
        DispatchTest::SetUp();
        app->Model().config = nullptr;   // the layer reads its own records
        root_ = tvt::ScratchDir(scratch);
        defaults_ = root_ + L"\\en_us\\profiles\\default\\";
        user_ = root_ + L"\\user\\";
        for (const std::wstring& d : {root_ + L"\\en_us", root_ + L"\\en_us\\profiles", defaults_, user_})
            CreateDirectoryW(d.c_str(), nullptr);
        wcscpy(app->Catalogue().localeFolder, (root_ + L"\\en_us\\").c_str());
        wcscpy(app->Catalogue().userProfiles, user_.c_str());
        app->Texts().resources = resources_ = LoadTestResources();
        ASSERT_NE(nullptr, resources_);
    }
    void TearDown() override {
        app->Texts().resources = nullptr;
        if (resources_) FreeLibrary(resources_);
        for (TlConfig** r : {&app->Model().config, &app->Model().savedConfig}) {
            TlDeleteConfig(*r);
            *r = nullptr;
        }
        DispatchTest::TearDown();
    }
    std::wstring root_, defaults_, user_;
    HMODULE resources_ = nullptr;
};

}  // namespace ovt
