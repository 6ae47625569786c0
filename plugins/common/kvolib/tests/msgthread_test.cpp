/*
 * Checks which queued messages a newer one replaces, and how a worker thread delivers the queue to
 * windows. The queue tests use made-up handles and deliver nothing. The thread tests post or send
 * through CMessageThread to a Receiver, a window with its own thread and log, and poll that log
 * because delivery happens later on the worker. Packet and Cds build the copy-data blocks whose
 * fields decide about replacement. The last tests cover a receiver that hangs, a window that is
 * gone and the end of the worker.
 */
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "kvotest.h"

using namespace _Kvo;

namespace {

// Every module that registers this name gets the same number, so the test needs no constant from
// the library.
const UINT kSyncSet = ::RegisterWindowMessageW(L"SyncSetEvent");

// Holds the copied bytes, not the pointer in lParam, because a WM_COPYDATA block is valid only
// while the message is being handled.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool sent;          // delivered by a send, not a post
    ULONG_PTR dwData;
    std::string data;   // WM_COPYDATA bytes
};

// A window on a thread of its own that records what reaches it. With hang set, the
// thread stops pumping until released.
class Receiver {
public:
    // Returns once the window exists and Proc is installed, so Window is valid at once and no
    // later message is missed.
    explicit Receiver(bool hang = false) : hang_(hang)
    {
        // Both events are manual-reset and stay set: a release given before the thread waits for
        // it still counts.
        ready_ = ::CreateEventW(NULL, TRUE, FALSE, NULL);
        release_ = ::CreateEventW(NULL, TRUE, FALSE, NULL);
        thread_ = std::thread([this] { Run(); });
        ::WaitForSingleObject(ready_, INFINITE);
    }
    // A hanging thread must be released first, or it would never read the close message and the
    // join would not end. The handles are closed after the join because the thread uses them.
    ~Receiver()
    {
        ::SetEvent(release_);
        ::PostMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
        ::CloseHandle(ready_);
        ::CloseHandle(release_);
    }
    HWND Window() const { return window_; }
    // Returns a copy made under the lock, because the receiving thread may add to the log at any
    // time.
    std::vector<Received> Log()
    {
        std::lock_guard<std::mutex> g(lock_);
        return log_;
    }
    size_t Count() { return Log().size(); }

private:
    void Run()
    {
        // Created on this thread because a window's messages go to the thread that made it. The
        // object pointer is stored before Proc is installed, so Proc can find it.
        window_ = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, (LONG_PTR)this);
        ::SetWindowLongPtrW(window_, GWLP_WNDPROC, (LONG_PTR)&Receiver::Proc);
        ::SetEvent(ready_);
        // The window exists but nothing pumps its messages, so a send from another thread blocks
        // until it times out.
        if (hang_)
            ::WaitForSingleObject(release_, INFINITE);
        MSG msg;
        while (::GetMessageW(&msg, NULL, 0, 0) > 0)
            ::DispatchMessageW(&msg);
    }
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        auto* self = (Receiver*)::GetWindowLongPtrW(h, GWLP_USERDATA);
        if (m == WM_CLOSE) {
            ::DestroyWindow(h);
            ::PostQuitMessage(0);
            return 0;
        }
        // System messages below WM_USER are not logged, which keeps the counts in the tests exact.
        // Registered messages lie above WM_USER and are logged.
        if (self && (m >= WM_USER || m == WM_COPYDATA)) {
            // InSendMessage is true only for a message sent by another thread, which is how the
            // log tells a send from a post.
            Received r{m, w, l, ::InSendMessage() != FALSE, 0, {}};
            if (m == WM_COPYDATA) {
                auto* cds = (COPYDATASTRUCT*)l;
                r.dwData = cds->dwData;
                r.data.assign((const char*)cds->lpData, cds->cbData);
            }
            std::lock_guard<std::mutex> g(self->lock_);
            self->log_.push_back(r);
            return 1;
        }
        return ::DefWindowProcW(h, m, w, l);
    }

    bool hang_;
    HANDLE ready_, release_;
    HWND window_ = NULL;
    std::thread thread_;
    std::mutex lock_;
    std::vector<Received> log_;
};

