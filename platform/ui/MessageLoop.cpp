// Sent and posted messages, the message loop on Qt's event loop, and timers.
//
// Posted messages wait in one queue. A Qt event posted with each wakes the
// event loop: when a GetMessage loop is waiting at the current Qt loop level it
// takes the message itself; otherwise (no loop of ours, or a nested Qt loop
// such as a native dialog) the message is dispatched at once, in order.
#include "platform/ui/internal/WindowObject.h"

#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <deque>
#include <map>

using namespace win;
using namespace platform::ui::detail;

namespace {

struct Queue {
    std::deque<MSG> messages;
    bool quit = false;
    int quitCode = 0;
    std::vector<int> waitingLevels; // Qt loop levels of our GetMessage loops, innermost last
    int sendDepth = 0;
};

Queue& queue() {
    static Queue q;
    return q;
}

DWORD Now() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<DWORD>(clock.elapsed());
}

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

bool OurLoopIsWaiting() {
    auto& q = queue();
    return !q.waitingLevels.empty() && q.waitingLevels.back() == LoopLevel();
}

// Lets Qt run its events while one of our loops waits here: the messages
// posted meanwhile stay queued for that loop instead of being dispatched by Qt.
void ProcessEventsForOurLoop(QEventLoop::ProcessEventsFlags flags) {
    auto& q = queue();
    q.waitingLevels.push_back(LoopLevel());
    QCoreApplication::processEvents(flags);
    q.waitingLevels.pop_back();
}

class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        auto& q = queue();
        if (OurLoopIsWaiting() || q.messages.empty())
            return true; // the waiting loop takes it
        MSG m = q.messages.front();
        q.messages.pop_front();
        DispatchMessageA(&m);
        return true;
    }
};

Dispatcher* dispatcher() {
    static Dispatcher* d = nullptr;
    if (!d && QCoreApplication::instance()) {
        d = new Dispatcher;
        d->moveToThread(QCoreApplication::instance()->thread());
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { d = nullptr; });
    }
    return d;
}

void Wake() {
    if (Dispatcher* d = dispatcher())
        QCoreApplication::postEvent(d, new QEvent(QEvent::User));
}

bool InFilter(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd))
        return false;
    if (lo == 0 && hi == 0)
        return true;
    return m.message >= lo && m.message <= hi;
}

bool TakeMessage(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
    auto& q = queue();
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
        if (!InFilter(*it, hwnd, lo, hi))
            continue;
        *out = *it;
        if (remove)
            q.messages.erase(it);
        return true;
    }
    if (q.quit) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = static_cast<WPARAM>(q.quitCode);
        out->time = Now();
        if (remove)
            q.quit = false;
        return true;
    }
    return false;
}

// ---- Timers ----
struct TimerKey {
    HWND hwnd;
    UINT_PTR id;
    bool operator<(const TimerKey& o) const { return hwnd != o.hwnd ? hwnd < o.hwnd : id < o.id; }
};

std::map<TimerKey, QTimer*>& timers() {
    static std::map<TimerKey, QTimer*> t;
    return t;
}

} // namespace

