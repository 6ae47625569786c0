/*
 * Links the add-in to the device driver through a hidden window, turning driver events into calls
 * on the owner and owner changes into driver calls. Records arrive in EventCallback, wait in a
 * locked queue and are taken out by the window's thread, one per posted message, then go through
 * Dispatch to button commands or settings updates. Stored settings, assignments and labels mirror
 * what the driver is believed to hold, so the sending methods can skip values that have not
 * changed. QueryAll refills that mirror before the owner resynchronises. Handlers are counted
 * because a command may close the link while one of them is still running.
 */
#include "eventwindow.h"
#include <string.h>
#include <algorithm>
#include <new>
#include "comkit/guard.h"
#include "comkit/object.h"
#include "ziapp.h"

namespace {

const wchar_t kClassName[] = L"KvoInventor Event Wnd";
const wchar_t kTitle[] = L"Marovin Interface";
const char kApplicationName[] = "KvoInventor";
const int kFirstNameLength = 50;
// Both name lengths count characters without the terminator; FetchFunctions allocates one element
// more, so its first buffer has 101.
const int kNameBufferMinimum = 100;
const size_t kLongestName = ZI_SYNC_DATA_BYTES / sizeof(wchar_t);

// Pairs an item code with the line OnSyncSet prints for it; a code missing from the table prints
// nothing.
struct TracedItem {
    uint32_t item;
    const wchar_t* trace;
};
const TracedItem kTracedItems[] = {
    {ZI_SYNC_ITEM_VERSION, L" item: ZI_SYNC_ITEM_VERSION\n"},
    {ZI_SYNC_ITEM_FUNCTION, L" item: ZI_SYNC_ITEM_FUNCTION\n"},
    {ZI_SYNC_ITEM_AXIS_LABEL, L" item: ZI_SYNC_ITEM_AXIS_LABEL\n"},
    {ZI_SYNC_ITEM_ORIENTATION, L" item: ZI_SYNC_ITEM_ORIENTATION\n"},
    {ZI_SYNC_ITEM_AXES_STATE, L" item: ZI_SYNC_ITEM_AXES_STATE\n"},
};

// GetProcAddress returns an untyped pointer, so these signatures and their calling convention must
// match the library's exports exactly.
typedef int32_t(OVAPI* RegisterCallbackFn)(ZiEventCallback callback, void* context);
typedef void(OVAPI* UnregisterCallbackFn)(void);

// RegisterWindowMessageW gives the same number for the same string throughout the session, so
// these strings are what ties the window to whoever else posts the messages. The numbers are not
// compile-time constants, which is why OnMessage compares with if and not with a switch.
struct Messages {
    UINT library = RegisterWindowMessageW(L"HovantaMessage00");
    UINT command = RegisterWindowMessageW(L"CommandEvent");
    UINT dequeue = RegisterWindowMessageW(L"DequeueEvent");
};
const Messages& RegisteredMessages() {
    static const Messages messages;
    return messages;
}
// Registered when the module loads.
const Messages& g_messages = RegisteredMessages();

// GetModuleHandleW finds a library already loaded in this process and neither loads it nor adds a
// reference. Callers must handle null, both for an absent library and for an absent export.
FARPROC LibraryEntry(const char* name) {
    HMODULE library = GetModuleHandleW(L"ziappdll");
    return library ? GetProcAddress(library, name) : nullptr;
}

// 0 stays 0, 1 stays 1, anything else is 2.
int NormalisedFilter(int32_t value) { return value == 0 ? 0 : value == 1 ? 1 : 2; }

// A class that already exists counts as registered. Any other failure leaves the flag false, so
// the next window tries again.
void RegisterClassOnce() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    // Messages sent during CreateWindowExW go to the default procedure, since no object is
    // attached to the window yet.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = comkit::ThisModule();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

// The counted reference keeps the owner alive for as long as this object exists; m_owner is the
// plain typed pointer used for calls and adds no reference of its own.
CKvoEventWindow::CKvoEventWindow(CKvoInventor* owner) : m_ownerRef(owner ? owner->Identity() : nullptr), m_owner(owner) {
    memset(&m_device, 0, sizeof m_device);
    InitializeCriticalSection(&m_queueLock);
    RegisterClassOnce();
    // The window procedure is set once the window exists, so WM_CREATE's work runs here.
    m_window = CreateWindowExW(0, kClassName, kTitle, WS_CHILD, 0, 0, 10, 10, GetDesktopWindow(), nullptr,
                               comkit::ThisModule(), nullptr);
    if (m_window) {
        // The object pointer goes in before the procedure is swapped, so WindowProc can find its
        // object from the first message it receives.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CKvoEventWindow::WindowProc));
        OnCreate();
    }
}

CKvoEventWindow::~CKvoEventWindow() {
    // Unlink must run while the lock still exists: it unregisters the callback that enters the
    // lock and then takes the lock itself to empty the queue.
    Unlink();
    m_ownerRef.Reset();
    DeleteCriticalSection(&m_queueLock);
}

// With no handler running the object is deleted here. If a button command calls this from inside
// Dispatch, m_handlers is at least 1, so the object outlives the call and the outermost WindowProc
// deletes it. The caller must not use the pointer afterwards in either case.
void CKvoEventWindow::Close(CKvoEventWindow* window) {
    if (!window) return;
    window->m_closing = true;
    window->Unlink();
    if (window->m_handlers == 0) delete window;
}

void CKvoEventWindowCloser::operator()(CKvoEventWindow* window) const { CKvoEventWindow::Close(window); }

// Called by Close and again by the destructor, so each step tests or resets its own state. The
// callback is unregistered before the window goes, and the queue is emptied last to discard
// records that came in meanwhile.
void CKvoEventWindow::Unlink() {
    if (m_connection) m_connection = nullptr;
    if (m_callbackRegistered) {
        auto unregister = reinterpret_cast<UnregisterCallbackFn>(reinterpret_cast<void*>(LibraryEntry("UnregisterCallback")));
        if (unregister) comkit::GuardOr(0, [&] { unregister(); });
        m_callbackRegistered = false;
    }
    if (m_window) {
        // Clearing the pointer first sends the messages that DestroyWindow raises to the default
        // procedure instead of back into this object.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    EnterCriticalSection(&m_queueLock);
    m_queue.clear();
    LeaveCriticalSection(&m_queueLock);
}

// Counts the handlers running on the object. A modal loop inside a command can re-enter here: the
// count goes to 2, the inner return brings it to 1 and deletes nothing, and the outer return
// reaches 0 and deletes if Close was called. The result is held in a local because self may be
// gone by the return.
LRESULT CALLBACK CKvoEventWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CKvoEventWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    ++self->m_handlers;
    const LRESULT result = comkit::GuardOr<LRESULT>(0, [&] { return self->OnMessage(message, wParam, lParam); });
    if (--self->m_handlers == 0 && self->m_closing) delete self;
    return result;
}

LRESULT CKvoEventWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const Messages& m = RegisteredMessages();
    if (message == m.dequeue) {
        Dequeue();
        return 0;
    }
    // The event read here is dropped; the records acted on are those EventCallback has queued.
    if (message == m.library) {
        ZiEventData data;
        ZiGetEventWinInit(&data, message, wParam, lParam);
        ZiHvtEvent event;
        ZiGetEvent(m_connection, 0, &data, &event);
        return 0;
    }
    if (message == m.command) return 0;
    return DefWindowProcW(m_window, message, wParam, lParam);
}

