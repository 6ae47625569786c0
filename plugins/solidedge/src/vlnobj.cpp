#include "vlnobj.h"
#include <string.h>
#include <vector>
#include "comkit/guard.h"
#include "comkit/object.h"
#include "vwmprotocol.h"
#include "zisyncsize.h"

namespace {

const wchar_t kWindowClass[] = L"VlnseDriverLink";
const wchar_t kWindowName[] = L"Marovin Interface";
const DWORD kListenerStopMs = 10000;
const UINT kCopyDataTimeoutMs = 5000;
// What the caches hold after a query, so that the next value of each goes out.
const wchar_t kNothing[] = L"nothing_here";

struct Messages {
    UINT motion, press, release, command, syncCommand, syncGet, syncSet;
};

const Messages& Registered() {
    static const Messages m = {
        RegisterWindowMessageW(VWM_MSG_MOTION),       RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS),
        RegisterWindowMessageW(VWM_MSG_BUTTON_RELEASE), RegisterWindowMessageW(VWM_MSG_COMMAND),
        RegisterWindowMessageW(VWM_MSG_SYNC_COMMAND), RegisterWindowMessageW(VWM_MSG_SYNC_GET),
        RegisterWindowMessageW(VWM_MSG_SYNC_SET),
    };
    return m;
}

uint32_t Word(const uint8_t* p, size_t offset) {
    uint32_t v;
    memcpy(&v, p + offset, 4);
    return v;
}

}  // namespace

// One settings request: a whole sync packet (op ZI_SYNC_OP_SET), zero-filled to its size.
struct CVlnObj::Request {
    Request* next = nullptr;
    std::vector<uint8_t> packet;

    Request(uint32_t size, uint16_t hash, uint32_t item) : packet(size, 0) {
        const uint32_t head[4] = {size, hash, ZI_SYNC_OP_SET, item};
        memcpy(packet.data(), head, sizeof head);
    }
    uint32_t Item() const { return Word(packet.data(), 12); }
    uint32_t Hash() const { return Word(packet.data(), 4); }
    int32_t Data(size_t i) const { return static_cast<int32_t>(Word(packet.data(), 16 + 4 * i)); }
    void SetData(size_t i, int32_t v) { memcpy(packet.data() + 16 + 4 * i, &v, 4); }
    // A newer request of the same kind replaces this one.
    bool ReplacedBy(const Request& newer) const {
        if (Item() != newer.Item()) return false;
        if (Item() == ZI_SYNC_ITEM_INFO_LINE) return true;
        return (Item() == ZI_SYNC_ITEM_BUTTON_ASSIGNMENT || Item() == ZI_SYNC_ITEM_BUTTON_NAME) &&
               Data(0) == newer.Data(0);
    }
};

CVlnObj::CVlnObj(CVlnOwner* owner, VlnRpc& rpc) : owner_(owner), rpc_(rpc) {
    InitializeCriticalSection(&queueLock_);
    HINSTANCE module = comkit::ThisModule();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = module;
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
    // A hidden top-level window: a restarted driver's broadcast reaches top-level
    // windows only, never a child window (not even one of the desktop).
    window_ = CreateWindowExW(0, kWindowClass, kWindowName, WS_POPUP, 10, 10, 10, 10, nullptr, nullptr, module, this);
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (wake_) {
        thread_ = CreateThread(nullptr, 0, ListenerThread, this, CREATE_SUSPENDED, nullptr);
        if (thread_) ResumeThread(thread_);
    }
}

CVlnObj::~CVlnObj() {
    stop_ = true;
    if (wake_) SetEvent(wake_);
    if (thread_) {
        WaitForSingleObject(thread_, kListenerStopMs);
        CloseHandle(thread_);
    }
    if (wake_) CloseHandle(wake_);
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    rpc_.Unbind(&binding_);
    DeleteCriticalSection(&queueLock_);
}

// ---------------------------------------------------------------------------------
// Connection and requests from the add-in

