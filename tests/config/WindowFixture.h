#pragma once

// The configuration window under test, built through its environment: the
// build's program folder, no keyboard hook, and stand-ins that record
// instead of opening a browser or waiting in a modal loop. What the window
// installs for its lifetime goes with it, so nothing is left set for the
// next test. Controls are found the way a user finds them: by the name the
// window gives them to announce.

#include "ProgramRunner.h"
#include "config/CQuenzaDlg.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CStaticTrans.h"

#include <QDialog>
#include <QString>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

namespace tx::test {

// The child of the window with that accessible (or object) name; a shown
// one before a hidden one of the same name, else the first made. Null when
// there is none.
template <class T = QWidget>
T* findControl(const QWidget& window, const QString& name) {
    T* hidden = nullptr;
    // dynamic_cast, not findChildren<T*>: the skinned controls have no
    // meta-object of their own, so qobject_cast would take any widget for one.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        T* child = dynamic_cast<T*>(widget);
        if (!child || (child->accessibleName() != name && child->objectName() != name)) {
            continue;
        }
        if (child->isVisible()) {
            return child;
        }
        hidden = hidden ? hidden : child;
    }
    return hidden;
}

class WindowFixture {
public:
    using Environment = config::CQuenzaDlg::Environment;

    WindowFixture() = default;
    ~WindowFixture() { reset(); }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    // The environment open() uses unless told otherwise: the dialogs, boxes
    // and file dialogs go to the handlers below, web addresses are recorded.
    Environment environment() {
        Environment e;
        e.programFolder = binDir();
        e.keyboardHook = {};
        e.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return openSucceeds;
        };
        e.runDialog = [this](QDialog& dialog) { return dialogs ? dialogs(dialog) : 2; };
        e.runBox = [this](QWidget* parent, const QString& text, const QString& caption) {
            boxes.push_back(caption + QLatin1Char('|') + text);
            return boxAnswer ? boxAnswer(parent, text, caption) : 1;
        };
        e.runFileDialog = [this](QWidget* parent, const controls::Modal::FileRequest& request) {
            return files ? files(parent, request) : QString();
        };
        return e;
    }

    // Builds the window, shows it and waits until it is on screen.
    config::CQuenzaDlg& open() { return open(environment()); }
    config::CQuenzaDlg& open(Environment e) {
        reset();
        window_ = std::make_unique<config::CQuenzaDlg>(std::move(e));
        window_->show();
        exposed = QTest::qWaitForWindowExposed(window_.get());
        return *window_;
    }
    // Builds the window without showing it.
    config::CQuenzaDlg& make(Environment e) {
        reset();
        window_ = std::make_unique<config::CQuenzaDlg>(std::move(e));
        return *window_;
    }
    // Ends the window (and what it installed).
    void reset() { window_.reset(); }

    config::CQuenzaDlg* get() const { return window_.get(); }
    config::CQuenzaDlg& operator*() const { return *window_; }
    config::CQuenzaDlg* operator->() const { return window_.get(); }
    explicit operator bool() const { return window_ != nullptr; }

    // A control of the window by its name (see findControl).
    template <class T = QWidget>
    T* control(const QString& name) const {
        return window_ ? findControl<T>(*window_, name) : nullptr;
    }
    template <class T = QWidget>
    T* control(const char* name) const {
        return control<T>(QString::fromUtf8(name));
    }
    controls::CBitmapBtn* button(const char* name) const {
        return control<controls::CBitmapBtn>(name);
    }
    // The start page's selector of an edit page, and the page's title.
    controls::CBitmapBtn* selector(int page) const {
        return control<controls::CBitmapBtn>(QStringLiteral("selector%1").arg(page));
    }
    controls::CStaticTrans* title(int page) const {
        return control<controls::CStaticTrans>(QStringLiteral("title%1").arg(page));
    }

    // What the stand-ins do; each can be changed while the window is open.
    // Dialogs: cancelled (2) unless answered here.
    std::function<int(QDialog&)> dialogs;
    // Message boxes: recorded as "caption|text", answered OK (1) unless
    // answered here.
    std::vector<QString> boxes;
    controls::Modal::BoxRunner boxAnswer;
    // File dialogs: cancelled (empty) unless answered here.
    controls::Modal::FileRunner files;
    // Addresses the window opened, and what opening them reports.
    std::vector<QUrl> opened;
    bool openSucceeds = true;
    // Whether the last open() saw the window exposed.
    bool exposed = false;

private:
    std::unique_ptr<config::CQuenzaDlg> window_;
};

}  // namespace tx::test
