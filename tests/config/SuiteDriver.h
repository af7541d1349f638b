#pragma once

// Driving the configuration window's pages in tests: synthetic clicks on
// their controls, and the virtual mouse with the service on it for tests
// that follow a change into the mouse's memory.

#include "ProgramRunner.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>

class QWidget;

namespace tx::controls {
class CPngHSliderBar;
}
namespace tx::config {
class CQuenzaDlg;
}

namespace tx::test {

class ProgramRunner;
class TestFolders;

// A left click (at the centre by default), then the event loop runs until
// a slider's report has travelled thumb -> track -> window.
void clickControl(QWidget* widget, QPoint at = {});
// A point of the track where a click selects the value (null if none).
QPoint columnOf(const controls::CPngHSliderBar& slider, int value);

// The memory of the running virtual mouse (its "dump" command); empty on
// failure.
QByteArray mouseMemory();
// One byte of that memory, as a number.
inline uint8_t byteAt(const QByteArray& memory, int address) {
    return static_cast<uint8_t>(memory[address]);
}

// The virtual mouse and the service on it, for a user whose tray is off;
// ready() once the service has read the mouse back.
class MouseAndService {
public:
    explicit MouseAndService(const TestFolders& folders);
    ~MouseAndService();
    bool ready() const { return ready_; }
    // The service's process id (to stop and continue it).
    qint64 servicePid() const;

private:
    std::unique_ptr<ProgramRunner> mouse_;
    std::unique_ptr<ProgramRunner> service_;
    bool ready_ = false;
};

// The configuration window of this process on the build's program folder.
class PageWindow {
public:
    PageWindow();
    ~PageWindow();
    config::CQuenzaDlg& operator*() { return *window_; }
    config::CQuenzaDlg* operator->() { return window_.get(); }

private:
    std::unique_ptr<config::CQuenzaDlg> window_;
};

}  // namespace tx::test
