// Saves one PNG per page of the configuration window and per sub-dialog,
// built offscreen from a program folder's skin, into the given folder.
// Runs with private settings and runtime folders, so it never touches the
// user's files or a running suite.

#include "common/ButtonFunction.h"
#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "config/AssignmentMenu.h"
#include "config/CQuenzaDlg.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CSubBmpMenu.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinGlobals.h"
#include "config/dialogs/CDPIShift.h"
#include "config/dialogs/CGunfireDlg.h"
#include "config/dialogs/CKeyExDlg.h"
#include "config/dialogs/CRenameProfileDlg.h"
#include "config/dialogs/CXShoot.h"
#include "config/macro/CEditDelay.h"
#include "config/macro/CMacroSelDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Shows the widget and processes pending events so it is laid out and painted before the grab.
// Prints the path on success; on a failed write it reports on stderr and returns false.
bool saveGrab(QWidget& widget, const QDir& out, const QString& name) {
    widget.show();
    QApplication::processEvents();
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The assignment menu of the button page with its "ADVANCEDCOMMAND"
// sub-menu open, side by side in one picture.
bool saveAssignmentMenu(tx::config::CQuenzaDlg& window, const QDir& out) {
    using tx::controls::CBmpMenu;
    // The pointer is moved over the centre of row 7, in global coordinates, so that the menu opens
    // that row's sub-menu.
    const std::unique_ptr<CBmpMenu> menu =
        tx::config::AssignmentMenu::create(window.LanguageFilePath(), 0, {40, 40});
    menu->Create(&window);
    QApplication::processEvents();
    const QPoint row = menu->itemButton(7)->mapToGlobal(menu->itemButton(7)->rect().center());
    tx::platform::sendMessage(menu.get(), tx::controls::msg::WM_MOUSEMOVE, 0,
                              tx::controls::msg::makeLong(row.x(), row.y()));
    // Grabbed at once: pointer moves still queued would close the sub-menu->
    QWidget* sub = menu->openSubMenu();
    if (!sub) {
        return false;
    }
    // Wide enough for both menus side by side, and tall enough for whichever reaches lower. The
    // sub-menu is drawn at its offset from the menu: with the menu at (40,40) and the sub-menu at
    // (200,60), it lands at (160,20).
    QImage picture(menu->width() + sub->width(), std::max(menu->height(), sub->y() + sub->height()),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, menu->grab());
    painter.drawPixmap(sub->x() - menu->x(), sub->y() - menu->y(), sub->grab());
    painter.end();
    const QString path = out.filePath(QStringLiteral("menu-assignment.png"));
    std::printf("%s\n", qPrintable(path));
    return picture.save(path);
}

// A macro with a few events, so the macro page shows a list.
void writeSampleMacro(const QString& userFolder) {
    using tx::common::MacroEvent;
    const QString folder = userFolder + QStringLiteral("/Macro/");
    QDir().mkpath(folder);
    // Zero-initialised, so every event slot after the thirteen copied stays zero; the count
    // written is 13.
    tx::common::MacroBlock block{};
    const MacroEvent events[] = {
        MacroEvent::key(0x15, true),  MacroEvent::delay(60),       MacroEvent::key(0x15, false),
        MacroEvent::delay(120),       MacroEvent::button(1, true), MacroEvent::delay(30),
        MacroEvent::button(1, false), MacroEvent::move(0, 10),     MacroEvent::delay(40),
        MacroEvent::key(0xE1, true),  MacroEvent::key(0x2C, true), MacroEvent::key(0x2C, false),
        MacroEvent::key(0xE1, false)};
    std::copy(std::begin(events), std::end(events), block.events);
    const QString name = QStringLiteral("Reload");
    tx::common::MacroFile::write(tx::common::MacroFile::path(folder, name), int(std::size(events)),
                                 0, block);
    // Listed in Mouse.ini so that the macro page shows the macro.
    tx::common::MacroList(userFolder + QStringLiteral("/Mouse.ini")).add(name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <output folder>\n", argv[0]);
        return 2;
    }
    // Private folders, removed when main returns, set before QApplication so that everything the
    // program reads or writes goes there.
    QTemporaryDir config, runtime;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // Offscreen is the default only when the caller chose no platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QString programFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    tx::controls::SkinGlobals::setProgramFolder(programFolder);
    // The user's settings as the service makes them on its first start.
    const QString userFolder = config.path() + QStringLiteral("/TX90R4/GamingMouse");
    QDir().mkpath(userFolder);
    // Copies the program's Mouse.ini as the user's settings; the result of the copy is not
    // checked.
    QFile::copy(programFolder + QStringLiteral("/Mouse.ini"),
                userFolder + QStringLiteral("/Mouse.ini"));
    writeSampleMacro(userFolder);
    QDir out(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "screenshot: cannot create %s\n", argv[2]);
        return 1;
    }

    bool ok = true;
    tx::config::CQuenzaDlg window;
    const struct {
        int page;
        const char* name;
    } pages[] = {{tx::config::kStartPage, "main-start"},
                 {tx::config::kButtonPage, "main-buttons"},
                 {tx::config::kPerformancePage, "main-performance"},
                 {tx::config::kLightingPage, "main-lighting"},
                 {tx::config::kMacroPage, "main-macro"}};
    for (const auto& p : pages) {
        window.goToPage(p.page);
        // The call comes before "&& ok", so every page is still grabbed after an earlier failure,
        // and the exit status still reports it.
        ok = saveGrab(window, out, QString::fromLatin1(p.name)) && ok;
    }

    // The dialogs that edit a button, as the button page opens them, on a
    // record that shows each one filled in.
    tx::common::MouseSettings& settings = window.settings();
    // Button 3 of the current profile first holds a key assignment for the first three dialogs,
    // then rapid-fire values for the multi-shot dialog.
    tx::common::ButtonAssignment& record = settings.groups[settings.profile].buttons[3];
    record.code = tx::common::kCodeKey;
    record.paramB = 1;
    record.setByte5(0x04);
    {
        // Each dialog lives in its own scope, so it is destroyed before the next one is shown.
        tx::dialogs::CKeyExDlg dialog(&window);
        dialog.setButton(&settings, 3);
        ok = saveGrab(dialog, out, QStringLiteral("dialog-key-capture")) && ok;
    }
    {
        tx::dialogs::CDPIShift dialog(&window);
        ok = saveGrab(dialog, out, QStringLiteral("dialog-dpi-shift")) && ok;
    }
    {
        tx::dialogs::CGunfireDlg dialog(&window);
        dialog.setButton(&settings, 3);
        ok = saveGrab(dialog, out, QStringLiteral("dialog-rapid-fire")) && ok;
    }
    // Changed after the first three dialogs, so only the later dialogs see these values.
    record.code = tx::common::kCodeRapidFire;
    record.paramA = 3;
    record.paramB = 50;
    record.setByte5(0x82);
    {
        tx::dialogs::CXShoot dialog(&window);
        dialog.setButton(&settings, 3);
        ok = saveGrab(dialog, out, QStringLiteral("dialog-multi-shot")) && ok;
    }
    {
        tx::macro::CMacroSelDlg dialog({QStringLiteral("Burst"), QStringLiteral("Reload")},
                                       &window);
        ok = saveGrab(dialog, out, QStringLiteral("dialog-macro-selection")) && ok;
    }
    // The dialogs of the macro editor: a delay being edited, a macro renamed.
    {
        tx::macro::CEditDelay dialog(&window);
        dialog.SetValue(100);
        ok = saveGrab(dialog, out, QStringLiteral("dialog-delay")) && ok;
    }
    {
        tx::dialogs::CRenameProfileDlg dialog(&window);
        dialog.SetName(QStringLiteral("Reload"));
        ok = saveGrab(dialog, out, QStringLiteral("dialog-rename")) && ok;
    }
    ok = saveAssignmentMenu(window, out) && ok;
    // Status 1 if any picture failed, 2 for wrong arguments as above.
    return ok ? 0 : 1;
}