// A sync packet: tag 27711 and operation, item and index fields at offsets 8, 12, 16.
std::string Packet(DWORD op, DWORD item, DWORD index, size_t size = 24)
{
    std::string p(size, '\0');
    // Skips a field that does not fit: with 16 bytes the item at 12 still ends at 16, but the
    // index at 16 would end at 20 and is left out.
    auto put = [&](size_t off, DWORD v) { if (off + 4 <= size) memcpy(&p[off], &v, 4); };
    put(8, op);
    put(12, item);
    put(16, index);
    return p;
}

COPYDATASTRUCT Cds(std::string& bytes, ULONG_PTR tag = 27711)
{
    COPYDATASTRUCT c;
    c.dwData = tag;
    c.cbData = (DWORD)bytes.size();
    // Points into the caller's string, which must stay alive and unchanged in size while the
    // structure is used.
    c.lpData = &bytes[0];
    return c;
}

TEST(MsgQueue, CoalescingTable)
{
    // These handles are only compared, never sent to, so they need not name windows.
    HWND w1 = (HWND)0x1000, w2 = (HWND)0x2000;
    // button3 and button3b have equal bytes in separate buffers, so a match proves that contents
    // are compared and not pointers.
    std::string button3 = Packet(3, 8, 3), button3b = Packet(3, 8, 3), button4 = Packet(3, 8, 4);
    std::string info1 = Packet(3, 13, 1), info2 = Packet(3, 13, 2), get13 = Packet(2, 13, 1);
    std::string shortInfo = Packet(3, 13, 0, 16), shortInfo2 = Packet(3, 13, 0, 16);
    COPYDATASTRUCT cButton3 = Cds(button3), cButton3b = Cds(button3b), cButton4 = Cds(button4);
    COPYDATASTRUCT cInfo1 = Cds(info1), cInfo2 = Cds(info2), cGet = Cds(get13);
    COPYDATASTRUCT cShort = Cds(shortInfo), cShort2 = Cds(shortInfo2);
    std::string otherTag = Packet(3, 13, 1);
    COPYDATASTRUCT cOtherTag = Cds(otherTag, 5);
    struct Case {
        const char* name;
        // Sync messages match across items 6 and 7, and only the low words count: 0x30006 is item
        // 6, and 0x10005 matches 0x20005 by the 5 they share.
        CMsg queued;
        CMsg added;
        // Copy data is replaced only for tag 27711 and operation 3. Item 8 also needs the same
        // index, whereas item 13 matches with any index. A packet without room for the index
        // matches nothing.
        bool replaces;
    } cases[] = {
        {"sync items 6 and 7, same lParam word", CMsg(w1, kSyncSet, 6, 0x10005, FALSE), CMsg(w1, kSyncSet, 7, 0x20005, FALSE), true},
        {"sync item 6 twice", CMsg(w1, kSyncSet, 0x30006, 5, FALSE), CMsg(w1, kSyncSet, 6, 5, FALSE), true},
        {"sync, other lParam word", CMsg(w1, kSyncSet, 6, 5, FALSE), CMsg(w1, kSyncSet, 6, 4, FALSE), false},
        {"sync item 5", CMsg(w1, kSyncSet, 5, 5, FALSE), CMsg(w1, kSyncSet, 5, 5, FALSE), false},
        {"sync, other window", CMsg(w1, kSyncSet, 6, 5, FALSE), CMsg(w2, kSyncSet, 6, 5, FALSE), false},
        {"plain message twice", CMsg(w1, WM_USER, 6, 5, FALSE), CMsg(w1, WM_USER, 6, 5, FALSE), false},
        {"button set, same index", CMsg(w1, WM_COPYDATA, 0, (LPARAM)&cButton3, TRUE), CMsg(w1, WM_COPYDATA, 0, (LPARAM)&cButton3b, TRUE), true},
        {"button set, other index", CMsg(w1, WM_COPYDATA, 0, (LPARAM)&cButton3, TRUE), CMsg(w1, WM_COPYDATA, 0, (LPARAM)&cButton4, TRUE), false},
        {"info line set, any index", CMsg(w1, WM_COPYDATA, 0, (LPARAM)&cInfo1, TRUE), CMsg(w1, WM_COPYDATA, 0, (LPARAM)&cInfo2, TRUE), true},
        {"info line get", CMsg(w1, WM_COPYDATA, 0, (LPARAM)&cInfo1, TRUE), CMsg(w1, WM_COPYDATA, 0, (LPARAM)&cGet, TRUE), false},
        {"other tag", CMsg(w1, WM_COPYDATA, 0, (LPARAM)&cInfo1, TRUE), CMsg(w1, WM_COPYDATA, 0, (LPARAM)&cOtherTag, TRUE), false},
        {"packets too short for the fields", CMsg(w1, WM_COPYDATA, 0, (LPARAM)&cShort, TRUE), CMsg(w1, WM_COPYDATA, 0, (LPARAM)&cShort2, TRUE), false},
        {"no data", CMsg(w1, WM_COPYDATA, 0, 0, TRUE), CMsg(w1, WM_COPYDATA, 0, 0, TRUE), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.replaces, c.added.IsEqual(c.queued) != FALSE);
        // Runs the same pair through a queue, where a match leaves one message and a mismatch
        // leaves two.
        CMsgQueue queue;
        for (const CMsg* m : {&c.queued, &c.added})
            queue.Add(m->m_msg.hwnd, m->m_msg.message, m->m_msg.wParam, m->m_msg.lParam, m->m_bSync);
        EXPECT_EQ(c.replaces ? 1u : 2u, queue.GetCount());
    }
}

