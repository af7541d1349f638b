// Saves one PNG per page of the configuration window and per sub-dialog,
// built offscreen from a program folder's skin, into the given folder.
// Runs with private settings and runtime folders, so it never touches the
// user's files or a running suite.

#include "SkinPreviewDialog.h"
#include "config/CQuenzaDlg.h"
#include "config/skin/SkinFiles.h"
#include "config/skin/SkinGlobals.h"
#include "config/skin/SkinLayout.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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
    return ok ? 0 : 1;
}
