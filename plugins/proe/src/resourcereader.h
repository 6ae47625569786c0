// The host's command resource files ("<command>.res" below its "text/resource" folder)
// and the message files that hold their texts per language.
//
// CFileBuffer holds one text file in memory and finds the line that follows a key.
// CProEResourceReader reads one resource file: the command's name, its label and help
// text (from the message file of the language LANG names, in the subfolder of that name
// beside the resource file, "<base name>.txt"; without one each text is its key) and
// whether it is a check button.
//
// Lifecycle: Load -> Get... -> Unload / Close; the texts stay after Close. Threads: the
// host's user-interface thread; nothing is kept between uses.
#pragma once
#include <string>
#include "kvolib/kvohandle.h"
#include "kvolib/kvostring.h"

class CFileBuffer {
public:
    CFileBuffer() {}
    virtual ~CFileBuffer() { Unload(); }
    CFileBuffer(const CFileBuffer&) = delete;
    CFileBuffer& operator=(const CFileBuffer&) = delete;

    // Reads the whole file (below 4 GB); FALSE when a file is loaded already or it cannot
    // be read (nothing is then loaded). The file stays open until Unload.
    BOOL Load(const _Kvo::CString& path);
    BOOL Unload();
    BOOL IsLoaded() const { return m_file.IsValid(); }
    // The line after the line that holds the first occurrence of key, trimmed of white
    // space at both ends. Without a text, the key, such a line or with an empty line the
    // result is the key itself and FALSE.
    BOOL GetLineAfter(_Kvo::CString& out, const char* key) const;

private:
    std::string m_text;
    _Kvo::CHandle m_file;
    _Kvo::CString m_strPath;
};

class CProEResourceReader {
public:
    CProEResourceReader() : m_bCheckButton(0) {}
    virtual ~CProEResourceReader() { Close(); }
    CProEResourceReader(const CProEResourceReader&) = delete;
    CProEResourceReader& operator=(const CProEResourceReader&) = delete;

    // Reads and parses the file; FALSE when a file is open already or it cannot be read
    // (it is then closed again). The file stays open until Close.
    BOOL Load(const _Kvo::CString& path);
    void Close();

    const _Kvo::CString& GetName() const { return m_strName; }
    const _Kvo::CString& GetLabel() const { return m_strLabel; }
    const _Kvo::CString& GetHelpText() const { return m_strHelp; }
    const _Kvo::CString& GetDescription() const { return m_strDescription; }
    // Whether the open file describes a check button (0 while no file is open).
    BOOL IsCheckButton() const { return m_file.IsValid() && m_bCheckButton; }

private:
    BOOL Parse();

    _Kvo::CHandle m_file;
    _Kvo::CString m_strPath;
    _Kvo::CString m_strName;
    _Kvo::CString m_strLabel;
    _Kvo::CString m_strHelp;
    _Kvo::CString m_strDescription;
    int m_bCheckButton;
};