// Each step needs the one before it, and a failure returns at once, leaving m_connection null. The
// other methods test for that before they talk to the driver.
void CKvoEventWindow::OnCreate() {
    if (!m_initialised) {
        if (ZiInitialize() != 0) return;
        m_initialised = true;
    }
    if (!m_callbackRegistered) {
        auto registerCallback =
            reinterpret_cast<RegisterCallbackFn>(reinterpret_cast<void*>(LibraryEntry("RegisterCallback")));
        if (!registerCallback || registerCallback(&CKvoEventWindow::EventCallback, this) != 0) return;
        m_callbackRegistered = true;
    }
    OpenDevice();
}

void CKvoEventWindow::OpenDevice() {
    ZiOpenData open;
    memset(&open, 0, sizeof open);
    ZiOpenWinInit(&open, m_window);
    m_connection = ZiOpen(kApplicationName, -1, nullptr, 1, &open);
    if (!m_connection) return;
    memset(&m_device, 0, sizeof m_device);
    ZiGetDeviceInfo(m_connection, &m_device);
    // Nothing is fetched here. The driver's answer comes back as a sync event with the query item,
    // and Dispatch then runs QueryAll.
    if (m_device.type == OV_DEVICE_HELMORA) ZiSyncSendQuery(m_connection);
}

