/*
 * Holds one section of records in memory between a store and its callers, with a single cursor
 * that reading and writing share. A caller fetches with read(), walks the values with nextValue()
 * or overwrites them from rewind() on with setValue() and clearRest(), then hands them back
 * through flush() or close(). Only a real change of text sets the changed flag, so an unmodified
 * section is not written.
 */
#include "kofconfig.h"

namespace {

class EmptyStore : public SectionStore {
public:
    bool Read(const std::wstring&, SectionRecords*) override { return false; }
    bool Write(const std::wstring&, const SectionRecords&) override { return false; }
};

EmptyStore g_empty;
SectionStore* g_store = &g_empty;

}  // namespace

// The pointer is kept without ownership, so a store must outlive its installation. The built-in
// store is reported as null, which lets a caller restore the earlier state by passing the result
// back in.
SectionStore* SetSectionStore(SectionStore* store)
{
    SectionStore* previous = g_store;
    g_store = store != NULL ? store : &g_empty;
    return previous == &g_empty ? NULL : previous;
}

CQfoConfigFile::CQfoConfigFile(const CQfoProxy&)
    : m_section(L"AXIS_FUNCTIONS"), m_cursorRecord(0), m_cursorValue(0), m_changed(false)
{
}

// Writes nothing: changes reach the store only through flush() or close().
CQfoConfigFile::~CQfoConfigFile() {}

bool CQfoConfigFile::read()
{
    m_records.clear();
    m_current.clear();
    rewind();
    m_changed = false;
    // A failed read may have left partial records behind, so they are dropped.
    if (!g_store->Read(m_section, &m_records))
        m_records.clear();
    for (const auto& record : m_records) {
        if (!record.empty()) {
            m_current = record.front();
            return true;
        }
    }
    return false;
}

// With the records {"a", "", "b"} and {"c"}, successive calls give "a", then "c", then false: "b"
// lies behind the empty value. The step to the next record is not reported to the caller.
bool CQfoConfigFile::nextValue(std::wstring& value)
{
    while (m_cursorRecord < m_records.size()) {
        const auto& record = m_records[m_cursorRecord];
        if (m_cursorValue < record.size() && !record[m_cursorValue].empty()) {
            value = record[m_cursorValue++];
            m_current = value;
            return true;
        }
        ++m_cursorRecord;
        m_cursorValue = 0;
    }
    return false;
}

void CQfoConfigFile::setValue(const std::wstring& value)
{
    if (m_cursorRecord >= m_records.size())
        m_records.resize(m_cursorRecord + 1);
    auto& record = m_records[m_cursorRecord];
    // Values are blanked, not erased, so the record keeps its size: writing "B" and then "\n" over
    // {"A", "x", "y"} leaves {"B", "", ""}.
    if (value == L"\n") {
        for (size_t i = m_cursorValue; i < record.size(); ++i) {
            if (!record[i].empty()) {
                record[i].clear();
                m_changed = true;
            }
        }
        ++m_cursorRecord;
        m_cursorValue = 0;
        return;
    }
    if (m_cursorValue >= record.size())
        record.resize(m_cursorValue + 1);
    if (record[m_cursorValue] != value) {
        record[m_cursorValue] = value;
        m_changed = true;
    }
    ++m_cursorValue;
}

void CQfoConfigFile::clearRest()
{
    for (size_t r = m_cursorRecord; r < m_records.size(); ++r) {
        // Only the cursor's own record starts in the middle; later ones are emptied from their
        // first value. The cursor stays where it is.
        for (size_t v = r == m_cursorRecord ? m_cursorValue : 0; v < m_records[r].size(); ++v) {
            if (!m_records[r][v].empty()) {
                m_records[r][v].clear();
                m_changed = true;
            }
        }
    }
}

bool CQfoConfigFile::flush()
{
    if (!m_changed)
        return true;
    bool written = g_store->Write(m_section, m_records);
    // After a failed write the flag stays set, so another flush() tries again.
    if (written)
        m_changed = false;
    return written;
}

bool CQfoConfigFile::close()
{
    // The result has to be taken first, because the records are dropped even when the write fails.
    bool result = flush();
    m_records.clear();
    m_current.clear();
    m_changed = false;
    rewind();
    return result;
}

void CQfoConfigFile::rewind()
{
    m_cursorRecord = 0;
    m_cursorValue = 0;
}
