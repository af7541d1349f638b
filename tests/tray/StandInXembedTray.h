#pragma once

#include <chrono>
#include <cstdint>

typedef struct _XDisplay Display;

namespace tx::test {

// An XEmbed system tray as an old-style panel runs it, on its own X
// connection: it owns the tray selection of the screen, docks the icon
// window that asks for it at a known place and can click on it (XTest).
class StandInXembedTray {
public:
    StandInXembedTray();
    ~StandInXembedTray();
    StandInXembedTray(const StandInXembedTray&) = delete;
    StandInXembedTray& operator=(const StandInXembedTray&) = delete;

    bool open() const { return display_ != nullptr; }
    // Takes the selection and announces itself to the clients.
    bool manage();
    // Waits for a dock request, embeds that window and waits until it shows.
    bool waitForDock(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Presses and releases a mouse button over the docked icon, at (x, y)
    // within it: clicks far enough apart are never taken for a double click.
    void click(unsigned button, int x, int y);
    // Top-level windows on screen other than the tray (menus among them).
    int otherViewableWindows();

private:
    bool takeDockRequest();
    void embed(unsigned long icon);
    bool viewable(unsigned long window);

    Display* display_ = nullptr;
    unsigned long tray_ = 0;
    unsigned long icon_ = 0;
};

}  // namespace tx::test
