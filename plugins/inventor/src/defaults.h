// The built-in button assignments of a configuration, by environment and number: common
// slots for every environment (views, the driver's keys, fit, the add-in's own editor
// and next-configuration commands) and slots 0 to 5 from the environment's row.
// Host's thread; reads the add-in's categories and the host's definitions at the call.
#pragma once
#include <string>

class CKvoInventor;
class CKvoInventorConfiguration;

// Empties the configuration's 32 slots and fills them; 1.
int InventorDefaultConfigurations(CKvoInventor* addIn, const std::wstring& environment, int number,
                                  CKvoInventorConfiguration* configuration);
