#pragma once

// The configuration window of a benchmark, built through its environment on
// the build's program folder (no keyboard hook unless asked for; message
// boxes answered OK, dialogs and file dialogs cancelled: a benchmark never
// waits in a modal loop), shown, with its first frame painted. What the
// window installed goes with it.

#include "bench/BenchSupport.h"
#include "config/CQuenzaDlg.h"

#include <QCoreApplication>
#include <memory>

namespace tx::bench {

class WindowUnderBench {
public:
    using Environment = config::CQuenzaDlg::Environment;

    static Environment environment() {
        Environment e;
        e.programFolder = binDir();
        e.keyboardHook = {};
        e.runBox = [](QWidget*, const QString&, const QString&) { return 1; };
        e.runDialog = [](QDialog&) { return 2; };
        e.runFileDialog = [](QWidget*, const controls::Modal::FileRequest&) { return QString(); };
        return e;
    }

    explicit WindowUnderBench(Environment e = environment())
        : window_(std::make_unique<config::CQuenzaDlg>(std::move(e))) {
        window_->show();
        QCoreApplication::processEvents();
    }

    config::CQuenzaDlg& operator*() const { return *window_; }
    config::CQuenzaDlg* operator->() const { return window_.get(); }

private:
    std::unique_ptr<config::CQuenzaDlg> window_;
};

}  // namespace tx::bench
