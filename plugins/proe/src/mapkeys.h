// The user's mapkeys from the host's "config.pro": the list of them as button commands,
// and the watcher of the file that reads them and notices when it changed.
//
// A mapkey entry is a CProECommand of kind KVO_KIND_MACRO: command identifier = the
// mapkey's name (its key sequence), name = its label followed by a blank (when it has
// one) and "(" name ")", macro text = what the mapkey runs.
//
// Lifecycle: the button mapping opens the file, reads it into the list and closes it;
// a poll asks HasChanged and reads it again from scratch (Reload). The file stays closed
// between readings. Threads: the host's user-interface thread; nothing is locked.
#pragma once
#include "kvoframework/kvorecords.h"
#include "kvolib/kvohandle.h"
#include "proecommand.h"

class CMapkeyList : public CKvoValueList<CProECommand> {
public:
    // Copies the entry to the end.
    BOOL Append(const CProECommand& entry) { return Add(entry); }
    // Empties the list; no entry is current.
    void Clear() { RemoveAll(); }
    // The first entry whose command identifier equals the command's (any case) becomes
    // current; an empty identifier never matches.
    BOOL Find(const CKvoCommand& command);
    // The current index, or -1 when it designates no entry.
    int GetCurrentIndex() const { return IsIndex(m_nCurrent) ? m_nCurrent : -1; }
    BOOL GetCurrentName(_Kvo::CString& out) const;
    // Every field of the current entry, macro text included.
    BOOL CopyCurrent(CProECommand& out) const;
    // Removes the current entry; the entry before it becomes current.
    BOOL RemoveCurrent();
};

class CHostConfigFile {
public:
    CHostConfigFile() : m_nSize(0) { m_writeTime.dwLowDateTime = m_writeTime.dwHighDateTime = 0; }
    virtual ~CHostConfigFile() { Close(); }
    CHostConfigFile(const CHostConfigFile&) = delete;
    CHostConfigFile& operator=(const CHostConfigFile&) = delete;

    // Opens the file for reading (an existing file; others may read and write it). A path
    // replaces the stored one; NULL opens the stored one again. An open file is closed
    // first. TRUE when the file is open.
    BOOL Open(const _Kvo::KCHAR* path = NULL);
    void Close();
    BOOL IsOpen() const { return m_file.IsValid(); }
    const _Kvo::CString& GetPath() const { return m_strPath; }

    // Whether the file differs from the last reading: never read, another last-write time
    // or another size. A file that cannot be opened or whose time cannot be read counts
    // as changed.
    BOOL HasChanged();
    // Reads the open file's mapkeys into the list (entries of the same name are
    // replaced; one whose macro text is empty is removed) and remembers the file's time
    // and size. TRUE when at least one "@MAPKEY_LABEL" was seen.
    BOOL ReadMapkeys(CMapkeyList& list);
    // Reads the list again from scratch: when the file changed (or always, with
    // onlyWhenChanged FALSE) it is opened, the list emptied and read, the file closed.
    // FALSE, and the list as it was, when the file cannot be opened; otherwise the
    // result of ReadMapkeys (FALSE when nothing was read).
    BOOL Reload(CMapkeyList& list, BOOL onlyWhenChanged);

private:
    _Kvo::CHandle m_file;
    _Kvo::CString m_strPath;
    ULONGLONG m_nSize;
    FILETIME m_writeTime;
};
