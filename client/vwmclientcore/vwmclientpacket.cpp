/*
 * Checks, reads, sends and posts whole sync packets. A received packet passes
 * VwmClientDriverPacket first; the readers after it go by the packet's own size and item and do
 * not repeat that check.
 */
#include "vwmclientpacket.h"
#include "vwmclientlink.h"
#include "vwmprotocol.h"

const ZiSyncPacket* VwmClientDriverPacket(HWND driver, WPARAM sender, LPARAM copyData, uint32_t opCode) {
    const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(copyData);
    // The header length is tested before the packet is touched, as the next step may read its
    // opCode.
    if (!driver || reinterpret_cast<HWND>(sender) != driver || !cds || cds->dwData != VWM_COPYDATA_SYNC || !cds->lpData ||
        cds->cbData < ZI_SYNC_HEADER_BYTES)
        return nullptr;
    const ZiSyncPacket* p = static_cast<const ZiSyncPacket*>(cds->lpData);
    return VwmClientPacketReadable(p, cds->cbData, opCode == VWM_CLIENT_ANY_OPERATION ? p->opCode : opCode) ? p : nullptr;
}

std::wstring VwmClientPacketText(const ZiSyncPacket* packet, uint32_t at) {
    std::wstring text;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(packet);
    // Both bytes of a character must lie below the size, so an odd last byte is left out: from 24
    // to a size of 32 the reads are at 24, 26, 28 and 30.
    for (uint32_t o = at; o + 1 < packet->size; o += 2) {
        const wchar_t c = static_cast<wchar_t>(b[o] | (b[o + 1] << 8));
        if (!c) break;
        text += c;
    }
    return text;
}

bool VwmClientFunctionEntry(const ZiSyncPacket* packet, VwmFunctionEntry* entry) {
    if (packet->itemCode != ZI_SYNC_ITEM_FUNCTION) return false;
    entry->number = packet->data.words[0];
    entry->code = packet->data.words[1];
    entry->name = VwmClientPacketText(packet, ZI_SYNC_HEADER_BYTES + 8);
    return true;
}

bool VwmClientSendPacket(HWND driver, HWND from, const ZiSyncPacket& packet, UINT timeoutMs) {
    if (!driver) return false;
    COPYDATASTRUCT cds = {VWM_COPYDATA_SYNC, packet.size, const_cast<ZiSyncPacket*>(&packet)};
    DWORD_PTR result = 0;
    // Success means that the window answered within the time; its answer in result is not looked
    // at.
    return SendMessageTimeoutW(driver, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&cds),
                               SMTO_NORMAL, timeoutMs, &result) != 0;
}

bool VwmClientPostAssignment(HWND driver, UINT syncSet, const ZiSyncPacket& packet) {
    // Button 3 with function 9 becomes 0x00090003.
    return VwmClientPost(driver, syncSet, VwmSyncWParam(packet.hashCode, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT),
                         static_cast<LPARAM>(static_cast<LONG>(VwmPack16(packet.data.words[1], packet.data.words[0]))));
}
