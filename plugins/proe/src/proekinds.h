// The kind tags of the Pro/ENGINEER plug-in's button commands (CKvoCommand::m_nKind):
// what a device button runs besides a host command by its name (kind 0).
#pragma once

enum {
    KVO_KIND_VIEW = 0x25573961,        // a built-in view; the item id names it (builtins.h)
    KVO_KIND_MENU_PICK = 0x25573962,   // a pick of the host's menu manager (builtins.h)
    KVO_KIND_MACRO = 0x28873961,       // a mapkey: the command identifier is its name (mapkeys.h)
};
