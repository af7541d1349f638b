#pragma once

#include "config/ConfigPage.h"
#include "config/MacroCommands.h"
#include "config/macro/MacroEditor.h"

#include <memory>
#include <optional>

namespace tx::macro {
class CListBoxEx;
class CMacroNameMenu;
}  // namespace tx::macro
namespace tx::controls {
class CBitmapBtn;
class CClrEdit;
}  // namespace tx::controls

namespace tx::config {

// The macro page: the current macro's name (a click opens the macro name
// menu), its events as a list with their count and total delay painted
// below, the loop and delay-mode settings, the macro commands (new, rename,
// delete, import, export), the event commands (edit and mouse-action menus,
// move, delete, editing a delay or a movement by double click) and
// recording. The state lives in a macro::MacroEditor; the page shows it and
// turns clicks and messages into its operations.
class MacroPage : public ConfigPage {
public:
    // Command numbers of the edit menu and of the mouse-action menu.
    static constexpr int kInsertNewAct = 40011, kCopyAct = 40012, kCutAct = 40013,
                         kPasteAct = 40014;
    static constexpr int kClick = 40015, kMenu = 40016, kMiddle = 40017;
    static constexpr int kMoveLeft = 40024, kMoveRight = 40025, kMoveUp = 40026, kMoveDown = 40027;
    // The movement dialog's caption.
    static constexpr char kMovementCaption[] = "输入新位移";

    explicit MacroPage(CQuenzaDlg& window);
    ~MacroPage() override;

    macro::MacroEditor& editor() { return editor_; }
    macro::CListBoxEx* eventList() const { return list_; }
    macro::CMacroNameMenu* nameMenu() const { return nameMenu_.get(); }
    controls::CBitmapBtn* button(const controls::layout::Control& control) const;
    controls::CClrEdit* box(const controls::layout::Control& control) const;
    // The painted numbers: event count and total delay in milliseconds.
    QString countText() const;
    QString delayText() const;

    // Rereads the macro names and loads the current macro again, or the
    // first one when it is gone (at start and after the service changed the
    // macro files).
    void macrosChanged() override;
    // True while a reload of the files would disturb the user: a recording,
    // the name menu open.
    bool busy() const { return nameMenu_ != nullptr || editor_.recording(); }
    // True when the macro files and names hold what the page shows.
    bool showsFiles() const { return editor_.showsFiles(); }
    // The loop box as the current macro has it (the window's first timer).
    void showLoop();
    void show(bool shown) override;
    void notify(uint32_t message, int64_t wParam, int64_t lParam) override;
    void paint(QPainter& painter) override;
    void leave() override;

protected:
    std::span<const controls::layout::Control> table() const override;
    void buildMore(const controls::SkinFile& skin) override;
    void bindControls() override;

private:
    // A pick (0x501's lParam) in the edit or mouse-action menu.
    void menuPicked(int64_t lParam);
    // ---- showing the editor's state
    void showAll();
    void showEvents();
    void showBoxes();
    void showDelayMode();
    void enableControls();
    void repaintNumbers();
    // Reads the delay box into the editor, runs op, shows the result.
    template <typename Op>
    void edit(Op op);

    // ---- commands
    void openNameMenu();
    void closeNameMenu();
    void openEditMenu(QPoint at);
    void openInsertMenu();
    void startRecording(bool insert);
    void stopRecording();
    void stopWhenFull();
    void editDelay(int index);
    void editMovement(int index);
    void loopBoxChanged();
    // The save notifier: the service places a macro a button plays.
    void saved(int number);
    // A number dialog (value, maximum, caption) for event index of the
    // current macro; empty when cancelled, or when that event is no longer
    // there when the dialog closes.
    std::optional<int> askNumber(int index, int value, int maximum, const QString& caption);
    QString text(const char* key) const;

    macro::MacroEditor editor_;
    MacroCommands commands_;
    macro::CListBoxEx* list_ = nullptr;
    std::unique_ptr<macro::CMacroNameMenu> nameMenu_;
};

}  // namespace tx::config