namespace platform::ui::detail {

extern int deliverDepth;

// Widgets of destroyed windows are deleted later, by Qt's event loop. A loop
// of ours that runs with no procedure on the stack (the program's main loop)
// deletes them itself: Qt would not, outside QEventLoop::exec.
void DeleteDestroyedWidgets() {
    if (deliverDepth == 0 && queue().waitingLevels.empty())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void KillTimersOf(HWND hwnd) {
    auto& t = timers();
    for (auto it = t.begin(); it != t.end();) {
        if (it->first.hwnd == hwnd) {
            it->second->stop();
            it->second->deleteLater();
            it = t.erase(it);
        } else {
            ++it;
        }
    }
}

// A loop of our own that waits for messages: GetMessage and the modal dialog loop.
bool PumpOne(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
    while (!TakeMessage(msg, hwnd, lo, hi, true)) {
        ProcessEventsForOurLoop(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        DeleteDestroyedWidgets();
    }
    return msg->message != WM_QUIT;
}

// Runs events until `done` holds; posted messages are dispatched on the way.
void RunUntil(const std::function<bool()>& done, HWND dialog) {
    MSG m;
    auto& q = queue();
    while (!done()) {
        if (TakeMessage(&m, nullptr, 0, 0, true)) {
            if (m.message == WM_QUIT) {
                // Leave the quit request for the outer loop.
                q.quit = true;
                q.quitCode = static_cast<int>(m.wParam);
                return;
            }
            if (!dialog || !IsDialogMessageA(dialog, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
            continue;
        }
        ProcessEventsForOurLoop(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        DeleteDestroyedWidgets();
    }
}

bool QuitRequested() { return queue().quit; }

} // namespace platform::ui::detail

namespace platform::ui {

void ShowPendingWindows() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The window system shows a new window a little later; wait for that (not
    // for long), letting only paint and window events through.
    auto unshown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowHandle() && !w->windowHandle()->isExposed())
                return true;
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    do
        ProcessEventsForOurLoop(QEventLoop::ExcludeUserInputEvents);
    while (unshown() && clock.elapsed() < 300);
}

} // namespace platform::ui

namespace win {

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    auto& q = queue();
    ++q.sendDepth;
    LRESULT r = Deliver(*w, msg, wParam, lParam);
    --q.sendDepth;
    return r;
}

BOOL InSendMessage() { return FALSE; }

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !IsWindow(hwnd))
        return FALSE;
    if (!hwnd && msg == WM_QUIT) {
        PostQuitMessage(static_cast<int>(wParam));
        return TRUE;
    }
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = Now();
    GetCursorPos(&m.pt);
    queue().messages.push_back(m);
    Wake();
    return TRUE;
}

BOOL PostThreadMessageA(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) { return PostMessageA(nullptr, msg, wParam, lParam); }

void PostQuitMessage(int exitCode) {
    auto& q = queue();
    q.quit = true;
    q.quitCode = exitCode;
    Wake();
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
    if (!msg)
        return -1;
    return PumpOne(msg, hwnd, lo, hi) ? TRUE : FALSE;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT removeFlags) {
    if (!msg)
        return FALSE;
    if (TakeMessage(msg, hwnd, lo, hi, removeFlags & PM_REMOVE))
        return TRUE;
    // Let Qt deliver what is pending (input, paints), then look again.
    ProcessEventsForOurLoop(QEventLoop::AllEvents);
    return TakeMessage(msg, hwnd, lo, hi, removeFlags & PM_REMOVE) ? TRUE : FALSE;
}

BOOL WaitMessage() {
    auto& q = queue();
    if (!q.messages.empty() || q.quit)
        return TRUE;
    ProcessEventsForOurLoop(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    // Characters come with the key events from Qt already (WM_CHAR follows WM_KEYDOWN).
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    if (hwnd && !IsWindow(hwnd))
        return 0;
    if (!QCoreApplication::instance())
        return 0;
    static UINT_PTR nextFree = 0x7FFF0000;
    if (!hwnd && id == 0)
        id = ++nextFree;
    TimerKey key{hwnd, id};
    QTimer*& t = timers()[key];
    if (!t) {
        t = new QTimer;
        t->setTimerType(Qt::PreciseTimer);
    } else {
        t->disconnect();
    }
    t->setInterval(static_cast<int>(std::max<UINT>(elapseMs, 1)));
    QObject::connect(t, &QTimer::timeout, [hwnd, id, proc] {
        if (hwnd && !IsWindow(hwnd))
            return;
        MSG m;
        m.hwnd = hwnd;
        m.message = WM_TIMER;
        m.wParam = id;
        m.lParam = reinterpret_cast<LPARAM>(proc);
        m.time = Now();
        DispatchMessageA(&m);
    });
    t->start();
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& t = timers();
    auto it = t.find(TimerKey{hwnd, id});
    if (it == t.end())
        return FALSE;
    it->second->stop();
    it->second->deleteLater();
    t.erase(it);
    return TRUE;
}

} // namespace win
