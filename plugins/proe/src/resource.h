// Resource ids of the Pro/ENGINEER plug-in (kvoproe.rc).
#pragma once

// Categories of the command catalogue
#define IDS_CATEGORY_VIEWS 283
#define IDS_CATEGORY_MENU_PICKS 295

// Built-in views: the item id of each view is the id of its display text.
#define IDS_VIEW_ISO 608
#define IDS_VIEW_DIMETRIC 609
#define IDS_VIEW_TRIMETRIC 610
#define IDS_VIEW_TOP 670
#define IDS_VIEW_RIGHT 671
#define IDS_VIEW_FRONT 678
#define IDS_VIEW_LEFT 679
#define IDS_VIEW_BACK 683
#define IDS_VIEW_BOTTOM 684
#define IDS_VIEW_REFIT 685

// Menu picks, likewise
#define IDS_PICK_NOTE 611
#define IDS_PICK_ARROW 612
#define IDS_PICK_CURVE 613
#define IDS_PICK_SKETCH 614
#define IDS_PICK_LINE 615
#define IDS_PICK_MOVE 616
#define IDS_PICK_MODIFY 617
#define IDS_PICK_DELETE 618
#define IDS_PICK_SETUP 619
#define IDS_PICK_DONE_RETURN 620
