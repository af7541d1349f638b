/*
 * Lists the programs that have top-level windows open, taken from the X server or from a lister
 * function when one is installed. list() picks the source and then sorts by title, ignoring case;
 * the sort is stable, so equal titles keep the source's order. fromX11 opens its own connection
 * and reads the root window's client list. For each window it reads the process id, WM_CLASS,
 * client machine and title, skips this process's own windows and keeps only the first window of
 * each program. It returns nothing off the xcb platform or when the connection fails.
 */
#include "config/OpenPrograms.h"

#include "common/ProgramIdentity.h"

#include <unistd.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace tx::config {

namespace {

// A function-local static, built on first use; it starts empty, and an empty lister makes list()
// read X11.
OpenPrograms::Lister& lister() {
    static OpenPrograms::Lister l;
    return l;
}

// xcb replies are allocated with malloc, so they are released with free.
struct Free {
    void operator()(void* p) const { std::free(p); }
};

// only_if_exists is 0, so the server creates a missing atom; no reply gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, Free> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A property's bytes; empty when missing or when the window is gone.
QByteArray property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type,
                    uint32_t longs = 1024) {
    // The length counts 32-bit units, so the default reads at most 4096 bytes and a longer value
    // is cut.
    std::unique_ptr<xcb_get_property_reply_t, Free> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, longs), nullptr));
    if (!r || r->type == XCB_ATOM_NONE) {
        return {};
    }
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

// Fewer than 4 bytes gives 0, so a window without _NET_WM_PID reads as process 0.
uint32_t cardinal(const QByteArray& bytes) {
    uint32_t v = 0;
    if (bytes.size() >= 4) {
        std::memcpy(&v, bytes.constData(), 4);
    }
    return v;
}

}  // namespace

std::vector<OpenPrograms::Entry> OpenPrograms::list() {
    auto entries = lister() ? lister()() : fromX11();
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.title.compare(b.title, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

void OpenPrograms::setLister(Lister l) {
    lister() = std::move(l);
}

std::vector<OpenPrograms::Entry> OpenPrograms::fromX11() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return {};
    }
    // A separate connection from Qt's; a null display name uses the DISPLAY environment variable.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    std::vector<Entry> out;
    // xcb_connect returns an object even on failure, and that object still has to be disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return out;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const QByteArray clients = property(c, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const xcb_atom_t nameAtom = atom(c, "_NET_WM_NAME");
    std::set<QString> seen;
    // Zero-filled and read with one byte less, so the name stays terminated even when it is
    // truncated.
    char hostName[256] = {};
    gethostname(hostName, sizeof hostName - 1);
    const QByteArray host(hostName);
    // Each window id takes 4 bytes; a trailing partial id is ignored.
    for (qsizetype i = 0; i + 4 <= clients.size(); i += 4) {
        const xcb_window_t w = cardinal(clients.mid(i, 4));
        const uint32_t pid = cardinal(property(c, w, pidAtom, XCB_ATOM_CARDINAL, 1));
        if (pid == uint32_t(::getpid())) {
            continue;
        }
        // WM_CLASS: instance NUL class NUL; the class names the program.
        const QList<QByteArray> names =
            property(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        // value(1) gives an empty class when WM_CLASS is missing or has no second part.
        const QString windowClass = QString::fromLocal8Bit(names.value(1));
        // What names the program (a Wine program's .exe, a script), never
        // a process of the same number on another machine.
        const QByteArray machine = property(c, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING);
        QString program = pid && (machine.isEmpty() || machine == host)
                              ? common::ProgramIdentity::ofProcess(pid, windowClass)
                              : QString();
        if (program.isEmpty()) {
            program = windowClass;
        }
        QString title = QString::fromUtf8(property(c, w, nameAtom, utf8));
        if (title.isEmpty()) {
            title = QString::fromLocal8Bit(property(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
        }
        // insert() reports false for a repeat, so the first window in client-list order names the
        // program; for example, "doc1" and "doc2" of one program yield only "doc1". Windows with
        // neither identity nor class are dropped.
        if (!program.isEmpty() && seen.insert(program).second) {
            out.push_back({title.isEmpty() ? program : title, program});
        }
    }
    xcb_disconnect(c);
    return out;
}

}  // namespace tx::config
