// What the add-in calls of Inventor: the host's DISPIDs by object, the IIDs of the host
// interfaces it queries or sinks, and the vtable positions of the site and the add-in
// record (IUnknown's three methods are positions 0 to 2). Host constants, used as they
// stand; the add-in and the fake host of its tests share them.
#pragma once
#include <windows.h>

namespace invhost {

// {70109AA0-63C1-11D2-B78B-0060B0EC020B}: the application object.
const IID kApplicationIid = {0x70109AA0, 0x63C1, 0x11D2, {0xB7, 0x8B, 0x00, 0x60, 0xB0, 0xEC, 0x02, 0x0B}};
// {A0481EE7-2031-11D3-B78D-0060B0F159EF}: the add-in record.
const IID kAddInRecordIid = {0xA0481EE7, 0x2031, 0x11D3, {0xB7, 0x8D, 0x00, 0x60, 0xB0, 0xF1, 0x59, 0xEF}};
// {EF0F253F-6AF9-40A8-BD13-B136E00B6588}: a toolbar.
const IID kToolbarIid = {0xEF0F253F, 0x6AF9, 0x40A8, {0xBD, 0x13, 0xB1, 0x36, 0xE0, 0x0B, 0x65, 0x88}};
// Event interfaces (dispatch): button definition, user interface, application.
const IID kButtonEventsIid = {0x9B5D2EC6, 0xA4BD, 0x4B3A, {0x8A, 0x34, 0x06, 0x9E, 0xE5, 0x2B, 0x00, 0x9D}};
const IID kUserInterfaceEventsIid = {0x9BC9A7EC, 0xA0AD, 0x433B, {0xBB, 0x3C, 0x9A, 0xC3, 0x0C, 0x90, 0x30, 0xE4}};
const IID kApplicationEventsIid = {0xCD4C47ED, 0xC403, 0x4F42, {0xB3, 0xBF, 0x0A, 0x90, 0xF3, 0xE8, 0x9D, 0x81}};

// The site: position 3 gives the application (IUnknown**), position 5 the add-in record.
const unsigned kSiteApplication = 3;
const unsigned kSiteAddIn = 5;
// The add-in record: position 12 takes one VARIANT_BOOL, position 19 nothing.
const unsigned kRecordFlag = 12;
const unsigned kRecordNoArgument = 19;

namespace app {
const DISPID kDocuments = 0x3000103;
const DISPID kActiveView = 0x3000106;
const DISPID kEvents = 0x3000112;
const DISPID kAddIns = 0x3000125;
const DISPID kMainWindow = 0x300012A;
const DISPID kCommandManager = 0x300012D;
const DISPID kLanguage = 0x3000130;
const DISPID kSoftwareVersion = 0x3000134;
const DISPID kUserInterface = 0x3000156;
const DISPID kReady = 0x300015E;
}  // namespace app

const DISPID kVersionNumber = 0x3003707;   // version object

namespace cmd {
const DISPID kDefinitions = 0x300331D;
const DISPID kCategories = 0x300331C;
}  // namespace cmd

namespace category {
const DISPID kCount = 0x3009803;           // number of members; members by Item (0)
const DISPID kDisplayName = 0x3009805;
const DISPID kInternalName = 0x3009806;
}  // namespace category
// Member types of a category ("Type" by name) and the interfaces asked for them.
const LONG kTypeDefinitionA = 0x3009C00;
const LONG kTypeDefinitionB = 0x3009E00;
const LONG kTypeDefinitionC = 0x3009B00;
const IID kDefinitionAIid = {0xDBADC913, 0x8652, 0x4B4E, {0xB1, 0x3E, 0xB3, 0x56, 0xCC, 0x4E, 0x9B, 0xEE}};
const IID kDefinitionBIid = {0x91B9E6B9, 0xB526, 0x45A8, {0xA7, 0xFD, 0x0D, 0x2F, 0xFD, 0x1D, 0x6E, 0xF5}};
const IID kDefinitionCIid = {0x1ABBBF4A, 0x8946, 0x4A44, {0xBF, 0xAE, 0xF3, 0x20, 0x0B, 0x41, 0xAA, 0x40}};
const DISPID kControlDefinition = 0x300840D;  // toolbar control

namespace document {
const DISPID kFullFileName = 0x3000202;
}
namespace addin {
const DISPID kClassId = 0x3001101;
const DISPID kActivated = 0x3001104;
}  // namespace addin
const LONG kLastVersionWithAccelerator = 100266199;

const DISPID kItem = 0;                    // collections: Item by name or 1-based index
const DISPID kCount = 0x7F000006;

namespace defs {
const DISPID kAddButton = 0x3009B02;       // (name, internal, 2, client id, long, short, small, large, 0xA801)
}
namespace def {
const DISPID kEnabled = 0x3009A05;
const DISPID kInternalName = 0x3009A0F;
const DISPID kDisplayName = 0x3009A10;
const DISPID kExecute = 0x3009A11;
}  // namespace def
const DISPID kOnExecute = 0x3009C81;       // button definition event

namespace ui {
const DISPID kEvents = 0x300DD0B;
const DISPID kToolbars = 0x300DD01;
const DISPID kActiveEnvironment = 0x300DD02;
const DISPID kEnvironments = 0x300DD04;
}  // namespace ui

namespace bars {
const DISPID kAdd = 0x3008101;             // (name, internal, 0xA901, client id)
}
namespace bar {
const DISPID kControls = 0x3008202;
const DISPID kInternalName = 0x3008207;
const DISPID kVisible = 0x300820B;
const LONG kType = 0x3008200;              // its "Type"
}  // namespace bar
const DISPID kAddControl = 0x3008303;      // control collection: (definition, 0)

namespace env {
const DISPID kDisplayName = 0x3007E06;
const DISPID kInternalName = 0x3007E07;
const DISPID kToolbars = 0x3007E0F;
}  // namespace env
const DISPID kAddToolbar = 0x300B004;      // an environment's toolbar list

namespace uievents {
const DISPID kUnhandled = 0x3011201;
const DISPID kToolbarsReady = 0x3011202;
const DISPID kEnvironment = 0x3011203;
const LONG kKindA = 0xC701;
const LONG kKindB = 0xC703;
}  // namespace uievents

namespace appevents {
const DISPID kPollA = 0x300061B;
const DISPID kPollB = 0x300061E;
const DISPID kReady = 0x3000621;
}  // namespace appevents

const LONG kBefore = 0x1001;
const LONG kAfter = 0x1002;
const LONG kHandlingCode = 0x202;

namespace docs {
const DISPID kOpen = 0x3000302;            // (full file name, TRUE)
}
namespace view {
const DISPID kCamera = 0x300040E;
}
namespace camera {
const DISPID kOrientation = 0x300360A;
const DISPID kApply = 0x3003609;
}  // namespace camera

const LONG kNewerHosts = 100000000;

}  // namespace invhost
