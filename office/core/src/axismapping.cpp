/*
 * Edits a working list of motion setups and derives from it the grid of cells a view displays. The
 * list is the source: an edit changes m_setups and then calls show(), which rebuilds m_rows from
 * scratch, so a cell read earlier may be stale after an edit. Cells name setups by list index, and
 * remove() keeps m_assigning in step when an erase shifts those indices. Filling a multi-axis
 * setup takes several assign() calls, and assign() leaves handing the list to the listener to a
 * later call.
 */
#include "axismapping.h"

namespace {
// Rows on which assign() gives a whole axis polarity -1; on the other rows it starts with 1.
const int kRowRy = 4, kRowRz = 5;

bool IsRow(int row) { return row >= 0 && row < CQfoAxisMapping::ROWS; }
}  // namespace

CQfoAxisMapping::CQfoAxisMapping(Listener& listener)
    : m_listener(listener), m_plugin(NULL), m_pluginIndex(-1), m_assigning(-1)
{
    show();
}

// A NULL function also yields false, so a caller must rule out NULL before reading false as "takes
// a half".
bool CQfoAxisMapping::needsWhole(const CKof_PluginFunction* function)
{
    return function != NULL && function->getNumberOfAxes() > 0;
}

CKof_PluginFunction* CQfoAxisMapping::functionOf(const CKof_FunctionSetup& setup) const
{
    return m_plugin != NULL ? m_plugin->queryFunction(setup.getName()) : NULL;
}

void CQfoAxisMapping::load(CKof_Application* plugin, int pluginIndex, const std::vector<CKof_FunctionSetup>& setups)
{
    // A negative index overrides a non-NULL plugin: both members then say "no adapter" and the
    // list stays empty.
    m_plugin = pluginIndex >= 0 ? plugin : NULL;
    m_pluginIndex = m_plugin != NULL ? pluginIndex : -1;
    m_assigning = -1;
    m_setups.clear();
    // List indices count only the setups kept here: with a button setup first and a motion setup
    // second, the motion setup gets index 0. The skipped ones are also absent from what apply()
    // hands out.
    if (m_plugin != NULL)
        for (const CKof_FunctionSetup& setup : setups)
            if (setup.getButton() == -1)
                m_setups.push_back(setup);
    show();
}

// The rows follow the working list: a button function takes the half of its polarity on
// its first axis, an axis function the whole row of every axis it maps.
void CQfoAxisMapping::show()
{
    for (Row& row : m_rows) {
        row.whole = false;
        for (Cell& cell : row.cells)
            cell = Cell{-1, 0, NULL};
    }
    for (int s = 0; s < (int)m_setups.size(); ++s) {
        const CKof_FunctionSetup& setup = m_setups[s];
        CKof_PluginFunction* function = functionOf(setup);
        // Such a setup has no cell but keeps its place in the list and is still applied.
        if (function == NULL)
            continue;
        if (!needsWhole(function)) {
            int r = setup.getAxis(0);
            // When two button functions share a half, the later one in the list is shown.
            if (IsRow(r) && !m_rows[r].whole)
                m_rows[r].cells[setup.getPolarity(0) > 0 ? POSITIVE : NEGATIVE] = Cell{s, 0, function};
            continue;
        }
        int axes = setup.getNumberOfAxes();
        axes = axes < 1 ? 1 : (axes > KOF_AXES ? KOF_AXES : axes);
        for (int k = 0; k < axes; ++k) {
            int r = setup.getAxis(k);
            if (!IsRow(r))
                continue;
            Row& row = m_rows[r];
            row.whole = true;
            // Clearing the halves makes a whole axis win whichever kind came first in the list.
            row.cells[NEGATIVE] = row.cells[POSITIVE] = Cell{-1, 0, NULL};
            row.cells[WHOLE] = Cell{s, k, function};
        }
    }
}

void CQfoAxisMapping::remove(int setup)
{
    // Empty cells carry -1, so callers can pass a cell's index without checking it first.
    if (setup < 0 || setup >= (int)m_setups.size())
        return;
    m_setups.erase(m_setups.begin() + setup);
    // The erase moves later entries down by one: with setup 3 being assigned, removing setup 1
    // makes it setup 2.
    if (m_assigning == setup)
        m_assigning = -1;
    else if (m_assigning > setup)
        --m_assigning;
    show();
}

void CQfoAxisMapping::removeShown(int row, int kind)
{
    remove(m_rows[row].cells[kind].setup);
}

int CQfoAxisMapping::slotOnRow(const CKof_FunctionSetup& setup, int row) const
{
    for (int k = 0; k < KOF_AXES; ++k)
        if (setup.getAxis(k) == row)
            return k;
    return -1;
}

