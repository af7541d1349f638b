#include "service/host/X11FocusWatcher.h"

#include "service/host/FocusReport.h"
#include "service/host/XDisplayConnection.h"

#include <unistd.h>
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

// A text property's bytes (at most 4 KiB); empty when missing or of another
// type.
QByteArray text(Display* d, Window w, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QByteArray out;
    if (XGetWindowProperty(d, w, property, 0, 1024, False, type, &actualType, &format, &count,
                           &after, &data) == Success &&
        data && actualType == type && format == 8) {
        out = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count));
    }
    if (data) {
        XFree(data);
    }
    return out;
}

// One machine named with or without its domain ("box" and "box.lan").
bool sameMachine(const QString& a, const QString& b) {
    const auto shortName = [](const QString& n) { return n.section(u'.', 0, 0); };
    return a == b ||
           (!a.isEmpty() && shortName(a).compare(shortName(b), Qt::CaseInsensitive) == 0 &&
            (!a.contains(u'.') || !b.contains(u'.')));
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
    nameAtom_ = XInternAtom(d, "_NET_WM_NAME", False);
    utf8Atom_ = XInternAtom(d, "UTF8_STRING", False);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        hostName_ = QString::fromLocal8Bit(host);
    }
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
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(d, w, &hint)) {
        program.instance = QString::fromLocal8Bit(hint.res_name);
        program.windowClass = QString::fromLocal8Bit(hint.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    program.title = QString::fromUtf8(text(d, w, nameAtom_, utf8Atom_));
    if (program.title.isEmpty()) {
        program.title = QString::fromLocal8Bit(text(d, w, XA_WM_NAME, XA_STRING));
    }
    // A process id names a process of this machine only: a window shown
    // here from another machine (ssh -X) keeps its class and title.
    const QString machine = QString::fromLocal8Bit(text(d, w, XA_WM_CLIENT_MACHINE, XA_STRING));
    if (machine.isEmpty() || sameMachine(machine, hostName_)) {
        const auto pid = cardinals(d, w, pidAtom_, XA_CARDINAL);
        FocusReport::identify(program, pid.empty() ? 0 : qint64(pid[0]));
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
