// A fake UI layer for the server's tests. Keys of its ini section: initResult (0),
// name ("Fake UI"), filterResult (0; 6 consumes every event), crash (filter).
// Settings-sync packets are recorded; a packet whose hash the server does not accept is
// refused with 21, and a get is answered with a set packet through the server: version
// 1.0, function i as number 12 named "Panel", any other item {index, 7}.
#include "fakecommon.h"

// Answers the UI layer's calls from its ini section and records the ones a test is likely to look
// for. The longest path is settings sync: OvUiHandleSyncPacket records a packet, has its hash
// checked through the function table kept by OvUiInit, and answers a get by sending a set packet
// back through the same table. Lookups of configuration files and protocols report HVT_NOT_FOUND.
static HMODULE g_module;
static std::wstring g_name;
static const OvCtlFunctionTable* g_table;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

static const std::wstring& Name() {
    if (g_name.empty()) g_name = fake::ModuleName(g_module);
    return g_name;
}

extern "C" {

void OVAPI OvUiGetInfo(wchar_t* name) {
    // A shorter name is padded with zeros up to the limit, so the caller's buffer must hold at
    // least OV_UI_NAME_CHARS - 1 characters.
    if (name) wcsncpy(name, fake::ConfigText(Name(), L"name", L"Fake UI").c_str(), OV_UI_NAME_CHARS - 1);
}

HvtErrorCode OVAPI OvUiInit(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                            const wchar_t* const* cmdLine, uint32_t* initData) {
    g_table = table;
    // 99 in the record marks a null initData.
    fake::Record(Name(), fake::Format(L"OvUiInit initData=%u", initData ? *initData : 99));
    return (HvtErrorCode)fake::ConfigInt(Name(), L"initResult", 0);
}

HvtErrorCode OVAPI OvUiFilter(ZiHvtEvent* e) {
    // Tested before the event is recorded, so a scripted crash leaves no OvUiFilter line for that
    // event.
    if (fake::ConfigText(Name(), L"crash", L"") == L"filter") fake::Crash();
    const ZiMotionData& m = e->u.motion;
    fake::Record(Name(), fake::Format(L"OvUiFilter type=%u axes=%d,%d,%d,%d,%d,%d period=%d buttons=0x%x", e->type,
                                      m.tx, m.ty, m.tz, m.rx, m.ry, m.rz, m.period, m.buttonsCurrent));
    return (HvtErrorCode)fake::ConfigInt(Name(), L"filterResult", 0);
}

HvtErrorCode OVAPI OvUiSetMode(int32_t mode) {
    fake::Record(Name(), fake::Format(L"OvUiSetMode %d", mode));
    return 0;
}

HvtErrorCode OVAPI OvUiServiceRequest(MSG* message) { return 0; }
uint32_t OVAPI OvUiIsForeground(void) { return 0; }

HvtErrorCode OVAPI OvUiSetAppHdl(const OvAppHdl* app) {
    fake::Record(Name(), L"OvUiSetAppHdl");
    return 0;
}

HvtErrorCode OVAPI OvUiCloseAppHdl(const OvAppHdl* app) {
    fake::Record(Name(), L"OvUiCloseAppHdl");
    return 0;
}

void OVAPI OvUiTerm(void) { fake::Record(Name(), L"OvUiTerm"); }

HvtErrorCode OVAPI OvUiOutOfBand(ZiHvtEvent* event) {
    fake::Record(Name(), L"OvUiOutOfBand");
    return (HvtErrorCode)fake::ConfigInt(Name(), L"outOfBandResult", 0);
}

HvtErrorCode OVAPI OvUiCheckForConfig(const wchar_t* exeName, wchar_t* path) { return HVT_NOT_FOUND; }
HvtErrorCode OVAPI OvUiGetConfigProtocol(const wchar_t* fileName, int32_t* protocol) { return HVT_NOT_FOUND; }
HvtErrorCode OVAPI OvUiGetConfigProtocolEx(const wchar_t* filePath, int32_t* protocol) { return HVT_NOT_FOUND; }
HvtErrorCode OVAPI OvUiGetConfigInt32Value(const OvAppHdl* app, const wchar_t* key, int32_t* value) {
    return HVT_INVALID_ARGUMENT;
}
HvtErrorCode OVAPI OvUiHandleSyncPacket(ZiSyncPacket* packet) {
    if (!packet) return HVT_INVALID_ARGUMENT;
    const int32_t* d = packet->data.words;
    // Recorded ahead of the hash check, so refused packets show up too.
    fake::Record(Name(), fake::Format(L"OvUiHandleSyncPacket size=%u op=%u item=%u data=%d,%d", packet->size,
                                      packet->opCode, packet->itemCode, d[0], d[1]));
    // Only the low 16 bits of the hash are checked. Without a table, or without this entry in it,
    // the packet is accepted unchecked.
    if (g_table && g_table->OvCtlCheckSyncHash && !g_table->OvCtlCheckSyncHash((uint16_t)packet->hashCode))
        return (HvtErrorCode)21;
    // A packet other than a get ends here with success, as does a get when there is no way to send
    // the answer.
    if (packet->opCode != ZI_SYNC_OP_GET || !g_table || !g_table->OvCtlSendSync) return HVT_OK;
    static ZiSyncPacket answer;
    // The packet is static, so it is cleared each time; otherwise the name from an earlier
    // function answer would remain in a later one.
    answer = ZiSyncPacket{};
    answer.size = 24;
    answer.hashCode = packet->hashCode;
    answer.opCode = ZI_SYNC_OP_SET;
    answer.itemCode = packet->itemCode;
    // The general answer, which the version and function items then adjust. A get with first word
    // 3 yields {3, 7}, or for a function {3, 12} followed by the name.
    answer.data.words[0] = d[0];
    answer.data.words[1] = 7;
    // The comma joins both assignments into one statement, so both depend on the condition.
    if (packet->itemCode == ZI_SYNC_ITEM_VERSION) answer.data.words[0] = 1, answer.data.words[1] = 0;
    if (packet->itemCode == ZI_SYNC_ITEM_FUNCTION) {
        answer.data.words[1] = 12;
        wcscpy((wchar_t*)&answer.data.words[2], L"Panel");
        answer.size = 28 + 2 * 5;
    }
    // The send happens while the arguments are evaluated, so this line is written after
    // OvCtlSendSync has returned and shows its result.
    fake::Record(Name(), fake::Format(L"OvCtlSendSync %d", g_table->OvCtlSendSync(&answer)));
    return HVT_OK;
}
HvtErrorCode OVAPI OvUiMatchConfigProtocol(const wchar_t* exeName, int32_t protocol, wchar_t* path,
                                           int32_t pathChars) {
    return HVT_NOT_FOUND;
}
HvtErrorCode OVAPI OvUiHandleSyncPacketReply(ZiSyncPacket* packet, uint32_t* length) { return 0; }

}  // extern "C"
