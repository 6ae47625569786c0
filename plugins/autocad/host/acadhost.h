// The AutoCAD host as the application sees it: the thin layer of the host's calls and
// objects that acadkvo17 uses, declared by this project under the host's own names.
//
// Which calls, in what order, on which thread: AutoCAD loads the application module and
// calls its acrxEntryPoint (rxapp.h) on its main thread for every application message;
// everything the application does afterwards -- command functions (edcommand.h),
// reactor notifications (edreactor.h, docman.h), the window-message filter and the
// windows it creates (acadapp.h), the command-line calls (ads.h) -- happens on that same
// thread, from inside those calls or from the host's message loop. No call of this layer
// is made from another thread.
//
// The module imports the plain calls by name from the host library acadhost.dll
// (acadhost.def lists them all, cdecl, undecorated, and the one member function the
// host implements, AcEditorReactor::veto); the objects -- the command stack, the editor,
// the document manager -- are reached through those calls and used through their
// virtual operations. In the tests the library is the
// fake AutoCAD of testing/fakehosts/autocad.
//
// Headers: acbase.h (characters, results, the system registry), rxapp.h (application
// messages and framework), edcommand.h (command stack), edreactor.h (editor and its
// reactors), docman.h (documents, document manager and its reactors), ads.h (system
// variables, result buffers, printing, prompts), acadapp.h (main window, message filter,
// module name, colours, UI library start), gegeom.h (points, vectors, matrices: the
// project's own value classes, no host call), dbobjects.h (database, objects, entities,
// viewports, view records, transactions), gsview.h (graphics views), edview.h (drawing
// views, current viewport and view), selset.h (selection sets).
#pragma once
#include "acbase.h"
#include "rxapp.h"
#include "edcommand.h"
#include "edreactor.h"
#include "docman.h"
#include "ads.h"
#include "acadapp.h"
#include "gegeom.h"
#include "dbobjects.h"
#include "gsview.h"
#include "edview.h"
#include "selset.h"
