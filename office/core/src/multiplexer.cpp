/*
 * Turns raw device events into the one plug-in function they should run, with the values that
 * function gets. Each connection maps an event through its own setup, and the multiplexer compares
 * the mapped lengths to choose a winner. A choice depends on earlier events: a running function
 * resists being replaced, and a one-shot function has to be released before it fires again. Both
 * memories are pointers into the connection list, so whatever changes or copies the list resets
 * them.
 */
#include <math.h>
#include <stdlib.h>
#include <wchar.h>
#include "kofconfig.h"
#include "kofcore/kofevent.h"

CKof_EventConnection::CKof_EventConnection() : m_function(NULL) { zeroEventData(); }

CKof_EventConnection::CKof_EventConnection(const CKof_FunctionSetup& setup, CKof_PluginFunction* function)
    : m_setup(setup), m_function(function)
{
    zeroEventData();
}

// The function pointer isn't copied; the target keeps its own. Code that needs the function as
// well must copy-construct, as the multiplexer's assignment does.
CKof_EventConnection& CKof_EventConnection::operator=(const CKof_EventConnection& other)
{
    m_mapped = other.m_mapped;
    m_setup = other.m_setup;
    for (int k = 0; k < KOF_AXES; ++k)
        m_output[k] = other.m_output[k];
    m_rawLength = other.m_rawLength;
    m_highPriority = other.m_highPriority;
    return *this;
}

CKof_EventConnection& CKof_EventConnection::operator=(const CKof_FunctionSetup& setup)
{
    m_setup = setup;
    zeroEventData();
    return *this;
}

void CKof_EventConnection::zeroEventData()
{
    m_mapped.zeroEventData();
    for (int k = 0; k < KOF_AXES; ++k)
        m_output[k] = 0;
    m_rawLength = 0;
    m_highPriority = false;
}

void CKof_EventConnection::setEventData(int tx, int ty, int tz, int rx, int ry, int rz, int button, int state)
{
    setEventData(CKof_Event(tx, ty, tz, rx, ry, rz, button, state));
}

void CKof_EventConnection::setEventData(const CKof_Event& event)
{
    // Every early return below leaves this zeroed state, which means no match.
    zeroEventData();
    const CKof_FunctionSetup& s = m_setup;
    if (s.m_eventType == KOF_EVENT_BUTTON) {
        if (!event.isButtonEvent())
            return;
        // A setup button of -2 accepts any button.
        if (s.m_button != -2 && s.m_button != event.getButton())
            return;
        if (s.m_buttonEvent != KOF_BUTTON_ANY && s.m_buttonEvent != CKof_FunctionSetup::buttonStateToEvent(event.getButtonState()))
            return;
        m_mapped.setData(event.getButton(), event.getButtonState());
        return;
    }
    if (s.m_eventType != KOF_EVENT_MOTION || !event.isMotionEvent())
        return;

    int input[KOF_AXES];
    event.getMotionData(input);
    int result[KOF_AXES] = {0, 0, 0, 0, 0, 0};
    const int t = s.m_threshold;
    const LONGLONG denominatorPerRaw = 350 - t;  // only valid setups (t <= 200) get here
    if (s.m_numberOfAxes >= 1) {
        int n = s.m_numberOfAxes > KOF_AXES ? KOF_AXES : s.m_numberOfAxes;
        double sum = 0;
        for (int k = 0; k < n; ++k) {
            int a = s.m_axis[k];
            // With t = 60 a push of 10 becomes 70 and passes, giving 12 instead of nothing. Only
            // the local copy of the input changes.
            if (a == 1 && input[1] > 0) {
                input[1] += t;  // a push up passes the dead band at once
                m_highPriority = true;
            } else if (a == 4) {
                m_highPriority = true;
            }
            m_output[k] = a >= 0 && a < KOF_AXES ? input[a] * s.m_polarity[k] : 0;
            sum += (double)m_output[k] * m_output[k];
        }
        m_rawLength = (int)sqrt(sum);
        LONGLONG denominator = denominatorPerRaw * m_rawLength;
        // Maps lengths from t to 350 onto 0 to 350 and keeps the direction. With t = 60, outputs
        // 120 and 160 have length 200 and become 101 and 135, while a length of 350 stays 350.
        if (m_rawLength > t && denominator > 0)
            for (int k = 0; k < n; ++k)
                result[k] = (int)((double)m_output[k] * (m_rawLength - t) * 350.0 / (double)denominator);
    } else {
        // A function without axes listens to one direction of one axis. With polarity -1 and t =
        // 60, an input of -200 gives -168 and an input of 200 gives 0.
        int a = s.m_axis[0];
        int v = a >= 0 && a < KOF_AXES ? input[a] : 0;
        if ((LONGLONG)s.m_polarity[0] * v <= 0)
            v = 0;  // only the direction the polarity names passes
        m_output[0] = v;
        m_rawLength = abs(v);
        LONGLONG denominator = denominatorPerRaw * m_rawLength;
        if (m_rawLength > t && denominator > 0)
            result[0] = (int)((double)(m_rawLength - t) * v * 350.0 / (double)denominator);
    }
    m_mapped.setData(result);
}

