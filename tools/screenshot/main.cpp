// Saves one PNG per page of the configuration window and per sub-dialog,
// built offscreen from a program folder's skin, into the given folder.
// Runs with private settings and runtime folders, so it never touches the
// user's files or a running suite.

#include "SkinPreviewDialog.h"
#include "config/CQuenzaDlg.h"
#include "config/skin/CBitmapBtn.h"
#include "config/skin/CBmpMenu.h"
#include "config/skin/CSubBmpMenu.h"
#include "config/skin/ControlMessages.h"
#include "config/skin/SkinFiles.h"
#include "config/skin/SkinGlobals.h"
#include "config/skin/SkinLayout.h"
#include "xml/LanguageStrings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

namespace L = tx::skin::layout;
namespace F = tx::skin::files;
using tx::screenshot::SkinPreviewDialog;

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

std::vector<L::Control> frame(std::initializer_list<L::Control> more, bool close = true) {
    std::vector<L::Control> all{L::dialog::kConfirm, L::dialog::kCancel};
    if (close) {
        all.push_back(L::dialog::kClose);
    }
    all.insert(all.end(), more);
    return all;
}

// The assignment menu of the button page with its "ADVANCEDCOMMAND"
// sub-menu open, side by side in one picture.
bool saveAssignmentMenu(tx::config::CQuenzaDlg& window, const QDir& out) {
    using tx::skin::CBmpMenu;
    const QString skins = tx::skin::SkinGlobals::SkinFolder();
    auto text = [&](const char* key) {
        return tx::xml::GetLanguageString(window.LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                          QString::fromLatin1(key));
    };
    CBmpMenu menu;
    menu.SetMenuImages(skins + F::kAssignNormal, skins + F::kAssignOver, skins + F::kAssignDown,
                       skins + F::kAssignNormal);
    menu.SetSubMenuImages(skins + F::kSubMenuNormal, skins + F::kSubMenuOver,
                          skins + F::kSubMenuDown, skins + F::kSubMenuNormal);
    menu.SetMenuPosition(40, 40);  // away from the pointer
    const char* items[] = {
        "CLICK",        "MENU",         "MIDDLE",          "DBCLICK",      "BUTTON4",
        "BUTTON5",      "MACROCOMMAND", "ADVANCEDCOMMAND", "BASICCOMMAND", "ADDITIONALCOMMAND",
        "MEDIACOMMAND", "SHIFT",        "OFFBUTTON"};
    for (const char* key : items) {
        menu.AppendItem(text(key), 0);
    }
    const char* advanced[] = {"LEDSWITCH", "HANDSWITCH", "DPIUP",     "DPIDOWN",
                              "DPISWITCH", "DPISHIFT",   "PROFILEUP", "PROFILEDOWN",
                              "XSHOOT",    "ASSIGNKEY",  "GUNFIREKEY"};
    for (const char* key : advanced) {
        menu.AppendSubItem(7, text(key), 0);
    }
    menu.Create(&window);
    QApplication::processEvents();
    const QPoint row = menu.itemButton(7)->mapToGlobal(menu.itemButton(7)->rect().center());
    tx::platform::sendMessage(&menu, tx::skin::msg::WM_MOUSEMOVE, 0,
                              tx::skin::msg::makeLong(row.x(), row.y()));
    // Grabbed at once: pointer moves still queued would close the sub-menu.
    QWidget* sub = menu.openSubMenu();
    if (!sub) {
        return false;
    }
    QImage picture(menu.width() + sub->width(), std::max(menu.height(), sub->y() + sub->height()),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, menu.grab());
    painter.drawPixmap(sub->x() - menu.x(), sub->y() - menu.y(), sub->grab());
    painter.end();
    const QString path = out.filePath(QStringLiteral("menu-assignment.png"));
    std::printf("%s\n", qPrintable(path));
    return picture.save(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <output folder>\n", argv[0]);
        return 2;
    }
    QTemporaryDir config, runtime;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QString programFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    tx::skin::SkinGlobals::setProgramFolder(programFolder);
    // The user's settings as the service makes them on its first start.
    const QString userFolder = config.path() + QStringLiteral("/TX90R4/GamingMouse");
    QDir().mkpath(userFolder);
    QFile::copy(programFolder + QStringLiteral("/Mouse.ini"),
                userFolder + QStringLiteral("/Mouse.ini"));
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
        ok = saveGrab(window, out, QString::fromLatin1(p.name)) && ok;
    }

    namespace S = L::singlekey;
    const struct {
        const char* skin;
        const char* name;
        std::vector<L::Control> controls;
    } dialogs[] = {
        {F::kSingleKey, "dialog-key-capture", frame({S::kKeyDisplay})},
        {F::kSingleKey, "dialog-delay",
         frame({S::kDelayCaption, S::kDelayValueLabel, S::kDelayField, S::kDelayUnitLabel,
                S::kDelayHint})},
        {F::kSingleKey, "dialog-rename", frame({S::kNameField})},
        {F::kMacroSel, "dialog-macro-selection",
         frame({L::macrosel::kTitle, L::macrosel::kNameLabel, L::macrosel::kNameBox,
                L::macrosel::kModeLabel, L::macrosel::kModes[0], L::macrosel::kModes[1],
                L::macrosel::kModes[2], L::macrosel::kHint})},
        {F::kShift, "dialog-dpi-shift", frame({L::shift::kValue}, false)},
        {F::kGunfire, "dialog-rapid-fire",
         frame({L::gunfire::kRateTitle, L::gunfire::kRate, L::gunfire::kMin, L::gunfire::kMax,
                L::gunfire::kIntervalLabel, L::gunfire::kCountLabel, L::gunfire::kInterval,
                L::gunfire::kCount, L::gunfire::kContinuous})},
        {F::kXshoot, "dialog-multi-shot",
         frame({L::xshoot::kInterval, L::xshoot::kCount, L::xshoot::kSource,
                L::xshoot::kSourceSelector, L::xshoot::kLabels[0], L::xshoot::kLabels[1],
                L::xshoot::kLabels[2], L::xshoot::kLabels[3]})},
    };
    for (const auto& d : dialogs) {
        SkinPreviewDialog dialog(d.skin, d.controls);
        ok = saveGrab(dialog, out, QString::fromLatin1(d.name)) && ok;
    }
    ok = saveAssignmentMenu(window, out) && ok;
    return ok ? 0 : 1;
}
