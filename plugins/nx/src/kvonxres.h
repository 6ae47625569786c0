/* Resource identifiers of the NX plug-in's own strings (the framework's are in
   kvoframeworkres.h). Plain definitions, for the resource compiler and for C++. */
#ifndef KVONXRES_H
#define KVONXRES_H

#define IDS_KVONX_NO_PART          606   /* display name of the no-part application */
#define IDS_KVONX_DEVICE_SETTINGS  607   /* the editor's device-settings button */

#endif