CKof_EventMultiplexer::CKof_EventMultiplexer() : m_sticky(NULL), m_held(NULL), m_threshold(60) {}

// The copy starts with nothing running, because the other object's pointers refer to its own list.
CKof_EventMultiplexer::CKof_EventMultiplexer(const CKof_EventMultiplexer& other)
    : m_connections(other.m_connections), m_sticky(NULL), m_held(NULL), m_threshold(other.m_threshold)
{
}

CKof_EventMultiplexer& CKof_EventMultiplexer::operator=(const CKof_EventMultiplexer& other)
{
    if (this != &other) {
        m_connections.clear();
        m_connections.reserve(other.m_connections.size());
        for (const auto& c : other.m_connections)
            m_connections.push_back(c);  // copies keep their functions
        m_threshold = other.m_threshold;
        m_sticky = NULL;
        m_held = NULL;
    }
    return *this;
}

CKof_EventMultiplexer::~CKof_EventMultiplexer() {}

// A setup whose name differs from the function's, or that has no function, is dropped silently.
void CKof_EventMultiplexer::addConnection(const CKof_FunctionSetup& setup, CKof_PluginFunction* function)
{
    if (function == NULL || wcscmp(setup.getName(), function->getName()) != 0)
        return;
    m_sticky = NULL;  // the list may move
    m_held = NULL;
    m_connections.push_back(CKof_EventConnection(setup, function));
}

CKof_FunctionSetup* CKof_EventMultiplexer::getFunctionSetup(int i)
{
    CKof_EventConnection* c = getConnection(i);
    return c != NULL ? &c->m_setup : NULL;
}

// The pointer is valid only until the list changes; an index out of range gives null.
CKof_EventConnection* CKof_EventMultiplexer::getConnection(int i)
{
    return i >= 0 && i < (int)m_connections.size() ? &m_connections[i] : NULL;
}

void CKof_EventMultiplexer::clear()
{
    m_connections.clear();
    m_sticky = NULL;
    m_held = NULL;
}

