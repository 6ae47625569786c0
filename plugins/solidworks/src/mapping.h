// CMapping: the modeless button-mapping panel, as the rest of the add-in calls it. The
// add-in object opens and deletes it; on the host's user-interface thread.
#pragma once
#include <windows.h>

namespace vlnsw {

class CSwtestApp;
class CCommands;

class CMapping {
public:
    // The panel from dialog template templateId; null while the add-in has none.
    static CMapping* Create(CSwtestApp* app, CCommands* commands, int deviceType, int deviceData, UINT templateId);
    virtual ~CMapping();

    // Shows or hides the panel: its previous visibility.
    int Show(int show);
    void SelectConfigurationNumber(int number);
    void ShowButtonTexts(int docType);
};

}  // namespace vlnsw