int32_t OVAPI CKvoEventWindow::EventCallback(const ZiHvtEvent* event, void* context) {
    return comkit::GuardOr<int32_t>(-1, [&]() -> int32_t {
        if (!event || !context) return -1;
        if (event->type != ZI_EVENT_BUTTON && event->type != ZI_EVENT_SYNC) return -1;
        auto* self = static_cast<CKvoEventWindow*>(context);
        // The record is copied because the pointer belongs to the library's call. The inner catch
        // makes sure the lock is left even when the queue cannot grow, and the message is posted
        // after the lock is released.
        EnterCriticalSection(&self->m_queueLock);
        try {
            self->m_queue.push_back(*event);
        } catch (...) {
            // No room: the record is lost; the message still handles those queued.
        }
        LeaveCriticalSection(&self->m_queueLock);
        PostMessageW(self->m_window, RegisteredMessages().dequeue, 0, 0);
        return 0;
    });
}

// Takes one record per message, matching the one message posted per callback. An empty queue is
// normal, for instance after a record was lost. The record is dispatched outside the lock, since a
// command may run a modal loop and would otherwise block the library's thread in EventCallback.
void CKvoEventWindow::Dequeue() {
    ZiHvtEvent event;
    EnterCriticalSection(&m_queueLock);
    const bool any = !m_queue.empty();
    if (any) {
        event = m_queue.front();
        m_queue.pop_front();
    }
    LeaveCriticalSection(&m_queueLock);
    if (any) Dispatch(event);
}

void CKvoEventWindow::Dispatch(const ZiHvtEvent& event) {
    if (!m_connection) return;
    if (event.type == ZI_EVENT_BUTTON) {
        // Bit n stands for button n, counted from 1, while the owner counts slots from 0. A value
        // of 0x6 has bits 1 and 2 set and runs slots 0 and 1; bit 0 is not looked at.
        const uint32_t pressed = event.u.motion.buttonsPressed;
        // A command may end the add-in: the later buttons of the event then do nothing.
        for (int n = 1; n <= 31 && !m_closing; ++n)
            if (pressed & (1u << n)) m_owner->RunButton(n - 1);
        return;
    }
    if (event.type != ZI_EVENT_SYNC) return;
    // The header and the first data words lie at fixed places inside the record,
    // whatever size the packet claims.
    const ZiSyncPacket& packet = *reinterpret_cast<const ZiSyncPacket*>(event.u.payload);
    if (packet.opCode == ZI_SYNC_OP_COMMAND && packet.itemCode == ZI_SYNC_ITEM_QUERY)
        QueryAll();
    else if (packet.opCode == ZI_SYNC_OP_SET)
        OnSyncSet(packet);
}

// Keeps one entry per button, which SetButton relies on when it compares against the first match
// it finds.
void CKvoEventWindow::RecordAssignment(int button, int function) {
    for (auto& entry : m_assignments)
        if (entry.first == button) {
            entry.second = function;
            return;
        }
    m_assignments.emplace_back(button, function);
}

