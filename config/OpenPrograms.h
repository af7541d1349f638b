#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace tx::config {

// The programs that have windows open on the desktop, to link a profile to
// one of them.
class OpenPrograms {
public:
    struct Entry {
        QString title;    // the window's title
        QString program;  // what a link stores: the executable's path, else the window class
    };
    using Lister = std::function<std::vector<Entry>()>;

    // One entry per program (the first window's title), sorted by title,
    // without this program's own windows. Empty where the desktop does not
    // list its windows (Wayland, or no display).
    static std::vector<Entry> list();
    // Tests put a stand-in here; an empty lister puts back the desktop's.
    static void setLister(Lister lister);

private:
    static std::vector<Entry> fromX11();
};

}  // namespace tx::config
