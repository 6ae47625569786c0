#include "serialport.h"
#include <string.h>
#include <wctype.h>

namespace serport {

namespace {

constexpr unsigned kWriteMsPerByte = 25;    // 9600 baud with two stop bits, generously
constexpr DWORD kReadGuardMs = 500;         // a read of queued bytes never takes this long
constexpr DWORD kCancelGuardMs = 1000;
constexpr DWORD kLateWriteMs = 100;         // extra time a late write gets before it is cancelled

bool Usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// Polls the overlapped record until its operation has finished or the time is up. The
// event cannot tell, since the server's own wait for the event character shares it.
bool WaitDone(const OVERLAPPED& ov, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!HasOverlappedIoCompleted(&ov)) {
        if (GetTickCount() - start >= ms) return false;
        Sleep(1);
    }
    return true;
}

// Ends the layer's unfinished write: gives it the time its bytes need on the line and
// a little more, then cancels it (a device that holds the line back loses the command).
bool FinishPending(LayerState& s, SerialPort& p) {
    if (!p.pending) return true;
    OVERLAPPED& ov = s.device.overlapped;
    if (!WaitDone(ov, static_cast<DWORD>(kWriteMsPerByte * p.pendingBytes) + kLateWriteMs)) {
        CancelIoEx(s.device.serialHandle, &ov);
        if (!WaitDone(ov, kCancelGuardMs)) return false;
    }
    p.pending = false;
    return true;
}

}  // namespace

std::wstring PortPathFor(const wchar_t* portName) {
    std::wstring name = portName ? portName : L"";
    if (!name.empty() && name.back() == L':') name.pop_back();
    bool com = name.size() > 3 && _wcsnicmp(name.c_str(), L"COM", 3) == 0;
    for (size_t i = 3; com && i < name.size(); ++i) com = iswdigit(name[i]) != 0;
    return com ? L"\\\\.\\" + name : std::wstring(portName ? portName : L"");
}

// Opens the port named in the current device: 9600 baud, 8 data bits, 2 stop bits, no
// parity, CR as the event character, reads that return at once. 0, or -3.
int SerialPortOpen(LayerState& s, SerialPort& p) {
    const std::wstring path = PortPathFor(s.device.port);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED | FILE_FLAG_NO_BUFFERING, nullptr);
    if (!Usable(h)) return -3;
    HANDLE event = nullptr;
    DCB dcb;
    memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    COMMTIMEOUTS timeouts = {MAXDWORD, 0, 0, 0, 0};
    bool ok = GetCommState(h, &dcb) != FALSE;
    if (ok) {
        p.saved = dcb;
        dcb.BaudRate = CBR_9600;
        dcb.ByteSize = 8;
        dcb.StopBits = TWOSTOPBITS;
        dcb.Parity = NOPARITY;
        dcb.fBinary = TRUE;
        dcb.fParity = FALSE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        dcb.EvtChar = '\r';
        ok = SetCommState(h, &dcb) != FALSE;
    }
    if (ok) {
        // The settings above already raise both lines; a port without modem lines (or a
        // driver that refuses the escape functions) is still usable.
        EscapeCommFunction(h, SETRTS);
        EscapeCommFunction(h, SETDTR);
        ok = SetCommTimeouts(h, &timeouts) != FALSE;
    }
    if (ok) {
        event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ok = event != nullptr;
    }
    if (ok) ok = SetCommMask(h, EV_RXFLAG) != FALSE;
    if (!ok) {
        if (event) CloseHandle(event);
        CloseHandle(h);
        return -3;
    }
    memset(&s.device.overlapped, 0, sizeof s.device.overlapped);
    s.device.overlapped.hEvent = event;
    s.device.waitHandle = event;
    s.device.serialHandle = h;
    p.pending = false;
    return 0;
}