// Applies a value reported by the driver. The mirror is updated before the owner is told, so if
// the owner pushes the same value back, the comparison finds no difference and nothing returns to
// the driver.
void CKvoEventWindow::OnSyncSet(const ZiSyncPacket& packet) {
    const int32_t word0 = packet.data.words[0];
    const int32_t word1 = packet.data.words[1];
    switch (packet.itemCode) {
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS:
        m_owner->OnFunctionCount(word0);
        FetchFunctions(word0);
        break;
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
        RecordAssignment(word0, word1);
        // The packet numbers buttons from 1 and the owner's slots start at 0, so button 3 becomes
        // slot 2.
        m_owner->OnButtonAssignment(word0 - 1, word1);
        break;
    case ZI_SYNC_ITEM_FILTER: {
        // Working on a copy lets an unknown selector leave the switch with the stored settings
        // untouched, and lets one comparison decide whether the owner hears of it.
        CKvoInvDeviceSettings next = m_settings;
        const int value = NormalisedFilter(word1);
        if (word0 == ZI_SYNC_FILTER_TRANSLATIONS) next.translation = value;
        else if (word0 == ZI_SYNC_FILTER_ROTATIONS) next.rotation = value;
        else if (word0 == ZI_SYNC_FILTER_DOMINANT) next.dominant = value;
        else break;
        if (next.translation != m_settings.translation || next.rotation != m_settings.rotation ||
            next.dominant != m_settings.dominant) {
            m_settings = next;
            m_owner->OnDeviceSettings(m_settings);
        }
        break;
    }
    case ZI_SYNC_ITEM_SCALE_OVERALL: {
        const float value = packet.data.values[0];
        // Exact comparison is enough, since a repeated report carries the same bits.
        if (value != m_settings.sensitivity) {
            m_settings.sensitivity = value;
            m_owner->OnDeviceSettings(m_settings);
        }
        break;
    }
    default:
        // Items the add-in only notes for a debugger.
        for (const TracedItem& t : kTracedItems)
            if (t.item == packet.itemCode) OutputDebugStringW(t.trace);
        break;
    }
}

// Runs the full synchronisation in a fixed order: settings, functions, assignments, then the
// owner's resync, which needs the mirror complete. A setting that cannot be read keeps its default
// from CKvoInvDeviceSettings.
void CKvoEventWindow::QueryAll() {
    int32_t major = 0, minor = 0;
    ZiSyncGetVersion(m_connection, &major, &minor);

    // The fetched values become the stored settings, so what is sent later is measured
    // against the driver's state.
    CKvoInvDeviceSettings fetched;
    int32_t value = 0;
    if (ZiSyncGetFilter(m_connection, ZI_SYNC_FILTER_TRANSLATIONS, &value) == 0) fetched.translation = NormalisedFilter(value);
    value = 0;
    if (ZiSyncGetFilter(m_connection, ZI_SYNC_FILTER_ROTATIONS, &value) == 0) fetched.rotation = NormalisedFilter(value);
    value = 0;
    if (ZiSyncGetFilter(m_connection, ZI_SYNC_FILTER_DOMINANT, &value) == 0) fetched.dominant = NormalisedFilter(value);
    float scale = fetched.sensitivity;
    if (ZiSyncGetScaleOverall(m_connection, &scale) == 0) fetched.sensitivity = scale;
    m_settings = fetched;
    m_owner->OnDeviceSettings(m_settings);

    int32_t count = 0;
    ZiSyncGetNumberOfFunctions(m_connection, &count);
    m_owner->OnFunctionCount(count);
    FetchFunctions(count);

    m_assignments.clear();
    // Labels are not read back from the driver, so forgetting them makes the next SetButton send
    // each button's label again.
    m_labels.clear();
    for (int n = 1; n <= m_device.buttons; ++n) {
        int32_t index = 0;
        ZiSyncGetButtonAssignment(m_connection, n, &index);
        m_assignments.emplace_back(n, index);
        m_owner->OnButtonAssignment(n - 1, index);
    }
    m_owner->ResyncDriver();
}

