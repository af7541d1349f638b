#pragma once

#include "common/MacroEvent.h"
#include "common/PendingChanges.h"

#include <QString>
#include <QStringList>

namespace tx::common {

// Macro files: "<macro folder>/<name>.macro", section "Setting" with
// "MacroFilePath", "Count", "LoopTime" and the event block "MacroSetting_0".
class MacroFile {
public:
    // Why a macro name cannot name a file in the macro folder.
    enum class NameCheck {
        Ok,
        Empty,
        PathSeparator,     // '/' or '\'
        DotName,           // "." or "..": would leave the folder
        ControlCharacter,  // line breaks and the like would corrupt the name list
        // Readers of the name list take values trimmed and unquoted, so such
        // a name would lead some program to another file.
        SurroundingBlanks,
        SurroundingQuotes,
    };

    // <user folder>/Macro/ (trailing '/'; not created here).
    static QString folder();
    static NameCheck checkName(const QString& name);
    // A short English reason for a refused name (empty for Ok).
    static QString describe(NameCheck check);
    // "<folder><name>.macro", or empty when the name is refused.
    static QString path(const QString& folder, const QString& name);

    // Writes "MacroFilePath" (the path), "Count", "LoopTime" and the block,
    // in that order, as one replacement; other keys stay. The
    // pending-changes marker is set unless told to keep it.
    static bool write(const QString& path, int count, int loopTime, const MacroBlock& block,
                      PendingChanges::Marker marker = PendingChanges::Marker::Set);
    // Writes "Count" and the block only, as one replacement; "LoopTime",
    // the pending-changes marker and every other key stay.
    static bool writeEvents(const QString& path, int count, const MacroBlock& block);
    static constexpr int kMaxLoopTime = 255;
    // Reads "Count" (kept within 0-60) and "LoopTime" (default 0, kept
    // within 0-255), and the block; false, with *block unchanged, when the
    // block is missing or damaged. count and loopTime may be null;
    // pendingStamp, when given, receives the marker's stamp of the same reading.
    static bool read(const QString& path, int* count, int* loopTime, MacroBlock* block,
                     QString* pendingStamp = nullptr);

    // The first name "<base><n>" (n = 1, 2, ...) that is not in taken and
    // whose file does not exist in folder; empty when base is not a valid
    // name.
    static QString newName(const QString& folder, const QString& base,
                           const QStringList& taken = {});
};

}  // namespace tx::common