// Purges both directions, puts the old settings back with DTR and RTS down, closes.
// No write of the layer is left running on the closed port. 0, or -3 when not open.
int SerialPortClose(LayerState& s, SerialPort& p) {
    HANDLE h = s.device.serialHandle;
    if (!Usable(h) || !s.IsOpen()) return -3;
    PurgeComm(h, PURGE_TXABORT);
    PurgeComm(h, PURGE_RXABORT);
    PurgeComm(h, PURGE_TXCLEAR);
    PurgeComm(h, PURGE_RXCLEAR);
    FinishPending(s, p);
    DCB dcb = p.saved;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    SetCommState(h, &dcb);
    CloseHandle(h);
    CloseHandle(s.device.waitHandle);
    p.pending = false;
    memset(&s.device.overlapped, 0, sizeof s.device.overlapped);
    s.device.serialHandle = nullptr;
    s.device.waitHandle = INVALID_HANDLE_VALUE;
    return 0;
}

// Reads at most n bytes, and only as many as the port holds, so that the read finishes
// at once and never waits on the server's thread: the count (0 when nothing waits), or
// -1 when the port fails or the layer's last write still runs (the bytes then stay in
// the port for a later call).
int SerialPortRead(LayerState& s, SerialPort& p, char* buf, size_t n) {
    HANDLE h = s.device.serialHandle;
    if (!Usable(h) || !buf) return -1;
    if (p.pending) {
        if (!HasOverlappedIoCompleted(&s.device.overlapped)) return -1;
        p.pending = false;
    }
    DWORD errors = 0;
    COMSTAT stat;
    memset(&stat, 0, sizeof stat);
    if (!ClearCommError(h, &errors, &stat)) return -1;
    DWORD want = stat.cbInQue;
    if (want > n) want = static_cast<DWORD>(n);
    if (want > sizeof p.readBuf) want = sizeof p.readBuf;
    if (want == 0) return 0;
    OVERLAPPED& ov = s.device.overlapped;
    ResetEvent(ov.hEvent);
    DWORD got = 0;
    if (!ReadFile(h, p.readBuf, want, nullptr, &ov)) {
        if (GetLastError() != ERROR_IO_PENDING) return -1;
        if (!WaitDone(ov, kReadGuardMs)) {
            CancelIoEx(h, &ov);
            if (!WaitDone(ov, kCancelGuardMs)) {
                p.pending = true;   // keep the record untouched until it ends
                p.pendingBytes = 0;
                return -1;
            }
        }
    }
    if (!GetOverlappedResult(h, &ov, &got, FALSE) && got == 0) return 0;
    if (got > want) got = want;
    memcpy(buf, p.readBuf, got);
    return static_cast<int>(got);
}

// Writes n bytes: n, or -1. A write that the port does not finish at once gets the
// time its bytes need on the line; when it runs longer it is left to finish and the
// next operation waits for it (or cancels it).
int SerialPortWrite(LayerState& s, SerialPort& p, const char* bytes, size_t n) {
    HANDLE h = s.device.serialHandle;
    if (!Usable(h) || !bytes || n > sizeof p.writeBuf) return -1;
    if (!FinishPending(s, p)) return -1;
    memcpy(p.writeBuf, bytes, n);
    OVERLAPPED& ov = s.device.overlapped;
    DWORD done = 0;
    if (WriteFile(h, p.writeBuf, static_cast<DWORD>(n), nullptr, &ov)) {
        GetOverlappedResult(h, &ov, &done, FALSE);
        return done == n ? static_cast<int>(n) : -1;
    }
    if (GetLastError() != ERROR_IO_PENDING) return -1;
    if (!WaitDone(ov, static_cast<DWORD>(kWriteMsPerByte * n))) {
        p.pending = true;
        p.pendingBytes = n;
        return static_cast<int>(n);
    }
    if (!GetOverlappedResult(h, &ov, &done, FALSE)) return -1;
    return done == n ? static_cast<int>(n) : -1;
}

// Switches CTS output flow control on (older firmware needs it). 0, or -3.
int SerialPortEnableCtsFlow(LayerState& s) {
    HANDLE h = s.device.serialHandle;
    if (!Usable(h)) return -3;
    DCB dcb;
    memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) return -3;
    dcb.fOutxCtsFlow = TRUE;
    if (!SetCommState(h, &dcb)) return -3;
    return 0;
}

}  // namespace serport
