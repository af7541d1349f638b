/*
 * Adds a right-click link menu to each profile button of the button page. An event filter on the
 * buttons opens an image menu that the window owns; the menu's pick or dismissal comes back as a
 * message to windowProc, and picked() gets a program from a chooser or a file dialog before link()
 * stores it in the profile's links. menuProfile_ carries the profile from openMenu to that message
 * and is set back to -1 on both outcomes. refresh() rebuilds every button's tooltip and mark from
 * the stored links.
 */
#include "config/ProfileLinkMenu.h"

#include "common/MouseSettings.h"
#include "common/ProfileLinks.h"
#include "config/ButtonPage.h"
#include "config/CQuenzaDlg.h"
#include "config/OpenPrograms.h"
#include "config/ProgramChooser.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"
#include "xml/LanguageStrings.h"

#include <QMouseEvent>
#include <QPainter>

namespace tx::config {

namespace {

namespace M = controls::msg;

// The small mark in a linked button's top-right corner.
class LinkMark : public QWidget {
public:
    // Side of the mark's square in pixels.
    static constexpr int kSize = 7;

    explicit LinkMark(QWidget* button) : QWidget(button) {
        // The mark lets the mouse through, so a right click on it still reaches the button and its
        // event filter.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inset 2 pixels from the top and right: on a button 50 pixels wide the mark spans x 41 to
        // 47.
        setGeometry(button->width() - kSize - 2, 2, kSize, kSize);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(20, 20, 20));
        p.setBrush(QColor(255, 170, 0));
        p.drawEllipse(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

ProfileLinkMenu::ProfileLinkMenu(CQuenzaDlg& window, ButtonPage& page)
    : QWidget(&window), MessageReceiver(this), window_(window), page_(page) {
    // It stays hidden; it filters the buttons' events and is the widget the menu is created on.
    hide();
    attach();
}

void ProfileLinkMenu::attach() {
    for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
        QWidget* button = page_.profileButton(p);
        // A missing button leaves null in both arrays; refresh skips it and eventFilter never
        // matches it.
        buttons_[size_t(p)] = button;
        if (button) {
            button->installEventFilter(this);
            marks_[size_t(p)] = new LinkMark(button);
        }
    }
}

QWidget* ProfileLinkMenu::mark(int profile) const {
    // Out-of-range profiles give null instead of indexing the array.
    return profile >= 0 && profile < int(marks_.size()) ? marks_[size_t(profile)] : nullptr;
}

QString ProfileLinkMenu::text(const char* key) const {
    return xml::GetLanguageString(window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                  QString::fromLatin1(key));
}

void ProfileLinkMenu::refresh() {
    const QString linked = text("LINKEDTO");
    for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
        QWidget* button = buttons_[size_t(p)];
        if (!button) {
            continue;
        }
        const QStringList programs = common::ProfileLinks::programs(window_.settingsPath(), p);
        QStringList names;
        for (const QString& program : programs) {
            names << common::ProfileLinks::displayName(program);
        }
        const QString name = names.join(QStringLiteral(", "));
        // No tooltip when unlinked; otherwise LINKEDTO with %1 replaced by the joined names, or
        // the names alone when the text has no %1, so two programs shown as "editor" and "term"
        // give "editor, term".
        button->setToolTip(programs.isEmpty()                     ? QString()
                           : linked.contains(QLatin1String("%1")) ? linked.arg(name)
                                                                  : name);
        // A mark exists here, as attach made one for every button it found.
        marks_[size_t(p)]->setVisible(!programs.isEmpty());
    }
}

bool ProfileLinkMenu::eventFilter(QObject* watched, QEvent* event) {
    // Only a right-button press is taken; every other event passes on to the button unchanged.
    if (event->type() != QEvent::MouseButtonPress ||
        static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) {
        return false;
    }
    for (int p = 0; p < int(buttons_.size()); ++p) {
        if (watched == buttons_[size_t(p)]) {
            openMenu(p, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            // Returning true swallows the press, so the button itself does not act on it.
            return true;
        }
    }
    return false;
}

void ProfileLinkMenu::openMenu(int profile, QPoint at) {
    // The same face image is passed as both the first and the last of the four menu images.
    const QString folder = controls::SkinGlobals::SkinFolder();
    const QString face = folder + QString::fromLatin1(controls::files::kMenu4Normal);
    auto menu = std::make_unique<controls::CBmpMenu>();
    menu->SetMenuImages(face, folder + QString::fromLatin1(controls::files::kMenu1Over),
                        folder + QString::fromLatin1(controls::files::kMenu1Down), face);
    menu->AppendItem(text("LINKOPEN"), kLinkOpen);
    menu->AppendItem(text("LINKFILE"), kLinkFile);
    menu->AppendItem(text("UNLINK"), kUnlink);
    menu->SetMenuPosition(at.x(), at.y());
    // Created on this widget, whose windowProc handles the pick and dismiss messages.
    menu->Create(this);
    // The window owns it, so a click elsewhere or a page change closes it.
    window_.setOpenMenu(std::move(menu));
    // Recorded for picked(), which reads it when the choice arrives.
    menuProfile_ = profile;
}

int64_t ProfileLinkMenu::windowProc(uint32_t message, int64_t wParam, int64_t lParam) {
    if (message == M::kMenuPicked) {
        window_.destroyOpenMenu();
        // The item id comes in the high word of lParam; the menu is destroyed before picked()
        // opens any dialog.
        picked(M::highWord(lParam));
        return 0;
    }
    if (message == M::kMenuDismissed) {
        window_.destroyOpenMenu();
        menuProfile_ = -1;
        return 0;
    }
    return MessageReceiver::windowProc(message, wParam, lParam);
}

void ProfileLinkMenu::picked(int id) {
    const int profile = menuProfile_;
    // Cleared at once; a pick arriving with no recorded profile does nothing.
    menuProfile_ = -1;
    if (profile < 0) {
        return;
    }
    QString program;
    if (id == kLinkOpen) {
        ProgramChooser chooser(OpenPrograms::list(), text("LINKOPEN"), &window_);
        if (controls::Modal::exec(chooser) == QDialog::Accepted) {
            program = chooser.chosen();
        }
    } else if (id == kLinkFile) {
        controls::Modal::FileRequest request;
        // The file dialog starts in /usr/bin, and the chosen path is stored as the program.
        request.folder = QStringLiteral("/usr/bin");
        program = controls::Modal::fileName(&window_, request);
    }
    // A cancelled choice keeps the link as it is; only Unlink removes it.
    if (id == kUnlink || !program.isEmpty()) {
        link(profile, program);
    }
}

void ProfileLinkMenu::link(int profile, const QString& program) {
    // A program joins the profile's list; Unlink empties it. Refused texts
    // (a line break in a file name) are not stored.
    if (program.isEmpty() ? common::ProfileLinks::write(window_.settingsPath(), profile, {})
                          : common::ProfileLinks::add(window_.settingsPath(), profile, program)) {
        // Tooltips and marks are redrawn only when the write or add succeeded.
        refresh();
    }
}

}  // namespace tx::config