TEST(MsgQueue, ReplacedMessageLeavesItsPlaceAndOnlyTheFirstMatchGoes)
{
    HWND w = (HWND)0x1000;
    CMsgQueue queue;
    queue.Add(w, kSyncSet, 6, 9, FALSE);      // A
    queue.Add(w, WM_USER, 1, 1, FALSE);       // B
    queue.Add(w, kSyncSet, 7, 9, FALSE);      // equal to A: A goes, the new one is last
    ASSERT_EQ(2u, queue.GetCount());
    EXPECT_EQ((UINT)WM_USER, queue.m_messages.front().m_msg.message);
    EXPECT_EQ(7u, queue.m_messages.back().m_msg.wParam);
    // The event stays set while something is queued, which is what wakes a waiting worker.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(queue.GetEvent(), 0));

    CMsg out;
    // With FALSE the message is only looked at and the count stays 2; with TRUE it is removed.
    EXPECT_TRUE(queue.Pop(out, FALSE));
    EXPECT_EQ(2u, queue.GetCount());
    EXPECT_TRUE(queue.Pop(out, TRUE));
    EXPECT_TRUE(queue.Pop(out, TRUE));
    EXPECT_EQ(7u, out.m_msg.wParam);
    EXPECT_FALSE(queue.Pop(out, TRUE));
    // Taking the last message resets the event, so a worker waiting on it sleeps again.
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, ::WaitForSingleObject(queue.GetEvent(), 0));
}

// A message taken off the queue, or dropped with the rest, is replaced by nothing later.
TEST(MsgQueue, AMessageTakenOffIsNoLongerReplaced)
{
    HWND w = (HWND)0x1000;
    CMsgQueue queue;
    queue.Add(w, kSyncSet, 6, 9, FALSE);
    CMsg out;
    ASSERT_TRUE(queue.Pop(out, TRUE));
    queue.Add(w, WM_USER, 1, 1, FALSE);
    queue.Add(w, kSyncSet, 7, 9, FALSE);
    queue.Add(w, kSyncSet, 6, 9, FALSE);   // replaces the one just queued, not the one taken
    ASSERT_EQ(2u, queue.GetCount());
    EXPECT_EQ(6u, queue.m_messages.back().m_msg.wParam);
    queue.RemoveAll();
    queue.Add(w, kSyncSet, 7, 9, FALSE);
    // The word 8 differs from the 9 queued before it, so both stay. The next message has the word
    // 8 too and replaces only this one, leaving 9 in front and item 6 at the back.
    queue.Add(w, kSyncSet, 7, 8, FALSE);
    queue.Add(w, kSyncSet, 6, 8, FALSE);
    ASSERT_EQ(2u, queue.GetCount());
    EXPECT_EQ(9, queue.m_messages.front().m_msg.lParam);
    EXPECT_EQ(6u, queue.m_messages.back().m_msg.wParam);
}

