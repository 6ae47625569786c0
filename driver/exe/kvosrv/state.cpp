// The server's process-wide state that the entry sets up and every service reads.
#include "srv.h"

OvSrvOptions g_opt;
HINSTANCE g_instance;
wchar_t g_title[OV_PATH_CHARS];
volatile uint32_t g_quitFlag;
OvCtlFunctionTable g_ctlFnTable;
const wchar_t* g_cmdLine;
