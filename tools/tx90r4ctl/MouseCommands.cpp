/*
 * Implements the mouse-settings commands. run dispatches on the command name. functions, backups
 * and restore work without loading the settings; every other command first loads them into a
 * MouseConfig through loadSettings. A command then either shows the settings (plain text, or the
 * full JSON document) or applies one MouseConfig change. The change's Outcome goes to finish,
 * which reports refusals and write failures, and otherwise tells a running window and asks the
 * service to send the change. Context carries the config and the json flag through each command.
 */
#include "MouseCommands.h"

#include "JsonWriter.h"
#include "MouseValues.h"

#include "common/ButtonFunction.h"
#include "common/DeviceRanges.h"
#include "common/MouseConfig.h"
#include "common/MouseSettings.h"
#include "common/ProfileLinks.h"
#include "common/SettingsBackups.h"
#include "common/UserSettingsFile.h"
#include "common/WindowMessages.h"
#include "platform/Folders.h"
#include "platform/WindowLink.h"

#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace tx::ctl {

namespace {

using common::DeviceRanges;
using common::MouseConfig;
using common::MouseSettings;

constexpr char kUsage[] =
    "       tx90r4ctl show [--json]\n"
    "       tx90r4ctl profile [1-5]\n"
    "       tx90r4ctl profile 1-5 link PROGRAM... (paths, file names, application ids or\n"
    "                                             title:PATTERN; a profile takes up to 8)\n"
    "       tx90r4ctl profile 1-5 unlink\n"
    "       tx90r4ctl dpi [STAGE [DPI]]          (STAGE 1-6; STAGE alone selects it)\n"
    "       tx90r4ctl rate [125|250|500|1000]\n"
    "       tx90r4ctl led [on|off|mode NAME|color #RRGGBB|level 1-6|speed 1-9|speed off]\n"
    "       tx90r4ctl button [BUTTON [FUNCTION]]  (BUTTON 1-9)\n"
    "       tx90r4ctl functions\n"
    "       tx90r4ctl backups                    (the copies kept before the mouse's settings\n"
    "                                             replaced yours, newest first)\n"
    "       tx90r4ctl restore N                  (backup N back in place, and sent to the mouse)\n";

// Writes UTF-8 with no newline added, so every text passed in ends with its own.
void print(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

// Prefixes the program name, writes to stderr and returns the given status. It is also called with
// kDone, to print notes after a change that did succeed.
int complain(int status, const QString& message) {
    std::fprintf(stderr, "tx90r4ctl: %s\n", message.toUtf8().constData());
    return status;
}

int refuse(const QString& message) {
    return complain(MouseCommands::kRefused, message);
}

// A whole number, or nothing.
std::optional<int> whole(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The user's settings as the window holds them: defaults, the file, then
// out-of-range values corrected. False, said why, when the file is missing,
// cannot be read or holds no settings: its values would be mere
// placeholders, not the user's settings.
bool loadSettings(MouseConfig& config) {
    using common::UserSettingsFile;
    const QString& path = config.path();
    QString reason;
    // Every State either returns or breaks, so config.read() runs only when the file holds
    // settings.
    switch (UserSettingsFile::inspect(path, &reason)) {
        case UserSettingsFile::State::Settings:
            break;
        case UserSettingsFile::State::Missing:
            complain(MouseCommands::kFailed,
                     QStringLiteral("%1: no settings file yet (start calvane or TX90R4 once)")
                         .arg(path));
            return false;
        case UserSettingsFile::State::NoSettings:
            complain(MouseCommands::kFailed,
                     QStringLiteral("%1 holds no settings (damaged?); start calvane or TX90R4 "
                                    "to replace it with the defaults")
                         .arg(path));
            return false;
        case UserSettingsFile::State::Unreadable:
            complain(MouseCommands::kFailed,
                     QStringLiteral("%1 cannot be read: %2").arg(path, reason));
            return false;
    }
    config.read();
    return true;
}

// ---- showing -------------------------------------------------------------

void showJson(const MouseSettings& s) {
    const int p = s.currentProfile();
    JsonWriter json;
    json.beginObject();
    json.value("profile", p + 1);
    json.value("dpiStage", s.groups[p].dpi + 1);
    json.beginArray("dpiStages");
    for (const auto& stage : s.dpiStages) {
        json.value(values::dpiOfLevel(stage.level));
    }
    json.endArray();
    json.beginArray("links");
    for (const auto& group : s.groups) {
        json.value(group.exeText());
    }
    json.endArray();
    json.value("rate", values::hertzOfRate(s.pollingRate));
    json.beginObject("led");
    json.flag("on", s.ledStateOn != 0);
    json.value("mode", values::modeName(s.ledMode));
    json.value("color", values::colourText(s.ledColor));
    json.value("level", s.ledModes[0].level);
    json.value("speed", s.ledModes[0].speed);
    json.endObject();
    json.beginArray("buttons");
    for (int b = 0; b < values::kButtons; ++b) {
        json.value(values::functionName(s.groups[p].buttons[b]));
    }
    json.endArray();
    json.endObject();
    print(json.text());
}

QString profileText(const MouseSettings& s) {
    return QStringLiteral("profile     %1\n").arg(s.currentProfile() + 1);
}

// Ignores its settings argument and reads each profile's programs from the settings file through
// ProfileLinks. A profile with no programs prints no line.
QString linksText(const MouseSettings&) {
    QString out;
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        for (const QString& program :
             common::ProfileLinks::programs(common::MouseSettings::userFilePath(), p)) {
            out += QStringLiteral("link %1      %2\n").arg(p + 1).arg(program);
        }
    }
    return out;
}

QString dpiText(const MouseSettings& s) {
    const int current = s.groups[s.currentProfile()].dpi;
    QString out;
    for (int i = 0; i < MouseSettings::kDpiStages; ++i) {
        out += QStringLiteral("dpi stage %1 %2 DPI%3\n")
                   .arg(i + 1)
                   .arg(values::dpiOfLevel(s.dpiStages[i].level))
                   .arg(i == current ? QStringLiteral("  (current)") : QString());
    }
    return out;
}

QString rateText(const MouseSettings& s) {
    return QStringLiteral("rate        %1 Hz\n").arg(values::hertzOfRate(s.pollingRate));
}

QString ledText(const MouseSettings& s) {
    // A speed of 0 is shown as "off", matching what led speed off writes.
    const int speed = s.ledModes[0].speed;
    return QStringLiteral(
               "led         %1\nled mode    %2\nled color   %3\nled level   %4\n"
               "led speed   %5\n")
        .arg(s.ledStateOn ? QStringLiteral("on") : QStringLiteral("off"))
        .arg(values::modeName(s.ledMode))
        .arg(values::colourText(s.ledColor))
        .arg(s.ledModes[0].level)
        .arg(speed == 0 ? QStringLiteral("off") : QString::number(speed));
}

// button is zero-based and printed one-based; the assignment shown is the current profile's.
QString buttonText(const MouseSettings& s, int button) {
    return QStringLiteral("button %1    %2\n")
        .arg(button + 1)
        .arg(values::functionName(s.groups[s.currentProfile()].buttons[button]));
}

QString buttonsText(const MouseSettings& s) {
    QString out;
    for (int b = 0; b < values::kButtons; ++b) {
        out += buttonText(s, b);
    }
    return out;
}

// ---- changing ------------------------------------------------------------

// A running window shows the settings again at once, as after a read-back
// from the mouse; nothing when no window runs.
void tellWindow() {
    const QString window = QString::fromLatin1(msg::kConfigTitle);
    if (platform::WindowLink::find(window)) {
        platform::WindowLink::post(window, msg::kMouseChanged, msg::kChangedReadBack, 0);
    }
}

// How long a change waits for the service's answer: a device transfer takes
// well under a second; longer means the service is busy or hung.
constexpr std::chrono::seconds kServiceAnswer{4};

// Sends the service the request for a change already in the file. The file
// marks the change pending, so whatever does not reach the mouse now, the
// service sends when the mouse is next connected.
int tellService(const QString& path, const common::ServiceRequest& request) {
    const QString later = QStringLiteral("saved; the mouse gets it when it is next connected");
    const QString service = QString::fromLatin1(msg::kServiceTitle);
    // With no service, the change stays in the file and the command still succeeds. When the mouse
    // is not connected, only a note is printed and the request is still sent. A request that is
    // not marked post waits up to kServiceAnswer for an answer. Every path returns kDone, because
    // the file already holds the change.
    if (!platform::WindowLink::find(service)) {
        return complain(MouseCommands::kDone, QStringLiteral("calvane is not running: ") + later);
    }
    if (MouseSettings::readDevice(path) != 1) {
        complain(MouseCommands::kDone, QStringLiteral("the mouse is not connected: ") + later);
    }
    if (request.post) {
        platform::WindowLink::post(service, request.message, request.wParam, request.lParam);
    } else if (!platform::WindowLink::sendWithin(kServiceAnswer, service, request.message,
                                                 request.wParam, request.lParam)) {
        // The request waits in the service's queue; the file holds the change.
        return complain(MouseCommands::kDone,
                        QStringLiteral("calvane has not answered for %1 s: saved; the mouse "
                                       "gets it when calvane answers again")
                            .arg(kServiceAnswer.count()));
    }
    return MouseCommands::kDone;
}

// Holds a reference to the config, which must outlive the Context. s() reads the settings afresh
// each time, so it reflects changes already made.
struct Context {
    MouseConfig& config;
    bool json;
    const MouseSettings& s() const { return config.settings(); }
};

// The end of every change: refused (said as `refusal`, or as the model
// words it), not written, or written and told to the service and a window.
int finish(const Context& c, const MouseConfig::Outcome& outcome, const QString& refusal = {}) {
    // Refusal is checked first, and a non-empty refusal replaces the model's wording. A failed
    // save tells no one. Without a request, nothing changed, so neither the window nor the service
    // is told.
    if (outcome.refused()) {
        return refuse(refusal.isEmpty() ? outcome.reason : refusal);
    }
    if (!outcome.saved) {
        return complain(MouseCommands::kFailed,
                        QStringLiteral("%1 cannot be written (is the disk full or the folder "
                                       "read-only?): nothing changed, nothing sent")
                            .arg(c.config.path()));
    }
    if (!outcome.request) {
        return MouseCommands::kDone;  // nothing changed
    }
    tellWindow();
    return tellService(c.config.path(), *outcome.request);
}

int show(Context& c, const std::function<QString(const MouseSettings&)>& text) {
    // In JSON mode the text function is ignored, so for example dpi --json prints the whole
    // document.
    if (c.json) {
        showJson(c.s());
    } else {
        print(text(c.s()));
    }
    return MouseCommands::kDone;
}

// profile N link PROGRAM..., profile N unlink: only that profile's programs.
int link(Context& c, int profile, const QStringList& args) {
    const bool unlink = args[0] == QLatin1String("unlink");
    // unlink must stand alone; link needs at least one program. Too many programs, or any program
    // that fails the check, refuses the whole command before anything is written.
    if (unlink ? args.size() != 1 : args.size() < 2) {
        return refuse(unlink ? QStringLiteral("profile N unlink takes no program")
                             : QStringLiteral("profile N link takes one program or more"));
    }
    QStringList programs = args.mid(1);
    if (programs.size() > common::ProfileLinks::kMaxPrograms) {
        return refuse(QStringLiteral("profile %1 link: at most %2 programs")
                          .arg(profile + 1)
                          .arg(common::ProfileLinks::kMaxPrograms));
    }
    for (QString& program : programs) {
        if (const auto error = common::ProfileLinks::checkProgram(program)) {
            return refuse(
                QStringLiteral("profile %1 link: %2: %3").arg(profile + 1).arg(program, *error));
        }
        // A path is kept whole, so it names the same program from anywhere.
        if (program.contains(u'/') && !program.startsWith(common::ProfileLinks::titleMark())) {
            program = QFileInfo(program).absoluteFilePath();
        }
    }
    if (!common::ProfileLinks::writePrograms(c.config.path(), profile, programs)) {
        return complain(MouseCommands::kFailed,
                        QStringLiteral("%1: cannot be written (or a resolved path is longer than "
                                       "259 characters)")
                            .arg(c.config.path()));
    }
    // Only the window is told: links are written to the file and no device request is made.
    tellWindow();
    return MouseCommands::kDone;
}

int profile(Context& c, const QStringList& args) {
    if (args.isEmpty()) {
        return show(c, profileText);
    }
    const auto n = whole(args[0]);
    const QString notAProfile =
        QStringLiteral("profile: %1 is not a profile (1-5)").arg(args.join(u' '));
    // "profile 2 link a" goes to link. "profile x link" has no number, so it falls through to the
    // refusal below. A plain "profile 7" passes here, and its range is left to selectProfile,
    // whose refusal is reported in the notAProfile wording.
    if (args.size() > 1 && n &&
        (args[1] == QLatin1String("link") || args[1] == QLatin1String("unlink"))) {
        if (*n < 1 || *n > MouseSettings::kProfiles) {
            return refuse(notAProfile);
        }
        return link(c, *n - 1, args.mid(1));
    }
    if (args.size() != 1 || !n) {
        return refuse(notAProfile);
    }
    return finish(c, c.config.selectProfile(*n - 1), notAProfile);
}

int dpi(Context& c, const QStringList& args) {
    if (args.isEmpty()) {
        return show(c, dpiText);
    }
    const auto stage = whole(args[0]);
    const QString notAStage = QStringLiteral("dpi: %1 is not a stage (1-6)").arg(args[0]);
    // The stage is said to be wrong before the DPI is looked at.
    if (args.size() > 2 || !stage || *stage < 1 || *stage > MouseSettings::kDpiStages) {
        return refuse(notAStage);
    }
    if (args.size() == 1) {
        // Selecting a stage, as the stage buttons do.
        return finish(c, c.config.selectStage(*stage - 1));
    }
    const auto value = whole(args[1]);
    // A DPI the mouse does not offer gets no level and is refused with the list of choices.
    const auto level = value ? values::levelOfDpi(*value) : std::nullopt;
    if (!level) {
        return refuse(QStringLiteral("dpi: %1 is not a DPI the mouse offers (%2)")
                          .arg(args[1], values::dpiChoices()));
    }
    return finish(c, c.config.setStageLevel(*stage - 1, *level));
}

int rate(Context& c, const QStringList& args) {
    if (args.isEmpty()) {
        return show(c, rateText);
    }
    const auto hertz = whole(args[0]);
    // Any value that rateOfHertz does not map to a code, or any extra value, is refused.
    const auto code = hertz ? values::rateOfHertz(*hertz) : std::nullopt;
    if (args.size() != 1 || !code) {
        return refuse(QStringLiteral("rate: %1 is not a report rate (125, 250, 500 or 1000)")
                          .arg(args.join(u' ')));
    }
    return finish(c, c.config.setReportRate(*code));
}

// led on|off|mode NAME|color #RRGGBB|level 1-6|speed 1-9|speed off
int led(Context& c, const QStringList& args) {
    if (args.isEmpty()) {
        return show(c, ledText);
    }
    // Only the keyword is lowercased. Mode names and colours are passed on as typed, and "off" for
    // speed is compared without regard to case.
    const QString what = args[0].toLower();
    if (args.size() == 1 && (what == QLatin1String("on") || what == QLatin1String("off"))) {
        return finish(c, c.config.setLedOn(what == QLatin1String("on")));
    }
    if (args.size() != 2) {
        return refuse(QStringLiteral("led: expected on, off, mode, color, level or speed"));
    }
    const QString& value = args[1];
    if (what == QLatin1String("mode")) {
        const auto mode = values::modeOf(value);
        if (!mode) {
            return refuse(QStringLiteral("led mode: %1 is not a mode (%2)")
                              .arg(value, values::modeNames().join(u' ')));
        }
        return finish(c, c.config.setLedMode(*mode));
    }
    if (what == QLatin1String("color") || what == QLatin1String("colour")) {
        const auto colour = values::colourOf(value);
        if (!colour) {
            return refuse(QStringLiteral("led color: %1 is not a colour (#RRGGBB)").arg(value));
        }
        return finish(c, c.config.setLedColour(*colour));
    }
    if (what == QLatin1String("level")) {
        const auto level = whole(value);
        const QString notALevel = QStringLiteral("led level: %1 is not a level (%2-%3)")
                                      .arg(value)
                                      .arg(DeviceRanges::kMinLedLevel)
                                      .arg(DeviceRanges::kMaxLedLevel);
        // The level's range is checked by setLedLevel; its refusal is reworded with notALevel.
        return level ? finish(c, c.config.setLedLevel(*level), notALevel) : refuse(notALevel);
    }
    if (what == QLatin1String("speed")) {
        // "off" switches the effect off; 0 is no speed a person gives.
        const bool off = value.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0;
        const auto speed = off ? std::optional<int>(0) : whole(value);
        const QString notASpeed = QStringLiteral("led speed: %1 is not a speed (%2-%3 or off)")
                                      .arg(value)
                                      .arg(DeviceRanges::kMinLedSpeed)
                                      .arg(DeviceRanges::kMaxStoredLedSpeed);
        // "0" is refused here, while "off" becomes 0. The upper limit is left to setLedSpeed.
        if (!speed || (*speed == 0 && !off)) {
            return refuse(notASpeed);
        }
        return finish(c, c.config.setLedSpeed(*speed), notASpeed);
    }
    return refuse(QStringLiteral("led: %1 is not a lighting setting").arg(args[0]));
}

int button(Context& c, const QStringList& args) {
    if (args.isEmpty()) {
        return show(c, buttonsText);
    }
    const auto number = whole(args[0]);
    if (args.size() > 2 || !number || *number < 1 || *number > values::kButtons) {
        return refuse(QStringLiteral("button: %1 is not a button (1-9)").arg(args[0]));
    }
    const int b = *number - 1;
    if (args.size() == 1) {
        return show(c, [b](const MouseSettings& s) { return buttonText(s, b); });
    }
    const auto code = values::functionOf(args[1]);
    if (!code) {
        return refuse(
            QStringLiteral("button: %1 is not a function (see tx90r4ctl functions)").arg(args[1]));
    }
    const int p = c.config.currentProfile();
    // The current record is copied and only its code changed, so the assignment's other fields
    // stay as they were.
    common::ButtonAssignment record = c.s().groups[p].buttons[b];
    record.code = *code;
    const auto outcome = c.config.assignButton(p, b, record);
    // The last-left-click refusal gets its own message; every other outcome goes through finish.
    if (outcome.refusal == MouseConfig::Refusal::LastLeftClick) {
        return refuse(QStringLiteral("button: button %1 is the last left click of profile %2")
                          .arg(*number)
                          .arg(p + 1));
    }
    return finish(c, outcome);
}

}  // namespace

const char* MouseCommands::usage() {
    return kUsage;
}

// The copies the service kept before the mouse's settings replaced the
// user's, newest first, numbered as restore takes them.
int backups(const QStringList& args) {
    // Numbers are one-based, the same numbers restore takes. An empty list still returns kDone.
    if (!args.isEmpty()) {
        return refuse(QStringLiteral("backups takes no values"));
    }
    const auto all = common::SettingsBackups(platform::Folders::user()).list();
    if (all.isEmpty()) {
        print(QStringLiteral("no backups\n"));
    }
    for (qsizetype i = 0; i < all.size(); ++i) {
        print(QStringLiteral("%1  %2  %3\n")
                  .arg(i + 1)
                  .arg(all[i].made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), all[i].reason));
    }
    return MouseCommands::kDone;
}