bool CQfoAxisMapping::assign(int r, int kind, int f, int a)
{
    CKof_PluginFunction* function = m_plugin != NULL ? m_plugin->queryFunction(f) : NULL;
    if (!IsRow(r) || kind < NEGATIVE || kind > WHOLE || function == NULL)
        return false;
    bool whole = needsWhole(function);
    // An axis function fits only the whole cell and a button function only a half, whose axis must
    // be 0.
    if (whole != (kind == WHOLE) || a < 0 || a >= (whole ? function->getNumberOfAxes() : 1))
        return false;

    // Make room on the row as it stands.
    Row& row = m_rows[r];
    if (!row.whole) {
        if (whole) {
            // Both indices are read before the first remove(), which rewrites the cells. The
            // higher one goes first: with 2 and 5, erasing 2 first would turn 5 into 4.
            int negative = row.cells[NEGATIVE].setup, positive = row.cells[POSITIVE].setup;
            remove(negative > positive ? negative : positive);
            remove(negative > positive ? positive : negative);
        } else {
            removeShown(r, kind);
        }
    } else {
        const Cell cell = row.cells[WHOLE];
        // If the row carries an axis of the setup being assigned, only that axis is freed and the
        // setup survives. Otherwise the whole setup is removed, which also empties its cells on
        // other rows.
        if (cell.setup >= 0 && cell.setup == m_assigning) {
            m_listener.axisPlaced(cell.functionAxis);
            m_setups[cell.setup].setAxis(cell.functionAxis, -1);
            show();
        } else {
            removeShown(r, WHOLE);
        }
    }

    // The first placement creates the setup with all axes at -1; later ones fill the same entry
    // through m_assigning.
    if (m_assigning < 0) {
        const int none[KOF_AXES] = {-1, -1, -1, -1, -1, -1}, positive[KOF_AXES] = {1, 1, 1, 1, 1, 1};
        m_setups.push_back(CKof_FunctionSetup(function->getName(), KOF_EVENT_MOTION, function->getNumberOfAxes(),
                                              none, positive, 0));
        m_assigning = (int)m_setups.size() - 1;
    }
    CKof_FunctionSetup& setup = m_setups[m_assigning];
    setup.setAxis(a, r);
    if (!whole) {
        setup.setPolarity(a, kind == POSITIVE ? 1 : -1);
        m_assigning = -1;
    } else {
        setup.setPolarity(a, r == kRowRy || r == kRowRz ? -1 : 1);
        bool complete = true;
        // With three axes of which two are placed, the third is still -1, so m_assigning stays set
        // for the next call.
        for (int k = 0; k < function->getNumberOfAxes(); ++k)
            complete = complete && setup.getAxis(k) >= 0;
        if (complete)
            m_assigning = -1;
    }
    show();
    return true;
}

void CQfoAxisMapping::unassign(int r, int kind)
{
    if (!IsRow(r) || kind < NEGATIVE || kind > WHOLE)
        return;
    int setup = m_rows[r].cells[kind].setup;
    if (setup < 0)
        return;
    // A setup still being assigned is dropped without applying the list; a finished one is removed
    // and the list applied at once.
    if (setup == m_assigning) {
        m_listener.assignmentCancelled();
        remove(setup);
        return;
    }
    remove(setup);
    apply();
}

void CQfoAxisMapping::swap(int r)
{
    if (!IsRow(r))
        return;
    Row& row = m_rows[r];
    if (row.whole) {
        const Cell& cell = row.cells[WHOLE];
        if (cell.setup >= 0) {
            CKof_FunctionSetup& setup = m_setups[cell.setup];
            setup.setPolarity(cell.functionAxis, -setup.getPolarity(cell.functionAxis));
        }
    } else {
        // The new sign comes from the half shown, not the stored value: NEGATIVE becomes 1 and
        // POSITIVE becomes -1. show() then moves the functions across.
        for (int kind : {NEGATIVE, POSITIVE}) {
            int s = row.cells[kind].setup;
            if (s < 0)
                continue;
            CKof_FunctionSetup& setup = m_setups[s];
            int k = slotOnRow(setup, r);
            if (k >= 0)
                setup.setPolarity(k, kind == NEGATIVE ? 1 : -1);
        }
    }
    show();
    apply();
}

void CQfoAxisMapping::finishAssignment()
{
    // An incomplete setup is discarded, not completed, and assignmentCancelled() is not called on
    // this path.
    if (m_assigning >= 0)
        remove(m_assigning);
    apply();
}

void CQfoAxisMapping::apply()
{
    if (m_plugin != NULL)
        m_listener.apply(m_setups);
}

std::wstring CQfoAxisMapping::cellText(int r, int kind) const
{
    if (!IsRow(r) || kind < NEGATIVE || kind > WHOLE)
        return std::wstring();
    const Cell& cell = m_rows[r].cells[kind];
    if (cell.setup < 0 || cell.function == NULL)
        return std::wstring();
    wchar_t text[512] = L"";
    // The size is passed in bytes, not characters. The polarity picks the text, so swap() can
    // change what a whole cell says.
    if (kind == WHOLE)
        cell.function->getAxisCbDescription(text, sizeof text, cell.functionAxis,
                                            m_setups[cell.setup].getPolarity(cell.functionAxis));
    else
        cell.function->getFunctionCbDescription(text, sizeof text);
    return text;
}
