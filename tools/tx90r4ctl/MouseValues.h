#pragma once

#include "common/MouseSettings.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tx::ctl {

// The mouse's settings in the words a person uses: DPI, reports per second,
// #RRGGBB colours and button function names, and back.
namespace values {

inline constexpr int kButtons = 9;  // the buttons the mouse's profiles hold

// DPI of a stage level 1-12 (250 steps up to 2000, then 500 steps to 4000).
int dpiOfLevel(int level);
// The level for a DPI the mouse offers.
std::optional<int> levelOfDpi(int dpi);
QString dpiChoices();

// Reports per second of a "PollingRate" code (1, 2, 4, 8), 0 for others.
int hertzOfRate(int code);
std::optional<int> rateOfHertz(int hertz);

// "LedColor" keeps red in the low byte.
QString colourText(int32_t ledColor);
std::optional<int32_t> colourOf(const QString& text);

// Lighting modes 1-4 as chosen in the window, by name.
QString modeName(int mode);
std::optional<int> modeOf(const QString& name);
QStringList modeNames();

// A button's function: the name of its code (lower case, "-" for "_"),
// "key", "macro" or "code N" for what has no name here.
QString functionName(const common::ButtonAssignment& record);
// Functions that take no parameters, by name or alias.
std::optional<uint8_t> functionOf(const QString& name);
QStringList functionNames();

}  // namespace values

}  // namespace tx::ctl
