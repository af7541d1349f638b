/*
 * Serves one of two inner HID links under device ids of its own. Each inner link reports
 * collections opening and closing to changed(). changed() records them per source under mutex_,
 * decides which source is served, and announces opens and closes with ids from a wrapping counter.
 * routes_ maps those ids back to a source and its inner id for the report calls. Input reaches the
 * outer callback only from the served source.
 */
#include "service/link/AutoLink.h"

#include "platform/Log.h"

#include <algorithm>

namespace tx::service {

AutoLink::AutoLink(std::unique_ptr<HidLink> real, std::unique_ptr<HidLink> virtualMouse) {
    links_[kReal] = std::move(real);
    links_[kVirtual] = std::move(virtualMouse);
    for (int source : {kReal, kVirtual}) {
        // serving_ is atomic and read here without mutex_; input from the unserved link is
        // dropped.
        links_[source]->setInputCallback([this, source](int, const uint8_t* data, int length) {
            if (serving_ == source) {
                deliverInput(data, length);
            }
        });
    }
}

AutoLink::~AutoLink() {
    close();
}

void AutoLink::setFilter(const DeviceFilter& filter) {
    for (auto& link : links_) {
        link->setFilter(filter);
    }
}

bool AutoLink::start() {
    bool any = false;
    for (int source : {kReal, kVirtual}) {
        // Both links are registered even when the first succeeds, since the call comes before ||
        // any.
        any = links_[source]->registerListener([this, source](const DeviceState& state) {
            changed(source, state);
        }) || any;
    }
    return any;
}

void AutoLink::close() {
    for (auto& link : links_) {
        link->close();
    }
    unregisterWindow();
    std::lock_guard lock(mutex_);
    open_[kReal].clear();
    open_[kVirtual].clear();
    routes_.clear();
    serving_ = kNone;
}

void AutoLink::changed(int source, const DeviceState& state) {
    std::lock_guard lock(mutex_);
    auto& open = open_[source];
    const auto same = [&](const DeviceState& s) { return s.deviceId == state.deviceId; };
    // A virtual collection opening while the real mouse is served is only recorded, to be
    // announced if the real mouse goes away.
    if (state.state == 1) {
        open.push_back(state);
        if (source == kReal && serving_ == kVirtual) {
            announceAllClosed();
        }
        if (source == kReal || serving_ != kReal) {
            serve(source);
            announceOpened(source, state);
        }
        return;
    }
    // States other than 1 and 0 are ignored.
    if (state.state != 0) {
        return;
    }
    std::erase_if(open, same);
    // A closing collection of the unserved source only loses its record.
    if (serving_ != source) {
        return;
    }
    for (auto it = routes_.begin(); it != routes_.end(); ++it) {
        if (it->second.source == source && it->second.deviceId == state.deviceId) {
            announce({0, it->first, state.usage, state.usagePage});
            routes_.erase(it);
            break;
        }
    }
    // The source stays served while any of its collections is open.
    if (!open.empty()) {
        return;
    }
    serving_ = kNone;
    // When the real mouse's last collection closes, each open virtual collection is announced
    // again under a new id.
    if (source == kReal && !open_[kVirtual].empty()) {
        serve(kVirtual);
        for (const DeviceState& s : open_[kVirtual]) {
            announceOpened(kVirtual, s);
        }
    }
}

void AutoLink::serve(int source) {
    // Logs only when the served source actually changes.
    if (serving_.exchange(source) != source) {
        qCInfo(lcService) << (source == kReal ? "HID link: serving the real mouse"
                                              : "HID link: serving the virtual mouse");
    }
}

void AutoLink::announceOpened(int source, const DeviceState& state) {
    const int id = nextId_;
    // Ids run from 1 to 0xFFFF and wrap: 0xFFFF % 0xFFFF + 1 is 1, while 5 gives 6.
    nextId_ = nextId_ % 0xFFFF + 1;
    routes_[id] = {source, state.deviceId};
    announce({1, id, state.usage, state.usagePage});
}

void AutoLink::announceAllClosed() {
    for (const auto& [id, route] : routes_) {
        const auto& open = open_[route.source];
        const int deviceId = route.deviceId;  // clang before 16 cannot capture a binding
        const auto it = std::find_if(open.begin(), open.end(),
                                     [&](const DeviceState& s) { return s.deviceId == deviceId; });
        // A route whose record is already gone is announced closed with usage and usage page 0.
        const DeviceState state = it != open.end() ? *it : DeviceState{0, 0, 0, 0};
        announce({0, id, state.usage, state.usagePage});
    }
    routes_.clear();
}

HidLink* AutoLink::route(int deviceId, int* innerId) {
    std::lock_guard lock(mutex_);
    // Only the low 16 bits of the caller's id are matched.
    const auto it = routes_.find(deviceId & 0xFFFF);
    if (it == routes_.end()) {
        return nullptr;
    }
    *innerId = it->second.deviceId;
    return links_[it->second.source].get();
}

bool AutoLink::sendReport(int deviceId, const uint8_t* report, int length) {
    int inner = 0;
    HidLink* link = route(deviceId, &inner);
    // An id with no open route fails without reaching either link.
    return link && link->sendReport(inner, report, length);
}

bool AutoLink::readAnswer(int deviceId, uint8_t* buffer, int length) {
    int inner = 0;
    HidLink* link = route(deviceId, &inner);
    return link && link->readAnswer(inner, buffer, length);
}

bool AutoLink::exchange(int deviceId, const uint8_t* request, int requestLength, uint8_t* answer,
                        int answerLength) {
    int inner = 0;
    HidLink* link = route(deviceId, &inner);
    return link && link->exchange(inner, request, requestLength, answer, answerLength);
}

bool AutoLink::writeConsumer(int deviceId, const uint8_t* data, int length) {
    int inner = 0;
    HidLink* link = route(deviceId, &inner);
    return link && link->writeConsumer(inner, data, length);
}

}  // namespace tx::service
