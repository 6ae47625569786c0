// Texts of the dialog templates and menus, German (Germany).
// The layout files in ../layout use these names; every language defines all of them.
#pragma once

// Gives the German wording as macros of plain string literals, which the preprocessor puts into
// the shared layouts. An & underlines the letter after it, and Windows takes that letter as the
// key of the control or menu entry, so a reworded caption has to be checked against its
// neighbours. The dialog tests hold the control rectangles equal across the languages, so a longer
// text gets no more room. The value here is a bare pair, since a LANGUAGE statement takes the
// primary language and the sublanguage split by a comma.
#define T_LANGUAGE LANG_GERMAN, SUBLANG_GERMAN

// Common words
#define T_CLOSE "Schließen"
#define T_CANCEL "Abbrechen"
#define T_SAVE "&Speichern"
#define T_HELP "&Hilfe"
#define T_MIN "Min"
#define T_MAX "Max"
#define T_SPEED "Tempo"
#define T_FILTERS "Filter"
#define T_TRANSLATIONS "&Schieben"
#define T_ROTATIONS "&Drehen"
// O is the marked letter, because &Drehen above already takes D.
#define T_DOMINANT "D&ominant"
#define T_MOTION_SETTINGS "Bewegungseinstellungen"

// Panel frame, save and remove configuration
#define T_PANEL_TITLE "Marovin Systemsteuerung"
#define T_SAVE_TITLE "Konfiguration speichern"
#define T_SAVE_PROMPT "Name der Benutzerkonfiguration:"
#define T_REMOVE_TITLE "Benutzerkonfiguration entfernen"
#define T_REMOVE_DELETE "Konfiguration &löschen"

// User macro editor
#define T_MACRO_TITLE "Makro-Editor"
#define T_MACRO_INSERT_PAUSE "&Pause einfügen"
#define T_MACRO_DELETE_LAST "&Letztes löschen"
#define T_MACRO_CLEAR_ALL "&Alles löschen"
#define T_MACRO_NAME_LABEL "Makroname:"
#define T_MACRO_TEXT_LABEL "Makro:"

// Device search warning of the server
#define T_SEARCH_TITLE "Kein 3D-Gerät gefunden"
#define T_SEARCH_RETRY "&Wiederholen"
#define T_SEARCH_NOT_FOUND "Das eingestellte Gerät wurde nicht gefunden."
// Names two buttons by their captions, so it has to change together with T_SEARCH_RETRY and
// T_CANCEL.
#define T_SEARCH_RETRY_CANCEL "Wiederholen sucht nach einem Gerät; Abbrechen beendet den Treiber."
#define T_SEARCH_FUTURE "Künftig"
#define T_SEARCH_KEEP_WARNING "Diese Warnung vor der Gerätesuche weiter anzeigen"
#define T_SEARCH_ABORT "Bei einem Fehler oder ohne Gerät sofort beenden, damit Anwendungen ohne 3D-Gerät weiterlaufen"
#define T_SEARCH_NO_WARNING "Vor der Suche nicht warnen (die Suche kann Minuten dauern)"

// Motion settings
#define T_ADVANCED "&Erweitert >"
#define T_SENSITIVITY "Empfindlichkeit"
#define T_PRECISION "Präzision"
#define T_THRESHOLD "Schwelle"
#define T_SINGLE_AXIS "Einzelne Achse"
#define T_REZERO "Gerät &nullen"
#define T_RESET_DEFAULTS "&Standardwerte"
#define T_ORIENTATION_BUTTON "&Ausrichtung..."
#define T_HAND_MOTION "Hand-/Gerätebewegung"
#define T_APP_MOTION "Anwendungsbewegung"

// Orientation
#define T_ORIENTATION_TITLE "Ausrichtung"
#define T_ZOOM_ORIENTATION "Zoom-Ausrichtung"
#define T_SCROLL_ORIENTATION "Bildlauf-Ausrichtung"

// Instructions
#define T_OPEN_PANEL "&Systemsteuerung öffnen"
#define T_DONT_SHOW_AGAIN "Anleitung für diese Anwendung nicht mehr zeigen"

// Menus
#define T_MENU_OPEN_PANEL "Systemsteuerung ö&ffnen"
// S marks closing, while the entry for opening marks F. T_OPEN_PANEL has the same words as that
// entry but marks S, so the two macros cannot be merged.
#define T_MENU_CLOSE_PANEL "Systemsteuerung &schließen"
#define T_MENU_EXIT "&Beenden"
// By Windows convention the three dots tell the user that the command asks for more before it
// acts.
#define T_MENU_NEW_COMMAND "&Neuer Befehl..."
#define T_MENU_EDIT_COMMAND "Befehl &bearbeiten..."
#define T_MENU_DELETE_COMMAND "Befehl &löschen"
#define T_MENU_UNASSIGNED_KEY "&Nicht belegt"
#define T_MENU_RESET_DEFAULT "&Standard wiederherstellen"
#define T_MENU_CONFIGURATION "&Konfiguration"
#define T_MENU_SAVE_AS "Speichern &unter..."
#define T_MENU_AUTOSAVE "&Automatisch speichern"
#define T_MENU_DELETE_SAVED "Gespeicherte Konfiguration &löschen..."
#define T_MENU_RESTORE_DEFAULTS "Alle Standardwerte &wiederherstellen"
#define T_MENU_IMPORT "&Importieren..."
#define T_MENU_EXPORT "E&xportieren..."
#define T_MENU_EXIT_PANEL "Systemsteuerung b&eenden"
#define T_MENU_DEVICE "&Gerät"
#define T_MENU_LEDS "&LEDs ein"
#define T_MENU_BEEPS "&Signaltöne ein"
#define T_MENU_SHORT_STRINGS "&Kurze Texte im Display"
// A is marked, since L belongs to the LEDs entry.
#define T_MENU_LONG_STRINGS "L&ange Texte im Display"
#define T_MENU_BLACK_ON_WHITE "Display &schwarz auf weiß"
#define T_MENU_MAKER_HELP "Marovin-&Hilfe"
#define T_MENU_TIPS "&Tipps und Tricks"
#define T_MENU_WEB_SITE "Marovin im &Web"
#define T_MENU_LOG_FILE "&Protokolldatei schreiben"
#define T_MENU_SUPPORT "Technischer &Support"
// The marked letter is b, which can also be typed on a keyboard without an Ü key.
#define T_MENU_ABOUT "Ü&ber Tarnvik..."
#define T_MENU_DISABLE "&Deaktivieren"
#define T_MENU_ENABLE "&Aktivieren"