int restore(const QStringList& args) {
    bool ok = false;
    // A value count other than one, or a non-number, leaves ok false and is refused.
    const int n = args.size() == 1 ? args[0].toInt(&ok) : 0;
    if (!ok) {
        return refuse(QStringLiteral("restore takes the number of a backup (tx90r4ctl backups)"));
    }
    QString error;
    if (!common::SettingsBackups(platform::Folders::user()).restore(n, &error)) {
        // A number below 1 counts as refused; any other restore failure counts as failed.
        return complain(n < 1 ? MouseCommands::kRefused : MouseCommands::kFailed, error);
    }
    print(QStringLiteral("backup %1 restored\n").arg(n));
    tellWindow();
    // The request waits for an answer (post is false). It asks the service to send all restored
    // settings to the mouse.
    return tellService(MouseSettings::userFilePath(), {msg::kSendAll, 0, 0, false});
}

bool MouseCommands::handles(const QString& command) {
    // "buttons" has no branch of its own in run and reaches button() by falling through, so it
    // acts like "button".
    static const QStringList kCommands{"show",   "profile", "dpi",       "rate",    "led",
                                       "button", "buttons", "functions", "backups", "restore"};
    return kCommands.contains(command);
}

int MouseCommands::run(const QString& command, const QStringList& args, bool json) {
    // These three commands are handled before the settings are loaded, so they work even when the
    // settings file is missing or damaged.
    if (command == QLatin1String("functions")) {
        print(values::functionNames().join(u'\n') + u'\n');
        return kDone;
    }
    // Before the settings are read: a backup is how a damaged file comes back.
    if (command == QLatin1String("backups")) {
        return backups(args);
    }
    if (command == QLatin1String("restore")) {
        return restore(args);
    }
    MouseConfig config(MouseSettings::userFilePath());
    if (!loadSettings(config)) {
        return kFailed;
    }
    Context c{config, json};
    if (command == QLatin1String("show")) {
        if (!args.isEmpty()) {
            return refuse(QStringLiteral("show takes no values"));
        }
        return show(c, [](const MouseSettings& s) {
            return profileText(s) + linksText(s) + dpiText(s) + rateText(s) + ledText(s) +
                   buttonsText(s);
        });
    }
    if (command == QLatin1String("profile")) {
        return profile(c, args);
    }
    if (command == QLatin1String("dpi")) {
        return dpi(c, args);
    }
    if (command == QLatin1String("rate")) {
        return rate(c, args);
    }
    if (command == QLatin1String("led")) {
        return led(c, args);
    }
    return button(c, args);
}

}  // namespace tx::ctl
