/*
 * Sets pointer acceleration on X11 through the libinput driver's device properties, using XInput2
 * property calls. It acts on each slave pointer that has the speed and profile properties and no
 * tapping property. capture() records each such mouse's state in originals_. apply() writes one
 * state derived from the triple to every mouse, first recording originals for mice not seen
 * before. restore() writes originals back to the mice present. write() notes what it set in
 * written_, so that capture() can tell this object's values from the user's.
 */
#include "service/host/LibinputPointerSettings.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tx::service {

namespace {

constexpr char kSpeedProperty[] = "libinput Accel Speed";
constexpr char kProfileProperty[] = "libinput Accel Profile Enabled";
constexpr char kTappingProperty[] = "libinput Tapping Enabled";
constexpr int kAdaptive = 0;  // positions in the profile flags
constexpr int kFlat = 1;

// One property value as the server holds it, freed with XFree.
struct Property {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned char* data = nullptr;
    // Data is freed only when the server call filled it, so the early return in read() still
    // releases both fetched properties.
    ~Property() {
        if (data) {
            XFree(data);
        }
    }
};

bool getProperty(Display* display, int device, Atom property, Property& out) {
    unsigned long bytesAfter = 0;
    // Reads from offset 0 without deleting. A property the device lacks comes back with type None,
    // which counts as failure.
    return XIGetProperty(display, device, property, 0, 16, False, AnyPropertyType, &out.type,
                         &out.format, &out.items, &bytesAfter, &out.data) == Success &&
           out.type != None;
}

}  // namespace

std::unique_ptr<LibinputPointerSettings> LibinputPointerSettings::create(
    std::unique_ptr<XDisplayConnection>& display) {
    int opcode = 0, event = 0, error = 0;
    // An XInput extension of version 2.0 or later is needed for XIQueryDevice and the XI2 property
    // calls below.
    if (!XQueryExtension(display->get(), "XInputExtension", &opcode, &event, &error)) {
        return nullptr;
    }
    int major = 2, minor = 0;
    if (XIQueryVersion(display->get(), &major, &minor) != Success) {
        return nullptr;
    }
    // The driver names its properties when it loads: no such atom, no libinput.
    if (XInternAtom(display->get(), kSpeedProperty, True) == None) {
        return nullptr;
    }
    // display is moved only here, so after each failure above the caller still holds its
    // connection.
    return std::unique_ptr<LibinputPointerSettings>(
        new LibinputPointerSettings(std::move(display)));
}

LibinputPointerSettings::LibinputPointerSettings(std::unique_ptr<XDisplayConnection> display)
    : display_(std::move(display)) {
    Display* d = display_->get();
    // Interned with False, so the tapping atom exists even if no touchpad ever named it. mice()
    // tests for it.
    speedAtom_ = XInternAtom(d, kSpeedProperty, False);
    profileAtom_ = XInternAtom(d, kProfileProperty, False);
    tappingAtom_ = XInternAtom(d, kTappingProperty, False);
    // read() accepts the speed only with this type, and write() sends the speed with it.
    floatAtom_ = XInternAtom(d, "FLOAT", False);
}

PointerParameters LibinputPointerSettings::capture() {
    std::map<int, DeviceState> present;
    for (int device : mice()) {
        // takeOriginal keeps a stored original while the device still shows what was written, and
        // otherwise replaces it. Only devices present now survive into originals_.
        takeOriginal(device);
        if (auto it = originals_.find(device); it != originals_.end()) {
            present.insert(*it);
        }
    }
    originals_ = std::move(present);
    if (originals_.empty()) {
        return LibinputAcceleration::stock();
    }
    const DeviceState& first = originals_.begin()->second;
    // Reported as flat only when the flat flag is set and the adaptive one is not. The device with
    // the lowest id stands for all.
    return fromSetting({first.profiles[kFlat] != 0 && first.profiles[kAdaptive] == 0, first.speed});
}

