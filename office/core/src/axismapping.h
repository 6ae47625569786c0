// CQfoAxisMapping: what the axis-mapping control shows and edits, without windows. It
// holds the working list of setups of one adapter, and for each of the six device axes
// (rows Tx, Ty, Tz, Rx, Ry, Rz) the cells it shows: two halves (negative, positive) that
// carry button functions, or one whole cell that carries one axis of an axis function.
// A function with several axes is assigned axis by axis; until every axis is placed its
// setup is "being assigned" and the list is not applied.
//
// Lifecycle: load() with the adapter (or none) and its current setups; then assign(),
// unassign() and swap() as the user drags and picks commands. The listener hears what the
// view around it must do: the tree's marks, and applying the list to the adapter.
// Threads: one, the thread of the page's window.
#pragma once
#include <string>
#include <vector>
#include "kofcore/kofapplication.h"

class CQfoAxisMapping {
public:
    enum Kind { NEGATIVE = 0, POSITIVE = 1, WHOLE = 2 };
    static const int ROWS = KOF_AXES;

    struct Cell {
        int setup;         // index into the working list, -1: empty
        int functionAxis;  // the function's axis shown
        CKof_PluginFunction* function;
    };
    struct Row {
        bool whole;  // one whole cell instead of two halves
        Cell cells[3];
    };

    class Listener {
    public:
        // An axis of the setup being assigned was placed again: it is free once more.
        virtual void axisPlaced(int functionAxis) = 0;
        // The setup being assigned was unassigned: the assignment is over.
        virtual void assignmentCancelled() = 0;
        // The working list is the adapter's configuration from now on.
        virtual void apply(const std::vector<CKof_FunctionSetup>& setups) = 0;

    protected:
        ~Listener() {}
    };

    explicit CQfoAxisMapping(Listener& listener);

    // Shows the adapter's motion setups (setups for device buttons are skipped); no
    // adapter (index -1): empty rows.
    void load(CKof_Application* plugin, int pluginIndex, const std::vector<CKof_FunctionSetup>& setups);
    // Function index f of the adapter on cell (row, kind), for its axis a: false when the
    // cell does not take that kind of function or the function does not exist.
    bool assign(int row, int kind, int function, int axis);
    // The setup shown by the cell leaves the list (ends an assignment under way).
    void unassign(int row, int kind);
    // Halves change places with the sign of their polarity; a whole cell's direction flips.
    void swap(int row);
    // Ends an assignment still under way and applies the list.
    void finishAssignment();
    void apply();

    const Row& row(int r) const { return m_rows[r]; }
    const std::vector<CKof_FunctionSetup>& setups() const { return m_setups; }
    int pluginIndex() const { return m_pluginIndex; }
    int assigning() const { return m_assigning; }
    CKof_Application* plugin() const { return m_plugin; }
    // The text a cell shows: the function's description, or an axis function's axis in
    // the direction of its polarity.
    std::wstring cellText(int row, int kind) const;
    // The kind of cell a function needs: WHOLE for an axis function, else the halves.
    static bool needsWhole(const CKof_PluginFunction* function);

private:
    void show();
    void remove(int setup);
    void removeShown(int row, int kind);
    // The slot of the setup that maps to the row, -1 when none.
    int slotOnRow(const CKof_FunctionSetup& setup, int row) const;
    CKof_PluginFunction* functionOf(const CKof_FunctionSetup& setup) const;

    Listener& m_listener;
    CKof_Application* m_plugin;
    int m_pluginIndex;
    int m_assigning;  // -1: none
    std::vector<CKof_FunctionSetup> m_setups;
    Row m_rows[ROWS];
};