int CVlnObj::Connect() {
    if (!window_) return 1;
    driver_ = nullptr;
    rpc_.Unbind(&binding_);
    if (rpc_.Bind(&binding_) != 0) return -2;
    HWND driver = FindWindowW(VWM_WINDOW_CLASS, nullptr);
    if (!driver) return -3;
    driver_ = driver;
    const LPARAM own = reinterpret_cast<LPARAM>(window_);
    if (!PostMessageW(driver, Registered().command, VWM_CMD_APP_WINDOW, own)) return -4;
    if (!PostMessageW(driver, Registered().command, VWM_CMD_GET_DEVICE_TYPE, own)) return -5;
    if (owner_ && owner_->BeepEnabled()) {
        Beep(70);
        Sleep(200);
        Beep(70);
    }
    return 0;
}

int CVlnObj::Beep(int duration) {
    if (!owner_ || !owner_->BeepEnabled()) return 1;
    return PostToDriver(Registered().command, VWM_CMD_BEEP, static_cast<uint32_t>(duration)) ? 1 : 0;
}

bool CVlnObj::PostToDriver(UINT message, uint32_t wParam, uint32_t lParam) {
    HWND driver = driver_;
    return driver && PostMessageW(driver, message, wParam, static_cast<LPARAM>(static_cast<int32_t>(lParam)));
}

void CVlnObj::RequestGet(uint32_t item, uint32_t index) {
    PostToDriver(Registered().syncGet, VwmSyncWParam(hash_, item), index);
}

void CVlnObj::SetButtonAssignment(int button, int function) {
    if (!hash_ || !InRange(button) || functions_[button - 1] == function) return;
    functions_[button - 1] = function;
    Request* r = new Request(24, hash_, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT);
    r->SetData(0, button);
    r->SetData(1, function);
    QueueSync(r);
}

void CVlnObj::SetButtonName(int button, const std::wstring& label) {
    if (!hash_ || !InRange(button) || labels_[button - 1] == label) return;
    labels_[button - 1] = label;
    QueueText(ZI_SYNC_ITEM_BUTTON_NAME, button, label);
}

void CVlnObj::SetInfoLine(const std::wstring& text) {
    if (!hash_ || infoLine_ == text) return;
    infoLine_ = text;
    QueueText(ZI_SYNC_ITEM_INFO_LINE, -1, text);
}

// A packet of a word and a text: 24 + 2 bytes per character, zero after the text.
void CVlnObj::QueueText(uint32_t item, int32_t first, const std::wstring& text) {
    Request* r = new Request(static_cast<uint32_t>(24 + 2 * text.size()), hash_, item);
    r->SetData(0, first);
    memcpy(r->packet.data() + 20, text.data(), 2 * text.size());
    QueueSync(r);
}

void CVlnObj::SetScaleOverall(DWORD floatBits) {
    if (hash_) PostToDriver(Registered().syncSet, VwmSyncWParam(hash_, ZI_SYNC_ITEM_SCALE_OVERALL), floatBits);
    RequestGet(ZI_SYNC_ITEM_SCALE_OVERALL, 0);
}

void CVlnObj::QueryDriverState() {
    if (!hash_) return;
    for (int i = 0; i < kButtons; ++i) {
        functions_[i] = 0;
        labels_[i] = kNothing;
    }
    infoLine_ = kNothing;
    RequestGet(ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS, 0);
    RequestGet(ZI_SYNC_ITEM_SCALE_OVERALL, 0);
    for (uint32_t filter = ZI_SYNC_FILTER_TRANSLATIONS; filter <= ZI_SYNC_FILTER_DOMINANT; ++filter)
        RequestGet(ZI_SYNC_ITEM_FILTER, filter);
}

// ---------------------------------------------------------------------------------
// The window

LRESULT CALLBACK CVlnObj::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return comkit::GuardOr<LRESULT>(0, [&]() -> LRESULT {
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        CVlnObj* self = reinterpret_cast<CVlnObj*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self) {
            bool handled = false;
            LRESULT result = self->OnMessage(message, wParam, lParam, &handled);
            if (handled) return result;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    });
}

LRESULT CVlnObj::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    const Messages& m = Registered();
    *handled = true;
    if (message == WM_COPYDATA) return OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    if (message == m.motion) return OnMotionEvent(wParam, lParam);
    if (message == m.press) {
        if (owner_) owner_->OnButtonPress(static_cast<int>(wParam));
        return 0;
    }
    if (message == m.release) {
        if (owner_) owner_->OnButtonRelease(static_cast<int>(wParam));
        return 0;
    }
    if (message == m.command) return OnCommandEvent(wParam, lParam);
    if (message == m.syncCommand) return OnSyncCommand(wParam, lParam);
    if (message == m.syncGet) return 0;
    if (message == m.syncSet) return OnSyncSet(wParam, lParam);
    *handled = false;
    return 0;
}

