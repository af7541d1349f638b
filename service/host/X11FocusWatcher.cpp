#include "service/host/X11FocusWatcher.h"

#include "service/host/FocusReport.h"
#include "service/host/XDisplayConnection.h"

#include <QSocketNotifier>

// After Qt: Xlib's macros (Status, Bool) clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tx::service {

namespace {

// One property of a window as 32-bit items; empty when missing or refused.
std::vector<unsigned long> cardinals(Display* d, Window w, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, w, property, 0, 1, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data && actualType == type && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.assign(items, items + count);
    }
    if (data) {
        XFree(data);
    }
    return out;
}

}  // namespace

std::unique_ptr<X11FocusWatcher> X11FocusWatcher::open() {
    auto connection = XDisplayConnection::open();
    if (!connection) {
        return nullptr;
    }
    return std::unique_ptr<X11FocusWatcher>(new X11FocusWatcher(std::move(connection)));
}

X11FocusWatcher::X11FocusWatcher(std::unique_ptr<XDisplayConnection> connection)
    : connection_(std::move(connection)) {
    Display* d = connection_->get();
    activeAtom_ = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    pidAtom_ = XInternAtom(d, "_NET_WM_PID", False);
}

X11FocusWatcher::~X11FocusWatcher() = default;

QString X11FocusWatcher::name() const {
    return QStringLiteral("X11 _NET_ACTIVE_WINDOW");
}

bool X11FocusWatcher::start(Callback callback) {
    changes_.setCallback(std::move(callback));
    Display* d = connection_->get();
    XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask);
    XFlush(d);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(d), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { dispatch(); });
    report();
    dispatch();
    return true;
}

void X11FocusWatcher::dispatch() {
    Display* d = connection_->get();
    // Xlib may hold events it read along with a reply (also those of the
    // questions report() asks): drain them all, and again after reporting.
    for (;;) {
        bool changed = false;
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            changed |= event.type == PropertyNotify && event.xproperty.atom == activeAtom_;
        }
        if (!changed) {
            return;
        }
        report();
    }
}

unsigned long X11FocusWatcher::activeWindow() {
    Display* d = connection_->get();
    const auto active = cardinals(d, DefaultRootWindow(d), activeAtom_, XA_WINDOW);
    return active.empty() ? 0 : active[0];
}

common::FocusedProgram X11FocusWatcher::activeProgram() {
    Display* d = connection_->get();
    common::FocusedProgram program;
    const Window w = activeWindow();
    if (w == 0) {
        return program;
    }
    const auto pid = cardinals(d, w, pidAtom_, XA_CARDINAL);
    program.executable = FocusReport::executableOf(pid.empty() ? 0 : qint64(pid[0]));
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(d, w, &hint)) {
        program.instance = QString::fromLocal8Bit(hint.res_name);
        program.windowClass = QString::fromLocal8Bit(hint.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    // A window closed meanwhile was refused: it is no program.
    if (!connection_->sync()) {
        return {};
    }
    return program;
}

void X11FocusWatcher::report() {
    const common::FocusedProgram program = activeProgram();
    changes_.report(program);
}

}  // namespace tx::service