TEST(MsgQueue, CopyDataIsOwnedAndCopiedDeeply)
{
    std::string bytes = Packet(3, 13, 1);
    COPYDATASTRUCT cds = Cds(bytes);
    CMsg a((HWND)1, WM_COPYDATA, 0, (LPARAM)&cds, FALSE);
    bytes.assign(bytes.size(), 'x');  // the caller's data may change or go at once
    auto* copy = (COPYDATASTRUCT*)a.m_msg.lParam;
    // The message holds a block of its own even though it is not marked as synchronous.
    ASSERT_NE((LPARAM)&cds, a.m_msg.lParam);
    EXPECT_EQ(27711u, copy->dwData);
    EXPECT_EQ(Packet(3, 13, 1), std::string((char*)copy->lpData, copy->cbData));
    // Copy construction and assignment must each make a new block, since two messages sharing one
    // would both own it.
    CMsg b(a);
    CMsg c;
    c = a;
    EXPECT_NE(a.m_msg.lParam, b.m_msg.lParam);
    EXPECT_NE(a.m_msg.lParam, c.m_msg.lParam);
    EXPECT_TRUE(b.IsEqual(a));
}

TEST(MessageThread, DeliversInOrderPostsAndSendsCopyData)
{
    Receiver receiver;
    CMessageThread thread(TRUE);
    HWND w = receiver.Window();
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(thread.PostMessage(w, WM_USER + 1, i, 0));
    // On the heap so that both can be deleted right after the call, which would expose a queue
    // that kept the caller's pointers.
    std::string* bytes = new std::string(Packet(3, 8, 2));
    COPYDATASTRUCT* cds = new COPYDATASTRUCT(Cds(*bytes));
    ASSERT_TRUE(thread.PostMessage(w, WM_COPYDATA, 0, (LPARAM)cds));  // asked to post
    delete cds;    // freed at once by the caller
    delete bytes;
    ASSERT_TRUE(thread.SendMessage(w, WM_USER + 2, 0, 0));
    // 20 posts, one copy-data message and one send make 22.
    ASSERT_TRUE(kvotest::WaitUntil([&] { return receiver.Count() == 22; }, 5000));
    // The receiver handles sent messages before posted ones still in its queue, so the
    // posts are checked in their own order.
    std::vector<WPARAM> posted;
    const Received* copy = nullptr;
    const Received* sent = nullptr;
    // Kept in a variable because copy and sent point into it.
    auto log = receiver.Log();
    for (const Received& r : log) {
        if (r.message == WM_USER + 1) {
            posted.push_back(r.wParam);
            EXPECT_FALSE(r.sent);
        } else if (r.message == WM_COPYDATA) {
            copy = &r;
        } else if (r.message == WM_USER + 2) {
            sent = &r;
        }
    }
    ASSERT_EQ(20u, posted.size());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ((WPARAM)i, posted[i]);
    ASSERT_TRUE(copy && sent);
    EXPECT_TRUE(copy->sent);  // copy data always goes by a bounded send
    EXPECT_EQ(Packet(3, 8, 2), copy->data);
    EXPECT_EQ(27711u, copy->dwData);
    EXPECT_TRUE(sent->sent);
    EXPECT_TRUE(thread.Stop());
    EXPECT_TRUE(thread.Stop());  // second call returns at once
    // A stopped thread refuses new requests instead of starting another worker.
    EXPECT_FALSE(thread.PostMessage(w, WM_USER, 0, 0));
}