LRESULT CVlnObj::OnMotionEvent(WPARAM wParam, LPARAM lParam) {
    const UINT motion = Registered().motion;
    // The newest notification stands for all that are queued.
    WPARAM lastW = wParam;
    LPARAM lastL = lParam;
    MSG msg;
    while (PeekMessageW(&msg, window_, motion, motion, PM_REMOVE)) {
        lastW = msg.wParam;
        lastL = msg.lParam;
    }
    MotionSample sample = {};
    if (rpc_.GetMotion(binding_, sample.axes) != 0) return 1;
    if (static_cast<uint32_t>(lastW) == 0 && static_cast<uint32_t>(lastL) == 0) sample = MotionSample{};
    if (owner_) owner_->HandleMotion(sample);
    // A rest notification that came in meanwhile ends the motion; the others are stale.
    bool rest = false;
    while (PeekMessageW(&msg, window_, motion, motion, PM_REMOVE))
        rest = rest || (static_cast<uint32_t>(msg.wParam) == 0 && static_cast<uint32_t>(msg.lParam) == 0);
    if (rest && owner_) owner_->HandleMotion(MotionSample{});
    return 0;
}

LRESULT CVlnObj::OnCommandEvent(WPARAM wParam, LPARAM lParam) {
    switch (static_cast<uint32_t>(wParam)) {
    case VWM_CMD_REREGISTER:
        return Connect() != 0;
    case VWM_CMD_DEVICE_TYPE: {
        const uint32_t value = static_cast<uint32_t>(lParam);
        if (owner_) owner_->OnDeviceType(static_cast<int>(value & 0xFFFFu), static_cast<int>(value >> 16));
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT CVlnObj::OnSyncCommand(WPARAM wParam, LPARAM) {
    const uint32_t w = static_cast<uint32_t>(wParam);
    switch (VwmSyncItem(w)) {
    case ZI_SYNC_ITEM_QUERY:
        hash_ = static_cast<uint16_t>(VwmSyncHash(w));
        QueryDriverState();
        break;
    case 3:
        OutputDebugStringW(L"Save Config command from driver\n");
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CVlnObj::OnSyncSet(WPARAM wParam, LPARAM lParam) {
    if (!owner_) return 1;
    const uint32_t item = VwmSyncItem(static_cast<uint32_t>(wParam));
    const int32_t l = static_cast<int32_t>(lParam);
    const int v = l & 0xFFFF;
    const int high = l >> 16;
    switch (item) {
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS:
        functionCount_ = v;
        owner_->OnFunctionCount(v);
        for (int i = 1; i <= v; ++i) RequestGet(ZI_SYNC_ITEM_FUNCTION, static_cast<uint32_t>(i));
        break;
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
        if (InRange(v)) {
            functions_[v - 1] = high;
            owner_->OnDriverButtonAssignment(v, high);
        }
        break;
    case ZI_SYNC_ITEM_FILTER:
        if (v == ZI_SYNC_FILTER_TRANSLATIONS) translations_ = high == 1;
        else if (v == ZI_SYNC_FILTER_ROTATIONS) rotations_ = high == 1;
        else if (v == ZI_SYNC_FILTER_DOMINANT) dominant_ = high == 1;
        break;
    case ZI_SYNC_ITEM_SCALE_OVERALL:
        memcpy(&scaleOverall_, &l, sizeof scaleOverall_);
        break;
    case ZI_SYNC_ITEM_VERSION:
        OutputDebugStringW(L" item: ZI_SYNC_ITEM_VERSION\n");
        break;
    case ZI_SYNC_ITEM_AXIS_LABEL:
        OutputDebugStringW(L" item: ZI_SYNC_ITEM_AXIS_LABEL\n");
        break;
    case ZI_SYNC_ITEM_ORIENTATION:
        OutputDebugStringW(L" item: ZI_SYNC_ITEM_ORIENTATION\n");
        break;
    case ZI_SYNC_ITEM_AXES_STATE:
        OutputDebugStringW(L" item: ZI_SYNC_ITEM_AXES_STATE\n");
        break;
    default:
        break;
    }
    return 0;
}

// A function entry of the driver's list. Only a packet from the driver window is read,
// and only when its size field lies within what was sent and the name ends inside it;
// anything else is answered as taken and ignored.
LRESULT CVlnObj::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
    if (!owner_ || !data) return 0;
    if (data->dwData != VWM_COPYDATA_SYNC) return 1;
    HWND driver = driver_;
    if (!driver || sender != driver || !data->lpData || data->cbData < ZI_SYNC_HEADER_BYTES) return 1;
    const uint8_t* p = static_cast<const uint8_t*>(data->lpData);
    if (Word(p, 12) != ZI_SYNC_ITEM_FUNCTION) return 1;
    uint32_t textAt = 0;
    const uint32_t size = Word(p, 0);
    if (size < ZiSyncNeededBytes(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FUNCTION, &textAt) || size > data->cbData ||
        !ZiSyncTextEnds(p, textAt, size))
        return 1;
    const int index = static_cast<int>(Word(p, 16));
    const int identifier = static_cast<int>(Word(p, 20));
    std::wstring name;
    for (uint32_t o = textAt; o + 1 < size; o += 2) {
        wchar_t c = static_cast<wchar_t>(p[o] | (p[o + 1] << 8));
        if (!c) break;
        name += c;
    }
    // The driver need not wait while the add-in takes the entry.
    ReplyMessage(1);
    owner_->OnFunctionEntry(name.c_str(), index, identifier);
    if (index == functionCount_)
        for (int b = 1; b <= kButtons; ++b) RequestGet(ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, static_cast<uint32_t>(b));
    return 1;
}

// ---------------------------------------------------------------------------------
// The request queue and the listener thread

void CVlnObj::QueueSync(Request* request) {
    EnterCriticalSection(&queueLock_);
    for (Request** at = &head_; *at; at = &(*at)->next) {
        if ((*at)->ReplacedBy(*request)) {
            Request* old = *at;
            *at = old->next;
            if (tail_ == old) {
                tail_ = nullptr;
                for (Request* r = head_; r; r = r->next) tail_ = r;
            }
            delete old;
            break;
        }
    }
    if (tail_) tail_->next = request;
    else head_ = request;
    tail_ = request;
    LeaveCriticalSection(&queueLock_);
    if (wake_) SetEvent(wake_);
}

CVlnObj::Request* CVlnObj::TakeRequest() {
    EnterCriticalSection(&queueLock_);
    Request* r = head_;
    if (r) {
        head_ = r->next;
        if (!head_) tail_ = nullptr;
        r->next = nullptr;
    }
    LeaveCriticalSection(&queueLock_);
    return r;
}

void CVlnObj::SendRequest(const Request& r) {
    HWND driver = driver_;
    if (!driver) return;
    switch (r.Item()) {
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
        PostMessageW(driver, Registered().syncSet, VwmSyncWParam(static_cast<int32_t>(r.Hash()), r.Item()),
                     static_cast<LPARAM>(static_cast<int32_t>(VwmPack16(r.Data(1), r.Data(0)))));
        break;
    case ZI_SYNC_ITEM_BUTTON_NAME:
    case ZI_SYNC_ITEM_INFO_LINE: {
        COPYDATASTRUCT cds = {VWM_COPYDATA_SYNC, static_cast<DWORD>(r.packet.size()),
                              const_cast<uint8_t*>(r.packet.data())};
        DWORD_PTR result = 0;
        SendMessageTimeoutW(driver, WM_COPYDATA, reinterpret_cast<WPARAM>(window_), reinterpret_cast<LPARAM>(&cds),
                            SMTO_NORMAL, kCopyDataTimeoutMs, &result);
        break;
    }
    default:
        break;
    }
}

DWORD WINAPI CVlnObj::ListenerThread(void* self) {
    if (!self) return static_cast<DWORD>(-1);
    static_cast<CVlnObj*>(self)->Listen();
    return 0;
}

void CVlnObj::Listen() {
    while (WaitForSingleObject(wake_, INFINITE) == WAIT_OBJECT_0 && !stop_) {
        while (!stop_) {
            Request* r = TakeRequest();
            if (!r) break;
            SendRequest(*r);
            delete r;
        }
    }
    while (Request* r = TakeRequest()) delete r;
}
