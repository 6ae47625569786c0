// Texts of the dialog templates and menus, English (United States).
// The layout files in ../layout use these names; every language defines all of them.
#pragma once

// Gives the English wording under the same macro names as the other languages, so that one set of
// layouts compiles into each language build. A name missing here would stay in the layout as an
// undefined word. Captions whose text is null in the expected tables are tested for being
// non-empty, not for their words, so a rewording passes while an empty literal fails. The bare
// pair fits a LANGUAGE statement, and parentheses would break it.
#define T_LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US

// Common words
#define T_CLOSE "Close"
#define T_CANCEL "Cancel"
#define T_SAVE "&Save"
#define T_HELP "&Help"
#define T_MIN "Min"
#define T_MAX "Max"
#define T_SPEED "Speed"
#define T_FILTERS "Filters"
#define T_TRANSLATIONS "&Translations"
#define T_ROTATIONS "&Rotations"
#define T_DOMINANT "&Dominant"
#define T_MOTION_SETTINGS "Motion Settings"

// Panel frame, save and remove configuration
#define T_PANEL_TITLE "Marovin Control Panel"
#define T_SAVE_TITLE "Save Configuration"
#define T_SAVE_PROMPT "Enter a name for the user configuration:"
#define T_REMOVE_TITLE "Remove User Configuration"
#define T_REMOVE_DELETE "&Delete Configuration"

// User macro editor
#define T_MACRO_TITLE "User Macro Editor"
#define T_MACRO_INSERT_PAUSE "Insert &Pause"
#define T_MACRO_DELETE_LAST "Delete &Last"
#define T_MACRO_CLEAR_ALL "&Clear All"
#define T_MACRO_NAME_LABEL "Macro name:"
#define T_MACRO_TEXT_LABEL "User macro:"

// Device search warning of the server
#define T_SEARCH_TITLE "No 3D Device Found"
#define T_SEARCH_RETRY "&Retry"
#define T_SEARCH_NOT_FOUND "The device named in the settings was not found."
// Quotes the captions of T_SEARCH_RETRY and T_CANCEL, so the three texts have to be changed
// together.
#define T_SEARCH_RETRY_CANCEL "Retry lets the driver search for a device; Cancel ends the driver."
#define T_SEARCH_FUTURE "In future"
#define T_SEARCH_KEEP_WARNING "Keep showing this warning before searching for a device"
#define T_SEARCH_ABORT "Stop at once on an error or when no device is found, so that applications go on without a 3D device"
#define T_SEARCH_NO_WARNING "Do not warn before searching (searching can take minutes)"

// Motion settings
#define T_ADVANCED "&Advanced >"
#define T_SENSITIVITY "Sensitivity"
#define T_PRECISION "Precision"
#define T_THRESHOLD "Threshold"
#define T_SINGLE_AXIS "Single Axis"
// Z is marked here and E in the next macro, which keeps both apart from the R of &Rotations.
#define T_REZERO "Re&zero Device"
#define T_RESET_DEFAULTS "R&eset Defaults"
#define T_ORIENTATION_BUTTON "&Orientation..."
#define T_HAND_MOTION "Hand/Device Motion"
#define T_APP_MOTION "Application Motion"

// Orientation
#define T_ORIENTATION_TITLE "Orientation"
#define T_ZOOM_ORIENTATION "Zoom Orientation"
#define T_SCROLL_ORIENTATION "Scroll Orientation"

// Instructions
#define T_OPEN_PANEL "Open &Control Panel"
#define T_DONT_SHOW_AGAIN "Do not show instructions for this application again"

// Menus
#define T_MENU_OPEN_PANEL "&Open Control Panel"
// C marks closing here and O marks opening in the entry above. T_OPEN_PANEL marks C for opening,
// so it cannot stand in for that menu entry.
#define T_MENU_CLOSE_PANEL "&Close Control Panel"
#define T_MENU_EXIT "E&xit"
#define T_MENU_NEW_COMMAND "&New Command..."
// The dots follow the Windows convention for commands that ask for input first. The delete entry
// below acts without them.
#define T_MENU_EDIT_COMMAND "&Edit Command..."
#define T_MENU_DELETE_COMMAND "&Delete Command"
#define T_MENU_UNASSIGNED_KEY "&Unassigned"
#define T_MENU_RESET_DEFAULT "&Reset to Default"
#define T_MENU_CONFIGURATION "&Configuration"
#define T_MENU_SAVE_AS "&Save As..."
// A is marked, since S belongs to the Save As entry.
#define T_MENU_AUTOSAVE "Save &Automatically"
#define T_MENU_DELETE_SAVED "&Delete Saved Configuration..."
#define T_MENU_RESTORE_DEFAULTS "&Restore All Defaults"
#define T_MENU_IMPORT "&Import..."
#define T_MENU_EXPORT "E&xport..."
#define T_MENU_EXIT_PANEL "E&xit Control Panel"
#define T_MENU_DEVICE "&Device"
#define T_MENU_LEDS "&LEDs On"
#define T_MENU_BEEPS "&Beeps On"
#define T_MENU_SHORT_STRINGS "&Short Strings on Display"
// O is marked, since S belongs to the short strings and L to the LEDs.
#define T_MENU_LONG_STRINGS "L&ong Strings on Display"
#define T_MENU_BLACK_ON_WHITE "Display &Black on White"
#define T_MENU_MAKER_HELP "Marovin &Help"
#define T_MENU_TIPS "&Tips and Tricks"
#define T_MENU_WEB_SITE "Marovin on the &Web"
#define T_MENU_LOG_FILE "Write a &Log File"
#define T_MENU_SUPPORT "Technical &Support"
#define T_MENU_ABOUT "&About Tarnvik..."
#define T_MENU_DISABLE "&Disable"
#define T_MENU_ENABLE "&Enable"
