// The office event model: the device event an adapter sees (CKof_Event), the functions an
// adapter offers (CKof_PluginFunction), the assignment of axes or a button to a function
// (CKof_FunctionSetup), a live pairing of a setup with its function (CKof_EventConnection)
// and the per-adapter chooser (CKof_EventMultiplexer) that decides for every event which
// function runs and with which values.
//
// Lifecycle and threads: adapters keep static tables of functions and setups. The
// multiplexer of an adapter is filled by its configuration setters and read by the
// adapter's worker thread (kofpluginthread.h), which serialises both; getFunction keeps
// pointers into the connection list (sticky, held) that a rebuild clears.
#pragma once
#include <cstdio>
#include <vector>
#include "kofapi.h"

class CQfoConfigFile;

enum KOF_EventType { KOF_EVENT_NONE = 0, KOF_EVENT_BUTTON = 1, KOF_EVENT_MOTION = 2 };
enum KOF_ButtonEventType { KOF_BUTTON_NONE = 0, KOF_BUTTON_RELEASE = 1, KOF_BUTTON_PRESS = 2, KOF_BUTTON_ANY = 3 };
// 0: a button function; 1..6: a motion function on that many axes; -1 also marks a
// button function when a setup is derived from a function.
typedef int KOF_FunctionType;

const int KOF_NAME_LENGTH = 32;  // characters, terminator included
const int KOF_AXES = 6;

// One device event. Every setter keeps: a button event has zero axes and length 0; a
// motion event has a nonzero length; a zero event has type 0, zero axes and length 0.
class KOF_API CKof_Event {
public:
    CKof_Event();
    CKof_Event(int tx, int ty, int tz, int rx, int ry, int rz, int button, int state);

    // Button other than -1: a button event; else a motion event, or a zero event when the
    // six values have length 0.
    void setData(int tx, int ty, int tz, int rx, int ry, int rz, int button, int state);
    // Button -1: a zero event; else a button event with that state.
    void setData(int button, int state);
    void setData(const int axes[KOF_AXES]);
    // Scales the axes to the length n (0: a zero event).
    void setVectorLength(int n);
    void swapAxes(int i, int j);
    void zeroEventData();

    int getAxis(int i) const;
    int getButton() const { return m_button; }
    int getButtonState() const { return m_buttonState; }
    KOF_EventType getEventType() const { return (KOF_EventType)m_type; }
    int getVectorLength() const { return m_length; }
    void getMotionData(int out[KOF_AXES]) const;
    int getDominantAxis() const;
    int getDominantAxisVectorLength() const;

    bool isButtonEvent() const { return m_type == KOF_EVENT_BUTTON; }
    bool isButtonPressEvent() const { return isButtonEvent() && m_buttonState != 0; }
    bool isButtonReleaseEvent() const { return isButtonEvent() && m_buttonState == 0; }
    bool isMotionEvent() const { return m_type == KOF_EVENT_MOTION; }
    bool isZeroEvent() const { return m_type == KOF_EVENT_NONE; }
    bool isZeroMotionEvent() const { return isZeroEvent() || isButtonEvent(); }
    // Motion (1, 0, 0, 0, 0, 0): what the connection module sends when it registers.
    bool isRegisterEvent() const;

    int m_type;
    int m_axes[KOF_AXES];  // Tx, Ty, Tz, Rx, Ry, Rz
    int m_button;          // -1: none
    int m_buttonState;     // nonzero: pressed
    int m_length;          // trunc(sqrt(sum of squares)) of a motion event, else 0
};

typedef void (*KOF_FunctionCallback)(const CKof_Event& event);

class KOF_API CKof_PluginFunction {
public:
    CKof_PluginFunction(const wchar_t* name, KOF_FunctionType type, KOF_FunctionCallback callback,
                        int descriptionId, int d0p = 0, int d0n = 0, int d1p = 0, int d1n = 0, int d2p = 0,
                        int d2n = 0, int d3p = 0, int d3n = 0, int d4p = 0, int d4n = 0, int d5p = 0, int d5n = 0);

    KOF_FunctionCallback getFunction() const { return m_callback; }
    const wchar_t* getName() const { return m_name; }
    KOF_FunctionType getFunctionType() const { return m_type; }
    int getNumberOfAxes() const;
    // The description, or for axis k the text of its positive (value >= 0) or negative
    // direction, from the core's string table into the buffer (size in bytes).
    wchar_t* getFunctionCbDescription(wchar_t* buffer, int size) const;
    wchar_t* getAxisCbDescription(wchar_t* buffer, int size, int axis, int value) const;

    wchar_t m_name[KOF_NAME_LENGTH];
    int m_descriptionId;
    int m_directionIds[2 * KOF_AXES];  // axis k: positive at 2k, negative at 2k + 1
    KOF_FunctionType m_type;
    KOF_FunctionCallback m_callback;
};

