/*
 * Builds keyboard and mouse input records and passes them to the user-interface seam, which
 * answers the key queries too.
 */
#include "inputrecords.h"
#include "uiseams/uiseams.h"

namespace kof {

INPUT KeyRecord(WORD key, bool release)
{
    // Zeroing matters: a time of 0 lets the system stamp the event itself.
    INPUT record = {};
    record.type = INPUT_KEYBOARD;
    record.ki.wVk = key;
    record.ki.wScan = (WORD)MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    record.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
    return record;
}

INPUT MouseRecord(DWORD flags, LONG dx, LONG dy, DWORD data)
{
    INPUT record = {};
    record.type = INPUT_MOUSE;
    record.mi.dx = dx;
    record.mi.dy = dy;
    record.mi.mouseData = data;
    record.mi.dwFlags = flags;
    return record;
}

UINT SendRecords(const std::vector<INPUT>& records)
{
    // An empty list never reaches the seam and counts as 0 sent.
    if (records.empty())
        return 0;
    std::vector<INPUT> copy(records);  // the system's call takes them writable
    return uiseams::Ui().SendInput((UINT)copy.size(), copy.data(), (int)sizeof(INPUT));
}

bool KeyHeld(int key) { return (uiseams::Ui().GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace kof