// The event is input and output: on success it is replaced by the mapped one, and on null it is
// unchanged.
CKof_PluginFunction* CKof_EventMultiplexer::getFunction(CKof_Event& event)
{
    // With T = 60, q is 15 and release is 45. Starting above 60 but letting go only at 45 keeps a
    // wavering push from switching on and off.
    const int T = m_threshold, q = T / 4, release = T - q;
    if (event.isZeroEvent()) {
        m_sticky = NULL;
        m_held = NULL;
        return NULL;
    }
    if (event.isButtonEvent()) {
        CKof_EventConnection* exact = NULL;
        CKof_EventConnection* fallback = NULL;
        for (auto& c : m_connections) {
            // Button -1 marks the motion connections. Among the others the first one naming this
            // button wins, and the last -2 handler is used only if there is none.
            if (c.m_setup.m_button == -1)
                continue;
            c.setEventData(event);
            if (!c.m_mapped.isButtonEvent())
                continue;
            if (c.m_setup.m_button != -2) {
                if (exact == NULL)
                    exact = &c;
            } else {
                fallback = &c;  // the last default handler
            }
        }
        CKof_EventConnection* chosen = exact != NULL ? exact : fallback;
        if (chosen == NULL)
            return NULL;
        event = chosen->m_mapped;
        return chosen->m_function;
    }
    if (!event.isMotionEvent())
        return NULL;

    // A held connection has already fired and is skipped below until its push drops to release or
    // less.
    if (m_held != NULL) {
        m_held->setEventData(event);
        if (m_held->m_mapped.getVectorLength() <= release)
            m_held = NULL;
    }
    // A running function may change to its own longest connection, and stops being sticky when
    // none is above release.
    if (m_sticky != NULL) {
        CKof_PluginFunction* running = m_sticky->m_function;
        CKof_EventConnection* longest = NULL;
        for (auto& c : m_connections) {
            if (c.m_function != running)
                continue;
            c.setEventData(event);
            int L = c.m_mapped.getVectorLength();
            if (L > release && (longest == NULL || L > longest->m_mapped.getVectorLength()))
                longest = &c;
        }
        m_sticky = longest;
    }
    CKof_EventConnection* best = m_sticky;
    int bar = T;
    if (m_sticky != NULL) {
        // Another function has to beat the running one by a third: at length 90 the bar is 120.
        int keep = 4 * m_sticky->m_mapped.getVectorLength() / 3;
        bar = keep > T ? keep : T;
    }
    bool prioritySeen = false;
    for (auto& c : m_connections) {
        if (&c == m_held || c.m_setup.m_button != -1)
            continue;
        c.setEventData(event);
        int L = c.m_mapped.getVectorLength();
        // Connections of the same function don't compete as rivals; with a bar of 120 one needs a
        // length above 105 to take over.
        if (best != NULL && c.m_function == best->m_function) {
            if (L + q > bar) {
                best = &c;
                bar = L + q;
            }
        } else if (L > bar) {
            best = &c;
            bar = L + q;
            prioritySeen = c.m_highPriority;
        } else if (L > bar - 2 * q && !prioritySeen) {
            prioritySeen = c.m_highPriority;
            if (c.m_highPriority) {
                best = &c;
                bar = L + q;
            } else {
                best = NULL;  // a near tie cancels the choice
                bar = bar > L + q ? bar : L + q;
            }
        }
    }
    if (best == NULL)
        return NULL;
    // A push mainly along an axis this connection does not use.
    if (event.getDominantAxisVectorLength() > best->m_rawLength + q)
        return NULL;
    event = best->m_mapped;
    if (event.isMotionEvent()) {
        // Functions of type 0 fire once per push; the others keep running.
        if (best->m_function->getFunctionType() != 0)
            m_sticky = best;
        else
            m_held = best;
        int L = event.getVectorLength();
        // A winner at or below T still passes, with length 1. Above it the length is stretched
        // again: 205 with T = 60 gives 145 * 350 / 290 = 175.
        int n = 1;
        if (L > T) {
            n = (int)((LONGLONG)(L - T) * 350 / (350 - T));
            if (n == 0)
                n = 1;
        }
        event.setVectorLength(n);
    }
    return best->m_function;
}

// Only setups are written, not function pointers, and in list order, which also affects how
// getFunction settles ties.
void CKof_EventMultiplexer::serialize(FILE* file) const
{
    for (const auto& c : m_connections)
        c.m_setup.serialize(file);
}

void CKof_EventMultiplexer::serialize(CQfoConfigFile& section) const
{
    for (const auto& c : m_connections)
        c.m_setup.serialize(section);
}
