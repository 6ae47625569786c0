// The host section "AXIS_FUNCTIONS": the configuration of the adapter the user edited
// last, as records of text values, read and written through CQfoConfigFile.
//
// The first record holds the adapter's name; then one record per setup: name, "motion",
// number of axes, axis list, polarity list, threshold -- or name, "button", button
// number, "none" / "release" / "press" / "any". Lists are values separated by single
// spaces.
//
// Where the host keeps the section is the store's business (SectionStore). The store of
// this system holds nothing: reading yields no records and writing fails. Tests install
// a store of their own. Host's thread only.
#pragma once
#include <string>
#include <vector>
#include "proxy.h"

typedef std::vector<std::vector<std::wstring>> SectionRecords;

class SectionStore {
public:
    virtual ~SectionStore() = default;
    virtual bool Read(const std::wstring& section, SectionRecords* records) = 0;
    virtual bool Write(const std::wstring& section, const SectionRecords& records) = 0;
};

// Installs a store (null: the system's empty one); returns the one installed before.
SectionStore* SetSectionStore(SectionStore* store);

class CQfoConfigFile {
public:
    explicit CQfoConfigFile(const CQfoProxy& proxy);
    ~CQfoConfigFile();
    CQfoConfigFile(const CQfoConfigFile&) = delete;
    CQfoConfigFile& operator=(const CQfoConfigFile&) = delete;

    // Fetches the records; true when one of them holds a value. The cursor goes to the
    // start and the current value is the first value.
    bool read();
    // The next non-empty value from the cursor on; an empty value ends its record.
    bool nextValue(std::wstring& value);
    // At the cursor: "\n" empties the rest of the record and moves to the next one; any
    // other text replaces the value and moves on.
    void setValue(const std::wstring& value);
    // Empties every value from the cursor to the end.
    void clearRest();
    // Hands the records to the store when something changed; the store's result.
    bool flush();
    bool close();
    void rewind();
    const std::wstring& currentValue() const { return m_current; }
    const SectionRecords& records() const { return m_records; }

private:
    std::wstring m_section;
    std::wstring m_current;
    SectionRecords m_records;
    size_t m_cursorRecord;
    size_t m_cursorValue;
    bool m_changed;
};
