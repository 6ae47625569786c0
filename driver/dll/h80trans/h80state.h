// Process-wide state of the shared-memory transport and the pieces that share it.
#pragma once
#include <windows.h>
#include "h80layout.h"
#include "ovtranslayer.h"
#include "ovuilayer.h"

// One connected application's ring.
struct H80Connection {
    H80Connection* next;
    int number;                  // 0..99, the map's name number
    HANDLE mapping;
    H80ConnectionMap* view;
    uint32_t head;               // the driver's own write offset; the map's copy is only published
    uint16_t sequence;           // the number the next entry bears, 1..65535
    UINT messageId;              // "HovantaMessage00", set when the open succeeded
    HWND window;
};

// One handle given out by the open request.
struct H80Handle {
    H80Handle* next;
    uint32_t id;
    OvAppHdl* app;
    H80Connection* connection;
};

struct H80State {
    HMODULE module;
    bool owned;
    HANDLE dvrLock, appLock, dvrPoke, appPoke, owner, mapping;
    H80RequestMap* map;
    bool ownerHeld;
    OvCtlFunctionTable ctl;      // slots 0..12 and 14..19 are kept
    OvDriverVersion version;
    UINT messageId;
    H80Handle* handles;          // newest first
    uint32_t nextHandleId;
    H80Connection* connections;  // newest first
    int connectionCounter;
    uint8_t eventCounter;
    uint32_t mark;
};

extern H80State g_h80;

// Log texts of the transport's string table (h80log.cpp).
void H80Log(UINT textId);
void H80LogFormat(uint32_t level, UINT textId, ...);

// Connections and rings.
H80Connection* H80CreateConnection(HWND window);
void H80CloseConnection(H80Connection* connection);
uint16_t H80FlushConnection(H80Connection* connection);
void H80RemoveSharedObjects();
uint32_t H80FreeSpace(uint32_t head, uint32_t tail, int headers);
int32_t H80WriteEvent(H80Connection* connection, ZiHvtEvent* event);
int32_t H80WriteSync(H80Connection* connection, const ZiSyncPacket* packet);
void H80RefreshMark();
void H80MarkPeriod(ZiHvtEvent* event);

// Handles (h80state.cpp).
H80Handle* H80FindHandle(uint32_t id);
H80Handle* H80FindApp(const OvAppHdl* app);
H80Handle* H80AddHandle(OvAppHdl* app, H80Connection* connection);
void H80DropHandle(H80Handle* handle);   // unlinks and frees; the connection stays
void H80FreeHandles();

// The request cycle (h80requests.cpp) and the request map with its named objects (h80state.cpp).
void H80ServeRequest();
bool H80CreateRequestMap();
