/*
 * Holds one process-wide hook factory. create returns nullptr until a non-empty factory is set.
 */
#include "config/KeyboardHook.h"

namespace tx::config {

namespace {

KeyboardHook::Factory& factory() {
    static KeyboardHook::Factory instance;
    return instance;
}

}  // namespace

void KeyboardHook::setFactory(Factory f) {
    factory() = std::move(f);
}

std::unique_ptr<KeyboardHook> KeyboardHook::create() {
    return factory() ? factory()() : nullptr;
}

}  // namespace tx::config
