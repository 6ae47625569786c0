// Appending a line to a log file that other threads or processes append to as well: the
// server's log and the logs of the test programs' stand-ins.
//
// A write through a handle opened for appending is not atomic everywhere: under Wine
// two writers that append at once can both write at the same end, and one line
// overwrites the other (through one handle shared by threads most lines were lost).
// Every writer therefore holds an exclusive lock of one byte far beyond any end of the
// file while it appends; the lock belongs to the handle, so threads that share one wait
// for each other like processes do. A handle opened with FILE_APPEND_DATA and without
// FILE_WRITE_DATA writes at the end; one opened for writing writes where its pointer is
// (the server's first line, into the file it has just emptied).
#pragma once
#include <windows.h>

// Writes the bytes under the lock; whether all were written. Without the lock
// (a file system that has none) the bytes are appended all the same.
static inline BOOL AppendWhole(HANDLE file, const void* bytes, DWORD size) {
    OVERLAPPED at;
    ZeroMemory(&at, sizeof at);
    at.Offset = 0xFFFFFFFF;
    at.OffsetHigh = 0x7FFFFFFF;
    BOOL locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes, size, &written, NULL) && written == size;
    if (locked) UnlockFileEx(file, 0, 1, 0, &at);
    return ok;
}