class KOF_API CKof_FunctionSetup {
public:
    CKof_FunctionSetup(const wchar_t* name = L"", int eventType = KOF_EVENT_NONE);
    CKof_FunctionSetup(const wchar_t* name, int eventType, int numberOfAxes, const int axis[KOF_AXES],
                       const int polarity[KOF_AXES], int threshold);
    CKof_FunctionSetup(const wchar_t* name, int eventType, int button, int buttonEvent);
    // Used when the user assigns a function: takes its name and, by its type, the kind.
    CKof_FunctionSetup& operator=(const CKof_PluginFunction& function);

    int getAxis(int k) const;      // 0 outside 0..5
    int getPolarity(int k) const;  // 1 outside 0..5
    void setAxis(int k, int axis);
    void setPolarity(int k, int polarity);
    void setThreshold(int threshold);  // stores the absolute value
    int getThreshold() const { return m_threshold; }
    const wchar_t* getName() const { return m_name; }
    void setName(const wchar_t* name);
    int getEventType() const { return m_eventType; }
    int getNumberOfAxes() const { return m_numberOfAxes; }
    int getButton() const { return m_button; }
    int getButtonEvent() const { return m_buttonEvent; }
    bool isButton() const { return m_button != -1; }
    bool isDefaultButtonHandler() const { return m_button == -2; }
    static int buttonStateToEvent(int state) { return state ? KOF_BUTTON_PRESS : KOF_BUTTON_RELEASE; }
    bool IsValid() const;
    void clear();
    // The configuration file's block of this setup, and the section record (kofconfig.h).
    void serialize(FILE* file) const;
    void serialize(CQfoConfigFile& section) const;
    // Reads up to the next block start (or the end of the file); clears first.
    void deserialize(FILE* file);
    // Reads one record; false when the section holds no further setup.
    bool deserialize(CQfoConfigFile& section);

    wchar_t m_name[KOF_NAME_LENGTH];
    int m_eventType;
    int m_axis[KOF_AXES];
    int m_polarity[KOF_AXES];
    int m_threshold;    // dead band on the mapped length, 0..200
    int m_button;       // -1: not a button setup; -2: any button
    int m_buttonEvent;  // KOF_ButtonEventType
    int m_spare[12];
    int m_numberOfAxes;  // 0: one direction of axis[0] only
};

class KOF_API CKof_EventConnection {
public:
    CKof_EventConnection();
    CKof_EventConnection(const CKof_FunctionSetup& setup, CKof_PluginFunction* function);
    CKof_EventConnection(const CKof_EventConnection& other) = default;
    // Copies everything but the function.
    CKof_EventConnection& operator=(const CKof_EventConnection& other);
    // Takes the setup and clears the mapping.
    CKof_EventConnection& operator=(const CKof_FunctionSetup& setup);

    // Maps the event through the setup into the mapped event.
    void setEventData(const CKof_Event& event);
    void setEventData(int tx, int ty, int tz, int rx, int ry, int rz, int button, int state);
    void zeroEventData();
    int getRawVectorLength() const { return m_rawLength; }
    bool isHighPriorityEvent() const { return m_highPriority; }
    const CKof_Event& getMappedEvent() const { return m_mapped; }
    const CKof_FunctionSetup& getSetup() const { return m_setup; }
    CKof_PluginFunction* getFunction() const { return m_function; }

    CKof_Event m_mapped;
    CKof_FunctionSetup m_setup;
    int m_output[KOF_AXES];
    int m_rawLength;
    bool m_highPriority;
    CKof_PluginFunction* m_function;
};

class KOF_API CKof_EventMultiplexer {
public:
    CKof_EventMultiplexer();
    // A copy holds copies of the connections and starts with no sticky or held connection.
    CKof_EventMultiplexer(const CKof_EventMultiplexer& other);
    CKof_EventMultiplexer& operator=(const CKof_EventMultiplexer& other);
    ~CKof_EventMultiplexer();

    // Appends a connection when the function exists and carries the setup's name.
    void addConnection(const CKof_FunctionSetup& setup, CKof_PluginFunction* function);
    CKof_FunctionSetup* getFunctionSetup(int i);
    CKof_EventConnection* getConnection(int i);
    int getNumberOfConnections() const { return (int)m_connections.size(); }
    // The function that the event runs, or null; the event becomes the mapped event of
    // the connection chosen.
    CKof_PluginFunction* getFunction(CKof_Event& event);
    void clear();
    // Every connection's setup, in order.
    void serialize(FILE* file) const;
    void serialize(CQfoConfigFile& section) const;

    std::vector<CKof_EventConnection> m_connections;
    CKof_EventConnection* m_sticky;  // the running motion connection
    CKof_EventConnection* m_held;    // a button-kind function fired by an axis
    int m_threshold;                 // 60
};
