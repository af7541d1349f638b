#pragma once

#include "common/MacroEvent.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tx::platform {
class DeadlineClock;
}

namespace tx::macro {

// One line of the event list: its text and its kind (the list's item value,
// which picks the icon and what a double click does).
struct MacroItem {
    enum Kind : int { kPlain = 0, kReleased = 148, kPressed = 149, kMovement = 160 };
    int kind = kPlain;
    QString text;
    bool operator==(const MacroItem&) const = default;
};

// The macro page's state without its widgets: the current macro (name,
// events, one list item per event, loop setting), the event clipboard, the
// delay mode and the recording state, and every operation on them. Each
// change of events or of the loop setting is written to the macro file at
// once.
class MacroEditor {
public:
    enum DelayMode { kRecordDelays = 0, kFixedDelay = 1, kNoDelays = 2 };
    static constexpr int kInsertLimit = 56;  // insert commands need room for 4 events
    static constexpr int kRecordLimit = 58;  // a keystroke adds at most 2
    static constexpr int kMaxStep = 120;     // movement step in the edit dialog
    static constexpr int kMinFixedDelay = 10;

    struct Paths {
        QString settings;      // Mouse.ini (its "MACRO_LIST")
        QString macroFolder;   // ends with '/'
        QString languageFile;  // Strings.xml
    };
    explicit MacroEditor(Paths paths = {});
    void setPaths(Paths paths) { paths_ = std::move(paths); }

    // The clock of the pauses between recorded keystrokes (the real one by
    // default).
    void setClock(platform::DeadlineClock& clock) { clock_ = &clock; }
    // Called with the macro's number after each write of the current
    // macro's file (events or loop setting), so the service can place the
    // change in the mouse.
    void setSaveNotifier(std::function<void(int number)> notify) {
        notifySave_ = std::move(notify);
    }

    // ---- state
    const QString& name() const { return name_; }
    bool hasMacro() const { return !name_.isEmpty(); }
    const QStringList& names() const { return names_; }
    const std::vector<MacroItem>& items() const { return items_; }
    const common::MacroBlock& block() const { return block_; }
    int count() const { return static_cast<int>(items_.size()); }
    int totalDelay() const;
    int selected() const { return selected_; }
    void select(int index) { selected_ = index >= 0 && index < count() ? index : -1; }
    bool clipboardFilled() const { return clipboardFilled_; }
    int delayMode() const { return delayMode_; }
    void setDelayMode(int mode);
    bool loop() const { return loop_; }
    // The loop box's and the delay box's numbers, as the page shows them.
    int loopValue() const { return loopValue_; }
    int delayValue() const { return delayValue_; }
    void setDelayValue(int value) { delayValue_ = value; }
    bool recording() const { return recording_; }
    bool inserting() const { return insert_; }

    // ---- macros
    void readNames();
    // Loads names()[index]; out of range does nothing.
    void load(int index);
    void loadName(const QString& name);
    // Creates "<base><n>" with the first free n; false with 20 macros, or
    // when its file or the name list cannot be written (then no file is
    // left and the macro shown before stays).
    bool createNew(const QString& base);
    // Renames the current macro. Empty when done (or nothing to do), else
    // why the name was refused (nothing changed).
    QString rename(const QString& newName);
    // No current macro (its file stays).
    void unload();
    // Deletes the current macro's name and file; loads the first remaining.
    // False, with both kept, when the name list cannot be written.
    bool deleteCurrent();
    bool exportTo(const QString& path) const;
    // Copies a macro file into the folder under its own title and loads it:
    // its events without gaps, "Count" their number. A macro of that name is
    // replaced only when replace(name) agrees (none: not replaced). Empty
    // when done; else why it was refused (nothing changed), or which events
    // were dropped because the mouse has no such kind.
    QString importFrom(const QString& path,
                       const std::function<bool(const QString& name)>& replace = {});
    // Writes the macro file of the current name (count, loop box, events)
    // and tells the save notifier. When the file cannot be written the macro
    // is read again as its file holds it, and failedWrite() names the file.
    bool save();
    // The file the last operation could not write (empty when none), taken:
    // the next call returns empty.
    QString takeFailedWrite() { return std::exchange(failedWrite_, QString()); }
    // True when the name list and the current macro's file hold what the
    // editor has (nothing changed them since it read or wrote them).
    bool showsFiles() const;

    // ---- loop
    void toggleLoop();
    // The loop box was typed into: above 255 becomes 255, and below 1
    // becomes 1 while looping is on; saved.
    void setLoopValue(int value);

    // ---- events
    void copy();
    void cut();
    void paste();
    // button: 1 left, 2 right, 4 middle.
    void insertButton(int button);
    void insertMovement(int8_t dx, int8_t dy);
    void moveUp();
    void moveDown();
    void deleteEvent();
    // After the delay dialog: milliseconds as entered.
    void setDelay(int index, int milliseconds);
    // After the movement dialog: the new step, same axis and direction.
    void setMovementStep(int index, int step);
    // The step of a movement event, for the movement dialog.
    static int movementStep(const common::MacroEvent& event);

    // ---- recording
    void startRecording();
    void startInsertRecording();
    void stopRecording();
    // One keystroke message (virtual key, low-level flags).
    void keystroke(int key, int flags);

    // The list item of an event.
    MacroItem itemOf(const common::MacroEvent& event) const;
    static QString delayText(int milliseconds);

private:
    uint32_t tick() const;
    // The delay of the insert commands (mode 1 puts a box below 10 to 10).
    int insertDelay();
    void insertAt(int index, const common::MacroEvent& event, const MacroItem& item);
    void insertAt(int index, const common::MacroEvent& event) {
        insertAt(index, event, itemOf(event));
    }
    void removeAt(int index);
    void swap(int a, int b);
    // Empties the block, the list and the selection.
    void clearEvents();
    // Loads name_'s file; an unreadable block shows an empty macro.
    void readCurrent();
    int number() const;
    void tellSaved() const;
    QString languageText(const char* key) const;

    Paths paths_;
    platform::DeadlineClock* clock_;
    std::function<void(int)> notifySave_;
    QString name_;
    QStringList names_;
    common::MacroBlock block_{};
    std::vector<MacroItem> items_;
    common::MacroEvent clipboard_{};
    bool clipboardFilled_ = false;
    int delayMode_ = kRecordDelays;
    int delayValue_ = 0;
    bool loop_ = false;
    int loopValue_ = 0;
    int selected_ = -1;
    bool recording_ = false;
    bool insert_ = false;
    QString failedWrite_;
    uint32_t lastTick_ = 0;
    int lastKey_ = 0;
    int lastFlags_ = 0;
};

}  // namespace tx::macro
