/*
 * Edits one macro as a fixed-size MacroBlock of events together with items_, a parallel vector of
 * display rows. insertAt, removeAt and swap keep the two the same length and order. Macros are
 * named in the settings list (MacroList) and stored as one file each in the macro folder. Create,
 * rename, delete and import keep list and files in step and undo a half-done change. Each command
 * that changes events outside a recording ends in save(), which on a failed write rereads the file
 * so what is shown is what is stored. A recording turns keystroke calls into key events with
 * measured or fixed delays, appended or inserted after the selection, and is saved once on stop.
 */
#include "config/macro/MacroEditor.h"

#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "config/keys/KeyTables.h"
#include "platform/DeadlineClock.h"
#include "xml/LanguageStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>

namespace tx::macro {

using common::MacroBlock;
using common::MacroEvent;
using common::MacroFile;
using common::MacroList;

namespace {

constexpr int kVirtualLeftWindows = 0x5B;
constexpr int kVirtualRightWindows = 0x5C;
constexpr int kMaxDelay = 0xFFFF;

// Flags 0 and 1 are presses and 128 and 129 releases; keystroke adds no key event for any other
// flags.
bool isPress(int flags) {
    return flags == 0 || flags == 1;
}
bool isRelease(int flags) {
    return flags == 128 || flags == 129;
}

}  // namespace

MacroEditor::MacroEditor(Paths paths)
    : paths_(std::move(paths)), clock_(&platform::DeadlineClock::steady()) {}

// Looks the key up in the BUTTONPAGE section of the language file.
QString MacroEditor::languageText(const char* key) const {
    return xml::GetLanguageString(paths_.languageFile, QStringLiteral("BUTTONPAGE"),
                                  QString::fromLatin1(key));
}

// For example, 250 gives "250 MS".
QString MacroEditor::delayText(int milliseconds) {
    return QStringLiteral("%1 MS").arg(milliseconds);
}

MacroItem MacroEditor::itemOf(const MacroEvent& event) const {
    switch (event.baseKind()) {
        case MacroEvent::kDelay:
            return {MacroItem::kPlain, delayText(event.delayMilliseconds())};
        case MacroEvent::kKeyUp:
            return {event.pressed() ? MacroItem::kPressed : MacroItem::kReleased,
                    keys::KeyTables::UsageName(event.a, paths_.languageFile)};
        case MacroEvent::kButtonUp: {
            // Only button values 1, 2 and 4 have names; any other button shows with empty text.
            const bool known = event.a == 1 || event.a == 2 || event.a == 4;
            return {event.pressed() ? MacroItem::kPressed : MacroItem::kReleased,
                    known ? keys::KeyTables::LongName(event.a, paths_.languageFile) : QString()};
        }
        case MacroEvent::kMove: {
            // Steps are signed bytes: what the mouse plays is what is shown.
            const char* direction = event.dy() < 0   ? "MOVEUP"
                                    : event.dy() > 0 ? "MOVEDOWN"
                                    : event.dx() < 0 ? "MOVELEFT"
                                                     : "MOVERIGHT";
            return {MacroItem::kMovement,
                    languageText(direction) + QStringLiteral(" : %1").arg(movementStep(event))};
        }
        default:
            // A kind this editor never writes: its bytes, so it stays visible.
            return {MacroItem::kPlain, QStringLiteral("%1 %2 %3")
                                           .arg(event.kind, 2, 16, QLatin1Char('0'))
                                           .arg(event.a, 2, 16, QLatin1Char('0'))
                                           .arg(event.b, 2, 16, QLatin1Char('0'))
                                           .toUpper()};
    }
}

int MacroEditor::movementStep(const MacroEvent& event) {
    // The size of the step on the moving axis, vertical first: dx -3, dy 0 gives 3.
    return event.dy() != 0 ? std::abs(event.dy()) : std::abs(event.dx());
}

int MacroEditor::totalDelay() const {
    int total = 0;
    for (int i = 0; i < count(); ++i) {
        // Only delay events among the first count() count; keys and moves add nothing.
        if (block_.events[i].baseKind() == MacroEvent::kDelay) {
            total += block_.events[i].delayMilliseconds();
        }
    }
    return total;
}

void MacroEditor::setDelayMode(int mode) {
    // Modes outside kRecordDelays..kNoDelays are ignored.
    if (mode >= kRecordDelays && mode <= kNoDelays) {
        delayMode_ = mode;
    }
}

uint32_t MacroEditor::tick() const {
    using namespace std::chrono;
    // Milliseconds truncated to 32 bits; keystroke takes differences by unsigned subtraction, so
    // an interval spanning a wrap still comes out right.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(clock_->now().time_since_epoch()).count());
}

// ---- macros ------------------------------------------------------------------

int MacroEditor::number() const {
    // Negative when the name is not in the settings list, which tellSaved takes as nothing to
    // notify.
    return MacroList(paths_.settings).find(name_);
}

void MacroEditor::readNames() {
    names_ = MacroList(paths_.settings).names();
}

void MacroEditor::load(int index) {
    if (index >= 0 && index < names_.size()) {
        loadName(names_[index]);
    }
}

void MacroEditor::loadName(const QString& name) {
    name_ = name;
    readCurrent();
}

void MacroEditor::clearEvents() {
    block_ = MacroBlock{};
    items_.clear();
    selected_ = -1;
}

void MacroEditor::readCurrent() {
    // Clears the selection and empties the block before reading, so a failed read leaves an empty
    // macro.
    clearEvents();
    int loopTime = 0;
    int events = 0;
    MacroBlock read{};
    const QString path = MacroFile::path(paths_.macroFolder, name_);
    // A file whose events cannot be read shows as an empty macro. "Count"
    // events at most, and none from erased memory on: what follows is not
    // the macro's, and the next save would send it into the mouse.
    if (!path.isEmpty() && MacroFile::read(path, &events, &loopTime, &read)) {
        for (const MacroEvent& event : read.events) {
            // Empty events are skipped without counting toward the limit, so gaps in the file
            // close up on reading.
            if (count() >= events || event.isErased()) {
                break;
            }
            if (!event.isEmpty()) {
                insertAt(count(), event);
            }
        }
    }
    // The last event is selected, or none (-1) for an empty macro.
    selected_ = count() - 1;
    // Looping is on exactly when the stored loop time is nonzero.
    loop_ = loopTime != 0;
    loopValue_ = loopTime;
}

bool MacroEditor::save() {
    const QString path = MacroFile::path(paths_.macroFolder, name_);
    if (path.isEmpty()) {
        return false;
    }
    QDir().mkpath(paths_.macroFolder);
    if (!MacroFile::write(path, count(), loopValue_, block_)) {
        // What is shown is what is saved: the edit is undone.
        failedWrite_ = path;
        // The reread clears the selection, so its index is kept and restored.
        const int selected = selected_;
        readCurrent();
        select(selected);
        return false;
    }
    tellSaved();
    return true;
}

bool MacroEditor::showsFiles() const {
    // A second editor on the same paths reads the stored state, so this const check changes
    // nothing here.
    MacroEditor saved(paths_);
    saved.readNames();
    if (saved.names_ != names_) {
        return false;
    }
    if (!hasMacro()) {
        return true;
    }
    saved.loadName(name_);
    // Item equality also compares the counts, so the event comparison over count() pairs each
    // event with its stored one; only kind, a and b are compared.
    return saved.loopValue_ == loopValue_ && saved.items_ == items_ &&
           std::equal(block_.events, block_.events + count(), saved.block_.events,
                      [](const MacroEvent& a, const MacroEvent& b) {
                          return a.kind == b.kind && a.a == b.a && a.b == b.b;
                      });
}

bool MacroEditor::createNew(const QString& base) {
    readNames();
    // A full list allows no new macro.
    if (names_.size() >= MacroList::kMaxMacros) {
        return false;
    }
    QDir().mkpath(paths_.macroFolder);
    // A listed name whose file is missing is still another macro's.
    const QString name = MacroFile::newName(paths_.macroFolder, base, names_);
    if (name.isEmpty()) {
        return false;
    }
    const QString previous = name_;
    // The new macro starts empty and its file is saved before the name is listed.
    clearEvents();
    name_ = name;
    const bool listed = save() && MacroList(paths_.settings).add(name_);
    if (!listed) {
        // Neither a file no list names nor a listed name without its file.
        if (failedWrite_.isEmpty()) {
            // When the save worked but the list could not be updated, the settings file is the one
            // reported.
            failedWrite_ = paths_.settings;
        }
        QFile::remove(MacroFile::path(paths_.macroFolder, name));
        // Returns to the macro that was open before, or to none.
        previous.isEmpty() ? unload() : loadName(previous);
    }
    readNames();
    // loop_ follows the loop value of the macro now loaded, or is off after unload.
    loop_ = loopValue_ != 0;
    return listed;
}

QString MacroEditor::rename(const QString& newName) {
    // An empty result means nothing to report, both for success and for no change.
    if (!hasMacro() || newName == name_) {
        return {};
    }
    if (const auto check = MacroFile::checkName(newName); check != MacroFile::NameCheck::Ok) {
        return MacroFile::describe(check);
    }
    const QString target = MacroFile::path(paths_.macroFolder, newName);
    // Taking another macro's name would overwrite its file.
    if (MacroList(paths_.settings).find(newName) >= 0 || QFileInfo::exists(target)) {
        return QStringLiteral("a macro named \"%1\" exists already").arg(newName);
    }
    QDir().mkpath(paths_.macroFolder);
    // The new file is written first, so the list never names a file that does not exist.
    if (!MacroFile::write(target, count(), loopValue_, block_)) {
        return QStringLiteral("the macro file \"%1\" cannot be written").arg(target);
    }
    const QString old = MacroFile::path(paths_.macroFolder, name_);
    // The name changes in place: the macro keeps its number and position.
    MacroList list(paths_.settings);
    // Renames the list entry, or adds the name when the old one is not listed; if both fail, only
    // the new file is removed.
    if (!list.rename(name_, newName) && !list.add(newName)) {
        QFile::remove(target);  // the old name and file stay
        return QStringLiteral("\"%1\" cannot be written").arg(paths_.settings);
    }
    name_ = newName;
    // The old file goes only once the list names the new one.
    QFile::remove(old);
    readNames();
    return {};
}

bool MacroEditor::deleteCurrent() {
    if (!hasMacro()) {
        return true;
    }
    // The name first: a listed name without its file would be a macro lost.
    if (!MacroList(paths_.settings).remove(name_)) {
        failedWrite_ = paths_.settings;
        return false;
    }
    QFile::remove(MacroFile::path(paths_.macroFolder, name_));
    readNames();
    if (!names_.isEmpty()) {
        // After a delete the first remaining macro is opened.
        loadName(names_.front());
        return true;
    }
    unload();
    return true;
}

void MacroEditor::unload() {
    name_.clear();
    clearEvents();
    loop_ = false;
    loopValue_ = 0;
}

bool MacroEditor::exportTo(const QString& path) const {
    // An exported file is no change for the mouse: no pending-changes marker.
    return hasMacro() && MacroFile::write(path, count(), loopValue_, block_,
                                          common::PendingChanges::Marker::Keep);
}

QString MacroEditor::importFrom(const QString& path,
                                const std::function<bool(const QString&)>& replace) {
    readNames();
    // A full list refuses the import silently, with an empty message.
    if (names_.size() >= MacroList::kMaxMacros) {
        return {};
    }
    // The macro name is the file name without its last extension: "Fire.burst.mcr" gives
    // "Fire.burst".
    const QString title = QFileInfo(path).completeBaseName();
    if (const auto check = MacroFile::checkName(title); check != MacroFile::NameCheck::Ok) {
        return MacroFile::describe(check);
    }
    // A damaged file would replace a macro of the same name with nothing.
    int loopTime = 0;
    MacroBlock read{};
    // No event count is read: every slot of the block is taken, and gaps are dropped below.
    if (!QFileInfo(path).isFile() || !MacroFile::read(path, nullptr, &loopTime, &read)) {
        return QStringLiteral("\"%1\" is not a macro file or is damaged").arg(path);
    }
    const QString target = MacroFile::path(paths_.macroFolder, title);
    MacroList list(paths_.settings);
    const bool listed = list.find(title) >= 0;
    // An existing name is replaced only if a replace callback is given and agrees; otherwise the
    // import stops with no message.
    if ((listed || QFileInfo::exists(target)) && !(replace && replace(title))) {
        return {};
    }
    // The mouse plays the events up to the first gap: close the gaps, and
    // drop kinds it does not have (it would stop there, and a read-back
    // would cut the macro at them).
    MacroBlock events{};
    int kept = 0;
    int dropped = 0;
    for (const MacroEvent& event : read.events) {
        if (event.isEmpty()) {
            continue;
        }
        if (event.isKnown()) {
            // Kept events are packed from slot 0, so the written block has no gaps.
            events.events[kept++] = event;
        } else {
            ++dropped;
        }
    }
    QDir().mkpath(paths_.macroFolder);
    // Recorded before the write, so a failed listing deletes only a file this import created.
    const bool existed = QFileInfo::exists(target);
    if (!MacroFile::write(target, kept, loopTime, events)) {
        return QStringLiteral("the macro file \"%1\" cannot be written").arg(target);
    }
    if (!listed && !list.add(title)) {
        if (!existed) {
            QFile::remove(target);  // no file the list does not name
        }
        return QStringLiteral("\"%1\" cannot be written").arg(paths_.settings);
    }
    readNames();
    // The imported macro replaces whatever was open in the editor.
    loadName(title);
    tellSaved();
    if (dropped > 0) {
        return QStringLiteral(
                   "%1 event(s) of \"%2\" were dropped: the mouse has no such kind of "
                   "event")
            .arg(dropped)
            .arg(title);
    }
    return {};
}

// ---- loop ----------------------------------------------------------------------

void MacroEditor::toggleLoop() {
    loop_ = !loop_;
    // Turning looping on stores 1, so an earlier loop count is not kept.
    loopValue_ = loop_ ? 1 : 0;
    save();
}

void MacroEditor::setLoopValue(int value) {
    // 0 means "looping off": with the box checked it would be saved as off.
    loopValue_ = std::clamp(value, loop_ ? 1 : 0, MacroFile::kMaxLoopTime);
    save();
}

// ---- events --------------------------------------------------------------------

void MacroEditor::insertAt(int index, const MacroEvent& event, const MacroItem& item) {
    const int n = count();
    // A full block or a bad index drops the insert; neither the events nor items_ change, so the
    // two stay in step.
    if (n >= MacroBlock::kEvents || index < 0 || index > n) {
        return;
    }
    // Shifts the events from index on up one slot; slot n exists because n is below kEvents.
    std::move_backward(block_.events + index, block_.events + n, block_.events + n + 1);
    block_.events[index] = event;
    items_.insert(items_.begin() + index, item);
}

void MacroEditor::removeAt(int index) {
    const int n = count();
    // index must lie in 0..count()-1; callers pass the selection only after checking it is not -1.
    std::move(block_.events + index + 1, block_.events + n, block_.events + index);
    // The slot freed at the end is reset, so no stale copy of the last event remains past count().
    block_.events[n - 1] = MacroEvent{};
    items_.erase(items_.begin() + index);
}

void MacroEditor::swap(int a, int b) {
    std::swap(block_.events[a], block_.events[b]);
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void MacroEditor::copy() {
    if (selected_ >= 0) {
        // The clipboard holds a single event, copied by value.
        clipboard_ = block_.events[selected_];
        clipboardFilled_ = true;
    }
}

void MacroEditor::cut() {
    if (selected_ >= 0) {
        copy();
        deleteEvent();
    }
}

void MacroEditor::paste() {
    if (!clipboardFilled_ || count() >= MacroBlock::kEvents) {
        return;
    }
    // Pastes after the selection, or at 0 when nothing is selected (-1 + 1); the selection does
    // not move.
    insertAt(selected_ + 1, clipboard_);
    save();
}

int MacroEditor::insertDelay() {
    // Recording mode inserts the minimum delay; fixed mode raises delayValue_ to at least that
    // minimum; no-delay mode inserts none.
    switch (delayMode_) {
        case kRecordDelays:
            return kMinFixedDelay;
        case kFixedDelay:
            delayValue_ = std::max(delayValue_, kMinFixedDelay);
            return delayValue_;
        default:
            return 0;
    }
}

void MacroEditor::insertButton(int button) {
    // The limit leaves room for the up to four events a button adds.
    if (count() >= kInsertLimit) {
        return;
    }
    const int d = insertDelay();
    const auto b = static_cast<uint8_t>(button);
    // With event 4 selected (a key) and d = 50, events go in as: delay at 5, press at 6, delay at
    // 7, release at 8; the selection stays at 4.
    int at = selected_ < 0 ? count() : selected_ + 1;
    // No leading delay after an event that already is a delay.
    if (selected_ >= 0 && block_.events[selected_].baseKind() != MacroEvent::kDelay && d > 0) {
        insertAt(at++, MacroEvent::delay(d));
    }
    insertAt(at++, MacroEvent::button(b, true));
    if (d > 0) {
        insertAt(at++, MacroEvent::delay(d));
    }
    insertAt(at, MacroEvent::button(b, false));
    save();
}

void MacroEditor::insertMovement(int8_t dx, int8_t dy) {
    if (count() >= kInsertLimit) {
        return;
    }
    const int d = insertDelay();
    if (selected_ < 0) {
        insertAt(count(), MacroEvent::move(dx, dy));
        // The selection is moved here as well, so consecutive inserts chain.
        selected_ = count() - 1;  // the next insert follows it
    } else {
        int at = selected_ + 1;
        if (block_.events[selected_].baseKind() != MacroEvent::kDelay && d > 0) {
            insertAt(at++, MacroEvent::delay(d));
        }
        insertAt(at, MacroEvent::move(dx, dy));
        if (d > 0) {
            insertAt(++at, MacroEvent::delay(d));
        }
        // The new move is selected, or its trailing delay when d > 0 (at was advanced by ++at).
        selected_ = at;
    }
    save();
}

void MacroEditor::moveUp() {
    if (selected_ > 0) {
        swap(selected_, selected_ - 1);
        --selected_;
        save();
    }
}

void MacroEditor::moveDown() {
    if (selected_ >= 0 && selected_ < count() - 1) {
        swap(selected_, selected_ + 1);
        ++selected_;
        save();
    }
}

void MacroEditor::deleteEvent() {
    if (selected_ < 0) {
        return;
    }
    removeAt(selected_);
    // The selection keeps its index, moves to the new last event, or becomes -1 when the macro is
    // empty.
    selected_ = std::min(selected_, count() - 1);
    save();
}

void MacroEditor::setDelay(int index, int milliseconds) {
    if (index < 0 || index >= count() || block_.events[index].baseKind() != MacroEvent::kDelay) {
        return;
    }
    // Only a and b take the new delay encoding; kind, whose base kind is a delay, is kept.
    const MacroEvent delay = MacroEvent::delay(milliseconds);
    block_.events[index].a = delay.a;
    block_.events[index].b = delay.b;
    // Redrawn from the stored event, so the row shows the value as encoded rather than as
    // requested.
    items_[static_cast<size_t>(index)] = itemOf(block_.events[index]);  // what is stored
    selected_ = index;
    save();
}

void MacroEditor::setMovementStep(int index, int step) {
    // An exact kind match here, unlike the base-kind test for delays.
    if (index < 0 || index >= count() || block_.events[index].kind != MacroEvent::kMove) {
        return;
    }
    MacroEvent& e = block_.events[index];
    const int n = std::clamp(step, 1, kMaxStep);
    // The step keeps the old sign as a two's-complement byte: step 5 on a leftward move stores
    // 251.
    const auto signedStep = [n](int old) { return static_cast<uint8_t>(old < 0 ? 256 - n : n); };
    if (e.dy() != 0) {
        e.b = signedStep(e.dy());
    } else {
        e.a = signedStep(e.dx());
    }
    items_[static_cast<size_t>(index)] = itemOf(e);
    selected_ = index;
    save();
}

void MacroEditor::tellSaved() const {
    if (!notifySave_) {
        return;
    }
    // Only a macro listed in the settings notifies its number.
    if (const int n = number(); n >= 0) {
        notifySave_(n);
    }
}

// ---- recording -----------------------------------------------------------------

void MacroEditor::startRecording() {
    recording_ = true;
    // A fresh recording starts empty; an insert recording keeps the events and adds after the
    // selection.
    clearEvents();
    insert_ = false;
    // lastTick_ of 0 marks that no key has come yet, so the first keystroke adds no delay.
    lastTick_ = 0;
}

void MacroEditor::startInsertRecording() {
    insert_ = true;
    recording_ = true;
    lastTick_ = 0;
}

void MacroEditor::stopRecording() {
    recording_ = false;
    save();
}

void MacroEditor::keystroke(int key, int flags) {
    // A repeat of the same key and flags, such as auto-repeat, is dropped.
    if (!recording_ || (key == lastKey_ && flags == lastFlags_) || count() >= kRecordLimit) {
        return;
    }
    const int usage = keys::KeyTables::Usage(key);
    const QString name = key == kVirtualLeftWindows
                             ? keys::KeyTables::LongName(keys::KeyTables::kLeftWindowsName)
                         : key == kVirtualRightWindows
                             ? keys::KeyTables::LongName(keys::KeyTables::kRightWindowsName)
                             : keys::KeyTables::KeyLongName(key, paths_.languageFile);
    int s = selected_;
    const auto add = [&](const MacroEvent& event, const MacroItem& item) {
        if (insert_) {
            // s advances with each insert, so a delay and its key land in order after the
            // selection.
            insertAt(++s, event, item);
        } else {
            insertAt(count(), event, item);
        }
    };
    const uint32_t now = tick();
    if (delayMode_ != kNoDelays) {
        uint32_t t = 0;
        // The first keystroke only starts the timing.
        if (lastTick_ == 0) {
            lastTick_ = now;
        } else if (delayMode_ == kRecordDelays) {
            t = now - lastTick_;
        } else {
            delayValue_ = std::max(delayValue_, kMinFixedDelay);
            t = static_cast<uint32_t>(delayValue_);
        }
        // Rounded down to 10 ms and capped: 1237 gives 1230, and 70000 gives 65535.
        t = std::min<uint32_t>(t - t % 10, kMaxDelay);
        if (t != 0) {
            // The item shows the stored units (65535 ms is stored as 65530).
            const MacroEvent delay = MacroEvent::delay(static_cast<int>(t));
            add(delay, itemOf(delay));
        }
    }
    if (isPress(flags)) {
        add(MacroEvent::key(static_cast<uint8_t>(usage), true), {MacroItem::kPressed, name});
    } else if (isRelease(flags)) {
        add(MacroEvent::key(static_cast<uint8_t>(usage), false), {MacroItem::kReleased, name});
    }
    // The time, key and flags are updated even in no-delay mode and for flags that add no key.
    lastTick_ = now;
    lastKey_ = key;
    lastFlags_ = flags;
    // The selection follows the last event added.
    selected_ = insert_ ? s : count() - 1;
}

}  // namespace tx::macro
