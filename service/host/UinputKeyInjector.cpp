#include "service/host/UinputKeyInjector.h"

#include "common/LinuxKeyTable.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

namespace tx::service {

namespace {

constexpr char kDeviceName[] = "TX90R4 host actions";

}  // namespace

std::unique_ptr<UinputKeyInjector> UinputKeyInjector::create() {
    libevdev* description = libevdev_new();
    if (!description) {
        return nullptr;
    }
    libevdev_set_name(description, kDeviceName);
    libevdev_set_id_bustype(description, BUS_VIRTUAL);
    libevdev_enable_event_type(description, EV_KEY);
    for (uint16_t key : common::linuxKeysOfTable()) {
        libevdev_enable_event_code(description, EV_KEY, key, nullptr);
    }
    libevdev_uinput* device = nullptr;
    const int result =
        libevdev_uinput_create_from_device(description, LIBEVDEV_UINPUT_OPEN_MANAGED, &device);
    libevdev_free(description);
    if (result != 0) {
        return nullptr;
    }
    return std::unique_ptr<UinputKeyInjector>(new UinputKeyInjector(device));
}

UinputKeyInjector::~UinputKeyInjector() {
    libevdev_uinput_destroy(device_);
}

void UinputKeyInjector::keybdEvent(uint8_t virtualKey, uint8_t, uint32_t flags, uintptr_t) {
    const uint16_t key = common::linuxKeyForVirtualKey(virtualKey);
    if (key == KEY_RESERVED) {
        return;
    }
    libevdev_uinput_write_event(device_, EV_KEY, key, (flags & kKeyEventKeyUp) ? 0 : 1);
    libevdev_uinput_write_event(device_, EV_SYN, SYN_REPORT, 0);
}

}  // namespace tx::service
