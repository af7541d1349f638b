#pragma once

#include "service/host/FocusWatcher.h"

#include <optional>

namespace tx::service {

// Passes on only changes of the focused program: desktops tell the same
// program again (a title change, a second event of one batch, a script that
// reports every activation), and the follower must see each change once.
class FocusChanges {
public:
    void setCallback(FocusWatcher::Callback callback);
    void report(const common::FocusedProgram& program);

private:
    FocusWatcher::Callback callback_;
    std::optional<common::FocusedProgram> last_;
};

}  // namespace tx::service
