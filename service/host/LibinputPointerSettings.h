#pragma once

#include "service/host/LibinputAcceleration.h"
#include "service/host/PointerSettings.h"
#include "service/host/XDisplayConnection.h"

#include <map>
#include <memory>
#include <vector>

namespace tx::service {

// Pointer acceleration of the mice that Xorg drives with libinput, through
// their XInput properties "libinput Accel Profile Enabled" and "libinput
// Accel Speed". Such properties last for the X session only, like the change
// they stand for. Touchpads (the devices with "libinput Tapping Enabled")
// keep their own settings: the preset is tuned for a mouse.
//
// The triple maps onto a profile and a speed as LibinputAcceleration says.
//
// Each device's own profile and speed are kept when it is first seen (at
// capture(), or when it arrives later) and taken again at every capture()
// unless they are still what this object set; restore() puts them back.
class LibinputPointerSettings : public PointerSettings {
public:
    using Setting = LibinputAcceleration;

    // Null, leaving the connection with the caller, when the display's pointers
    // are not driven by libinput; otherwise takes the connection.
    static std::unique_ptr<LibinputPointerSettings> create(
        std::unique_ptr<XDisplayConnection>& display);

    PointerParameters capture() override;
    void apply(const PointerParameters& parameters) override;
    void restore() override;

    static Setting toSetting(const PointerParameters& parameters) {
        return LibinputAcceleration::of(parameters);
    }
    static PointerParameters fromSetting(const Setting& setting) { return setting.parameters(); }

private:
    // A device's own values, as its properties hold them.
    struct DeviceState {
        std::vector<unsigned char> profiles;  // one flag per profile: adaptive, flat, ...
        float speed;

        friend bool operator==(const DeviceState&, const DeviceState&) = default;
    };

    explicit LibinputPointerSettings(std::unique_ptr<XDisplayConnection> display);
    std::vector<int> mice();
    bool hasProperty(int device, unsigned long property);
    bool read(int device, DeviceState& state);
    void write(int device, const DeviceState& state);
    DeviceState stateFor(const DeviceState& original, const Setting& setting) const;
    void keepOriginal(int device);
    void takeOriginal(int device);

    std::unique_ptr<XDisplayConnection> display_;
    unsigned long speedAtom_;
    unsigned long profileAtom_;
    unsigned long tappingAtom_;
    unsigned long floatAtom_;
    std::map<int, DeviceState> originals_;
    std::map<int, DeviceState> written_;  // the last state this object set per device
};

}  // namespace tx::service
