// The Properties command: the options edited in the property sheet.
#include "processwide.h"
#include "propsheet.h"
#include "seapp.h"

namespace {

// The About text when the module's version information cannot be read.
const wchar_t kNotice[] = L"Steerline Add-in for Solid Edge\r\n\r\nCopyright (C) Marovin. All rights reserved.";

}  // namespace

void CSEApp::ShowProperties() {
    CPropSheet sheet(L"Properties", nullptr, 0);
    CPropPageAbout about;
    CPropPageOptions optionsPage(this);
    CPropPageAdvanced advanced;
    sheet.AddPage(&optionsPage);
    sheet.AddPage(&advanced);
    sheet.AddPage(&about);
    optionsPage.CopyFrom(options);
    advanced.CopyFrom(options);
    if (!GetVersionText(&about.text)) about.text = kNotice;
    const comkit::ComPtr<CSEApp> hold(this);
    if (sheet.DoModal() != IDOK || detached_) return;
    optionsPage.CopyTo(&options);
    advanced.CopyTo(&options);
    options.Save();
    SetMenuOnTop(options.MenuOnTop);
}
