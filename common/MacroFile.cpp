/*
 * Names, locates, writes and reads macro files in the user's macro folder. checkName decides
 * whether a name can be both a file name and a name-list value. path builds a file path only for
 * accepted names, and newName searches numbered names through path. write, writeEvents and read
 * each open the file through ProfileFile and bracket their work in beginGroup/endGroup, so one
 * call's keys are written or read together.
 */
#include "common/MacroFile.h"

#include "common/IniDocument.h"
#include "common/ProfileFile.h"
#include "platform/Folders.h"

#include <QFileInfo>
#include <algorithm>

namespace tx::common {

namespace {

const QString kSetting = QStringLiteral("Setting");
// Caps the numbered attempts, so newName ends even when every candidate is taken.
constexpr int kMaxNewNameTries = 100000;

}  // namespace

QString MacroFile::folder() {
    return platform::Folders::user() + QStringLiteral("Macro/");
}

MacroFile::NameCheck MacroFile::checkName(const QString& name) {
    if (name.isEmpty()) {
        return NameCheck::Empty;
    }
    // The checks run in order and the first failure is reported. For example, "a/b" gives
    // PathSeparator, and " ." passes the dot test but fails the blank test.
    if (name == u"." || name == u"..") {
        return NameCheck::DotName;
    }
    for (QChar c : name) {
        if (c == u'/' || c == u'\\') {
            return NameCheck::PathSeparator;
        }
        // DEL (0x7F) counts as a control character along with the C0 range below 0x20.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return NameCheck::ControlCharacter;
        }
    }
    // readName trims, so a name that differs from its trimmed form has a blank at an end. For
    // example, " m" reads as "m".
    if (IniDocument::readName(name) != name) {
        return NameCheck::SurroundingBlanks;
    }
    // Blanks are already ruled out, so a difference here can only come from the one pair of double
    // quotes readValue strips. For example, "\"m\"" reads as m.
    if (IniDocument::readValue(name) != name) {
        return NameCheck::SurroundingQuotes;
    }
    return NameCheck::Ok;
}

QString MacroFile::describe(NameCheck check) {
    switch (check) {
        case NameCheck::Ok:
            return {};
        case NameCheck::Empty:
            return QStringLiteral("the macro name is empty");
        case NameCheck::PathSeparator:
            return QStringLiteral("a macro name cannot contain '/' or '\\'");
        case NameCheck::DotName:
            return QStringLiteral("a macro name cannot be '.' or '..'");
        case NameCheck::ControlCharacter:
            return QStringLiteral("a macro name cannot contain control characters");
        case NameCheck::SurroundingBlanks:
            return QStringLiteral("a macro name cannot begin or end with a blank");
        case NameCheck::SurroundingQuotes:
            return QStringLiteral("a macro name cannot be enclosed in double quotes");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

QString MacroFile::path(const QString& folder, const QString& name) {
    // An empty path is how a refusal reaches callers; newName relies on this.
    if (checkName(name) != NameCheck::Ok) {
        return {};
    }
    return folder + name + QStringLiteral(".macro");
}

bool MacroFile::write(const QString& path, int count, int loopTime, const MacroBlock& block,
                      PendingChanges::Marker marker) {
    ProfileFile file(path);
    file.beginGroup();
    file.WriteString(kSetting, QStringLiteral("MacroFilePath"), path);
    file.WriteInt(kSetting, QStringLiteral("Count"), count);
    file.WriteInt(kSetting, QStringLiteral("LoopTime"), loopTime);
    // The block is stored as its raw 180 bytes (60 events of 3 bytes).
    file.WriteStruct(kSetting, QStringLiteral("MacroSetting_0"), &block, sizeof block);
    // Marker::Set is the default, so only callers that pass another marker leave it unchanged.
    if (marker == PendingChanges::Marker::Set) {
        PendingChanges::mark(file);
    }
    // endGroup's result is the result of the whole write.
    return file.endGroup();
}

bool MacroFile::writeEvents(const QString& path, int count, const MacroBlock& block) {
    ProfileFile file(path);
    file.beginGroup();
    file.WriteInt(kSetting, QStringLiteral("Count"), count);
    file.WriteStruct(kSetting, QStringLiteral("MacroSetting_0"), &block, sizeof block);
    return file.endGroup();
}

bool MacroFile::read(const QString& path, int* count, int* loopTime, MacroBlock* block,
                     QString* pendingStamp) {
    ProfileFile file(path);
    file.beginGroup();
    // The stamp is taken inside the same group as the keys, so it matches this reading.
    if (pendingStamp) {
        *pendingStamp = PendingChanges::stamp(file);
    }
    // A missing Count reads as 0, and an out-of-range one is pulled in. For example, 75 becomes 60
    // and -3 becomes 0.
    if (count) {
        *count = std::clamp(file.GetInt(kSetting, QStringLiteral("Count"), 0), 0,
                            int(MacroBlock::kEvents));
    }
    if (loopTime) {
        // One byte wherever it goes (the button's parameter, the editor's
        // box): a larger value would wrap into another count.
        *loopTime =
            std::clamp(file.GetInt(kSetting, QStringLiteral("LoopTime"), 0), 0, kMaxLoopTime);
    }
    // With a null block, GetStruct is not called and the result is false.
    const bool ok =
        block && file.GetStruct(kSetting, QStringLiteral("MacroSetting_0"), block, sizeof *block);
    // The group is closed whether or not the block was read.
    file.endGroup();
    return ok;
}

QString MacroFile::newName(const QString& folder, const QString& base, const QStringList& taken) {
    // Numbering starts at 1, so base "Macro" tries Macro1, then Macro2, and so on.
    for (int n = 1; n <= kMaxNewNameTries; ++n) {
        const QString name = base + QString::number(n);
        const QString file = path(folder, name);
        // A refused candidate ends the search with an empty result instead of trying later
        // numbers.
        if (file.isEmpty()) {
            return {};
        }
        // Both the caller's list and the disk are checked, so a name that is listed but has no
        // file is skipped too.
        if (!taken.contains(name) && !QFileInfo::exists(file)) {
            return name;
        }
    }
    return {};
}

}  // namespace tx::common