// A count of zero or less adds nothing. The position i becomes the command's function index, while
// the number returned in absolute goes into its internal name.
void CKvoEventWindow::FetchFunctions(int count) {
    int32_t absolute = 0;
    for (int i = 1; i <= count; ++i) {
        std::vector<wchar_t> name(kNameBufferMinimum + 1, 0);
        int32_t length = kFirstNameLength;
        // A result of 20 leads to one retry with a larger buffer. A returned length of 80 gives
        // room for 160 characters; a length of 30 gives 100, because the buffer never shrinks
        // below its first size.
        if (ZiSyncGetFunction(m_connection, i, &absolute, name.data(), &length) == 20) {
            // No name is longer than a sync packet holds: the growth stops there.
            const size_t asked = std::min<size_t>(static_cast<size_t>(std::max(length, 0)), kLongestName);
            const size_t grown = std::max<size_t>(name.size() - 1, 2 * asked);
            name.assign(grown + 1, 0);
            length = static_cast<int32_t>(grown);
            ZiSyncGetFunction(m_connection, i, &absolute, name.data(), &length);
        }
        name.back() = 0;  // the name ends inside its buffer
        if (!name[0]) continue;
        wchar_t internal[32];
        swprintf(internal, 32, L"KvoDriver%d", absolute);
        m_owner->AddDriverFunction(CKvoDriverCommand(name.data(), internal, i));
    }
}

// The info line shares the label table under key 0, which no button uses as they start at 1. A new
// entry starts empty, so an empty first text sends nothing.
int CKvoEventWindow::SetInfoLine(const std::wstring& text) {
    if (!m_connection) return 0;
    auto entry = std::find_if(m_labels.begin(), m_labels.end(), [](const auto& e) { return e.first == 0; });
    if (entry == m_labels.end()) entry = m_labels.insert(m_labels.end(), {0, std::wstring()});
    if (entry->second == text) return 0;
    entry->second = text;
    ZiSyncSetInfoLine(m_connection, 0, text.c_str());
    return 0;
}

int CKvoEventWindow::SetButton(int slot, const CKvoInvCommand* item) {
    if (!m_connection) return -1;
    const int button = slot + 1;
    int function = 0;
    // A driver function sends its index and an empty label. Any other item sends function 0 and
    // its display name, and a null item sends function 0 with an empty label.
    std::wstring label;
    if (item && item->IsKindOf(L"CKvoDriverCommand"))
        function = static_cast<const CKvoDriverCommand*>(item)->FunctionIndex();
    else if (item)
        label = item->DisplayName();

    auto assignment = std::find_if(m_assignments.begin(), m_assignments.end(), [&](const auto& e) { return e.first == button; });
    // A button with no record gets a value that must differ from the wanted one, so the test below
    // sends it. Wanting function 0 stores 1 first; the label entry does the same with an added X.
    if (assignment == m_assignments.end()) assignment = m_assignments.insert(m_assignments.end(), {button, function + 1});
    if (assignment->second != function) {
        assignment->second = function;
        ZiSyncSetButtonAssignment(m_connection, button, function);
    }
    auto cached = std::find_if(m_labels.begin(), m_labels.end(), [&](const auto& e) { return e.first == button; });
    if (cached == m_labels.end()) cached = m_labels.insert(m_labels.end(), {button, label + L"X"});
    if (cached->second != label) {
        cached->second = label;
        ZiSyncSetButtonName(m_connection, button, label.c_str());
    }
    return 0;
}

// Sends just the differences. The stored value changes only when the driver accepts the new one,
// so a failed send is tried again on the next call.
void CKvoEventWindow::SendDeviceSettings(const CKvoInvDeviceSettings& settings) {
    if (!m_connection) return;
    struct Filter {
        int32_t selector;
        int CKvoInvDeviceSettings::*value;
    } const filters[] = {{ZI_SYNC_FILTER_TRANSLATIONS, &CKvoInvDeviceSettings::translation},
                         {ZI_SYNC_FILTER_ROTATIONS, &CKvoInvDeviceSettings::rotation},
                         {ZI_SYNC_FILTER_DOMINANT, &CKvoInvDeviceSettings::dominant}};
    for (const Filter& f : filters) {
        const int value = settings.*f.value;
        if (value == m_settings.*f.value) continue;
        if (ZiSyncSetFilter(m_connection, f.selector, NormalisedFilter(value)) == 0) m_settings.*f.value = value;
    }
    if (settings.sensitivity != m_settings.sensitivity &&
        ZiSyncSetScaleOverall(m_connection, settings.sensitivity) == 0)
        m_settings.sensitivity = settings.sensitivity;
}
