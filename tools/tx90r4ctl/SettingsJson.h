#pragma once

#include "common/MacroEvent.h"
#include "common/MouseSettings.h"

#include <QString>

namespace tx::ctl {

// The JSON shown by "tx90r4ctl settings ...": the "Setting" keys under their
// file names, then the five groups.
QString settingsJson(const common::MouseSettings& settings);

// The JSON shown by "tx90r4ctl macro show": Count, LoopTime and the events in
// use as "84 E0 00" strings.
QString macroJson(int count, int loopTime, const common::MacroBlock& block, bool eventsRead);

}  // namespace tx::ctl
