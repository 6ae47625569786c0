// Calling convention of every plain C export between the suite's libraries.
// cdecl keeps the exported names undecorated in the 32-bit build as well.
#pragma once
#define OVAPI __cdecl
#ifdef __cplusplus
#define OV_EXTERN_C extern "C"
#else
#define OV_EXTERN_C
#endif