TEST(MessageThread, DisabledThreadQueuesNothingUntilEnabled)
{
    Receiver receiver;
    CMessageThread thread(FALSE);
    EXPECT_FALSE(thread.PostMessage(receiver.Window(), WM_USER, 1, 0));
    EXPECT_FALSE(thread.SendMessage(receiver.Window(), WM_USER, 2, 0));
    // A refused request does not even create the worker.
    EXPECT_EQ(nullptr, thread.m_pThread);
    thread.m_bEnabled = TRUE;
    EXPECT_TRUE(thread.PostMessage(receiver.Window(), WM_USER, 3, 0));
    ASSERT_TRUE(kvotest::WaitUntil([&] { return receiver.Count() == 1; }, 5000));
    // The first message to arrive is 3, so the refused 1 and 2 were not kept for later.
    EXPECT_EQ(3u, receiver.Log()[0].wParam);
    EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, thread.m_pThread->GetThreadPriority());
    // stopped and enabled again: a new worker starts
    thread.Stop();
    // Stop leaves the thread refusing requests, so it has to be enabled again by hand.
    thread.m_bEnabled = TRUE;
    EXPECT_TRUE(thread.PostMessage(receiver.Window(), WM_USER, 4, 0));
    ASSERT_TRUE(kvotest::WaitUntil([&] { return receiver.Count() == 2; }, 5000));
}

TEST(MessageThread, HangingReceiverDropsWhatIsQueuedBehindIt)
{
    Receiver good;
    Receiver hung(true);
    // Declared after the receivers and so destroyed before them: the worker has ended before their
    // windows go.
    CMessageThread thread(TRUE);
    ASSERT_TRUE(thread.SendMessage(hung.Window(), WM_USER + 1, 0, 0));
    ::Sleep(200);  // the worker is inside the send now
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(thread.PostMessage(good.Window(), WM_USER + 2, i, 0));
    DWORD start = ::GetTickCount();
    // The send gives up after 5 seconds and the queue is dropped.
    ASSERT_TRUE(kvotest::WaitUntil([&] { return thread.m_queue.GetCount() == 0; }, 8000));
    // The clock starts about 200 ms after the send began, so some 4800 ms of the 5 seconds remain;
    // 4000 leaves room for timing.
    EXPECT_GE(::GetTickCount() - start, 4000u);
    ::Sleep(200);
    // The good window was pumping all along, so an empty log means the three posts were dropped
    // and not just delayed.
    EXPECT_EQ(0u, good.Count());
    // later requests are delivered as usual
    ASSERT_TRUE(thread.PostMessage(good.Window(), WM_USER + 3, 9, 0));
    ASSERT_TRUE(kvotest::WaitUntil([&] { return good.Count() == 1; }, 5000));
    EXPECT_EQ(9u, good.Log()[0].wParam);
}

TEST(MessageThread, PostToADeadWindowDropsTheQueue)
{
    Receiver good;
    CMessageThread thread(TRUE);
    // A handle that was valid once and no longer is, so that posting to it fails.
    HWND dead = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    ::DestroyWindow(dead);
    // Hold the worker back while queueing so that all three are queued at once.
    thread.Start(CREATE_SUSPENDED);
    thread.PostMessage(dead, WM_USER, 0, 0);
    thread.PostMessage(good.Window(), WM_USER + 1, 1, 0);
    thread.PostMessage(good.Window(), WM_USER + 1, 2, 0);
    // The first delivery fails, and the two messages for the good window go with it.
    thread.m_pThread->ResumeThread();
    ASSERT_TRUE(kvotest::WaitUntil([&] { return thread.m_queue.GetCount() == 0; }, 5000));
    ::Sleep(200);
    // The pause before this check gives a message that was delivered after all the time to arrive.
    EXPECT_EQ(0u, good.Count());
}

TEST(MessageThread, DestroyedWhileDisabledStillEndsItsWorker)
{
    Receiver receiver;
    // Receives a duplicate of the worker's handle, which stays usable after the thread object and
    // its own handle are gone.
    HANDLE worker = NULL;
    {
        CMessageThread thread(TRUE);
        ASSERT_TRUE(thread.PostMessage(receiver.Window(), WM_USER, 1, 0));
        ::DuplicateHandle(::GetCurrentProcess(), thread.m_pThread->m_hThread, ::GetCurrentProcess(),
                          &worker, 0, FALSE, DUPLICATE_SAME_ACCESS);
        thread.m_bEnabled = FALSE;  // the owner turned it off without stopping
    }
    // The timeout of zero demands that the worker had already ended when the destructor returned.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(worker, 0));
    ::CloseHandle(worker);
}

}  // namespace
