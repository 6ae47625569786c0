// The serial port under the layer: open with the device's line settings, read what has
// arrived, write commands, close. Reads, writes and the server's wait for the event
// character share the port's overlapped record and its event, which is the wait
// handle the server waits on.
#pragma once
#include <string>
#include "serstate.h"

namespace serport {

struct SerialPort {
    DCB saved;                  // the port's settings before the layer changed them
    bool pending;               // a write of the layer has not finished yet
    size_t pendingBytes;        // its length
    char readBuf[1024];         // the layer's own buffers: an operation that is still
    char writeBuf[256];         // running never points into a caller's memory
};

// The name to open for a port name such as "COM12:" ("\\.\COM12"); other names as given.
std::wstring PortPathFor(const wchar_t* portName);

// All answer 0 (Read: the count, Write: n) or -3 (-1 for Read and Write) as described
// with each function in the source.
int SerialPortOpen(LayerState& s, SerialPort& p);
int SerialPortClose(LayerState& s, SerialPort& p);
int SerialPortRead(LayerState& s, SerialPort& p, char* buf, size_t n);
int SerialPortWrite(LayerState& s, SerialPort& p, const char* bytes, size_t n);
int SerialPortEnableCtsFlow(LayerState& s);

}  // namespace serport