void LibinputPointerSettings::apply(const PointerParameters& parameters) {
    const Setting setting = toSetting(parameters);
    for (int device : mice()) {
        // A mouse first seen here has its current state recorded before it is overwritten, so
        // restore() can put it back.
        keepOriginal(device);
        auto it = originals_.find(device);
        if (it != originals_.end()) {
            write(device, stateFor(it->second, setting));
        }
    }
}

void LibinputPointerSettings::restore() {
    // Only mice present now are restored, and written_ is left as it is.
    for (int device : mice()) {
        auto it = originals_.find(device);
        if (it != originals_.end()) {
            write(device, it->second);
        }
    }
}

std::vector<int> LibinputPointerSettings::mice() {
    std::vector<int> result;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display_->get(), XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
        const int id = devices[i].deviceid;
        // Touchpads carry the tapping property, so its absence tells mice from touchpads. The two
        // required properties mark a libinput device.
        if (devices[i].use == XISlavePointer && hasProperty(id, speedAtom_) &&
            hasProperty(id, profileAtom_) && !hasProperty(id, tappingAtom_)) {
            result.push_back(id);
        }
    }
    // The device list is freed only when one was returned.
    if (devices) {
        XIFreeDeviceInfo(devices);
    }
    return result;
}

bool LibinputPointerSettings::hasProperty(int device, unsigned long property) {
    Property value;
    return getProperty(display_->get(), device, property, value);
}

bool LibinputPointerSettings::read(int device, DeviceState& state) {
    Property speed, profiles;
    // The speed must be a single 32-bit FLOAT, and the profile list 8-bit with at least two flags
    // (adaptive and flat). Anything else counts as unreadable.
    if (!getProperty(display_->get(), device, speedAtom_, speed) || speed.type != floatAtom_ ||
        speed.format != 32 || speed.items != 1 ||
        !getProperty(display_->get(), device, profileAtom_, profiles) || profiles.format != 8 ||
        profiles.items < 2) {
        return false;
    }
    // XI2 hands 32-bit items over as 32 bits, not as longs.
    std::memcpy(&state.speed, speed.data, sizeof state.speed);
    // Every flag is copied, so write() later sends back a list of the same length.
    state.profiles.assign(profiles.data, profiles.data + profiles.items);
    return true;
}

void LibinputPointerSettings::write(int device, const DeviceState& state) {
    Display* d = display_->get();
    XIChangeProperty(d, device, profileAtom_, XA_INTEGER, 8, XIPropModeReplace,
                     const_cast<unsigned char*>(state.profiles.data()),
                     static_cast<int>(state.profiles.size()));
    // Copied into a local so that its address can be passed as the one 32-bit item.
    float speed = state.speed;
    XIChangeProperty(d, device, speedAtom_, floatAtom_, 32, XIPropModeReplace,
                     reinterpret_cast<unsigned char*>(&speed), 1);
    display_->sync();
    // written_ lets takeOriginal tell this object's values from ones set since.
    written_[device] = state;
}

LibinputPointerSettings::DeviceState LibinputPointerSettings::stateFor(
    const DeviceState& original, const Setting& setting) const {
    // An original list {1, 0} with a flat setting gives {0, 1}. Flags beyond the first two are
    // zeroed.
    DeviceState state{std::vector<unsigned char>(original.profiles.size(), 0), setting.speed};
    state.profiles[setting.flat ? kFlat : kAdaptive] = 1;
    return state;
}

void LibinputPointerSettings::takeOriginal(int device) {
    DeviceState state;
    if (!read(device, state)) {
        return;
    }
    const auto written = written_.find(device);
    // The stored original is kept only when one exists and the device reads exactly what was
    // written. Any other reading becomes the new original.
    if (written == written_.end() || !(written->second == state) || !originals_.count(device)) {
        originals_[device] = std::move(state);
    }
}

void LibinputPointerSettings::keepOriginal(int device) {
    // Unlike takeOriginal, this never replaces an existing original, so repeated apply() calls
    // never record this object's own values as the original.
    if (originals_.count(device)) {
        return;
    }
    DeviceState state;
    if (read(device, state)) {
        originals_.emplace(device, std::move(state));
    }
}

}  // namespace tx::service
