/*
 * create() describes a virtual keyboard with libevdev and turns it into a uinput device that
 * becomes the injector's event sink; keybdEvent() maps each press through the current layout,
 * remembers the code, and writes a key event and a sync report.
 */
#include "service/host/UinputKeyInjector.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

namespace tx::service {

namespace {

constexpr char kDeviceName[] = "TX90R4 host actions";

// The virtual keyboard itself.
class UinputDevice : public InputEventSink {
public:
    explicit UinputDevice(libevdev_uinput* device) : device_(device) {}
    ~UinputDevice() override { libevdev_uinput_destroy(device_); }
    UinputDevice(const UinputDevice&) = delete;
    UinputDevice& operator=(const UinputDevice&) = delete;

    void write(uint16_t type, uint16_t code, int32_t value) override {
        libevdev_uinput_write_event(device_, type, code, value);
    }

private:
    libevdev_uinput* device_;
};

}  // namespace

std::unique_ptr<UinputKeyInjector> UinputKeyInjector::create(LayoutSource layout) {
    libevdev* description = libevdev_new();
    if (!description) {
        return nullptr;
    }
    libevdev_set_name(description, kDeviceName);
    libevdev_set_id_bustype(description, BUS_VIRTUAL);
    libevdev_enable_event_type(description, EV_KEY);
    // Every keyboard key: a layout may put a letter on any of them.
    for (uint16_t key = KEY_ESC; key <= KEY_MICMUTE; ++key) {
        libevdev_enable_event_code(description, EV_KEY, key, nullptr);
    }
    libevdev_uinput* device = nullptr;
    const int result =
        libevdev_uinput_create_from_device(description, LIBEVDEV_UINPUT_OPEN_MANAGED, &device);
    libevdev_free(description);
    if (result != 0) {
        return nullptr;
    }
    return std::make_unique<UinputKeyInjector>(std::make_unique<UinputDevice>(device),
                                               std::move(layout));
}

const XkbKeyLayout& UinputKeyInjector::currentLayout() {
    XkbKeyLayout::Names names = source_();
    // Compiles a layout only on the first call or when the rule names differ from the last ones.
    if (!names_ || !(names == *names_)) {
        layout_ = XkbKeyLayout::fromNames(names);
        names_ = std::move(names);
    }
    return layout_;
}

void UinputKeyInjector::keybdEvent(uint8_t virtualKey, uint8_t, uint32_t flags, uintptr_t) {
    uint16_t& held = pressed_[virtualKey];
    const bool release = flags & kKeyEventKeyUp;
    // A release lifts the held code, so a layout switch between press and release still lifts the
    // pressed key; with nothing held it uses the last compiled layout without asking the source.
    const uint16_t key = release ? (held ? held : layout_.linuxKey(virtualKey))
                                 : currentLayout().linuxKey(virtualKey);
    held = release ? 0 : key;
    // A key missing from the layout writes nothing, and its press leaves nothing held.
    if (key == KEY_RESERVED) {
        return;
    }
    sink_->write(EV_KEY, key, release ? 0 : 1);
    // The report closes the event so readers deliver it.
    sink_->write(EV_SYN, SYN_REPORT, 0);
}

}  // namespace tx::service
