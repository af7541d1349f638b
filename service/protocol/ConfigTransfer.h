#pragma once

#include <QString>

namespace tx::common {
struct MouseSettings;
}

namespace tx::service {

class MacroTransfer;
class ReportProtocol;

// The settings written into the mouse's memory and read back from it: the
// single-setting writes, the full upload, the full read-back and the key
// table. Callers decide about the write bracket and the device-open flag.
class ConfigTransfer {
public:
    static constexpr int kAllProfiles = 170;  // end markers of every profile

    ConfigTransfer(ReportProtocol& protocol, MacroTransfer& macros);

    void writeProfile(int profile, bool commit);
    void writeDpiStage(const common::MouseSettings& s, bool commit);
    // The DPI stage of one profile's block.
    void writeStageOf(int profile, int stage, bool commit);
    void writeDpiStageEntry(const common::MouseSettings& s, int stage, bool commit);
    void writeReportRate(const common::MouseSettings& s, bool commit);
    void writeDoubleClick(const common::MouseSettings& s, bool commit);
    void writeWheel(const common::MouseSettings& s);
    // Also limits the speed kept in the record to 8.
    void writeLighting(common::MouseSettings& s);
    // A macro button (code 6) rebuilds every macro button and macro instead.
    void writeButton(const common::MouseSettings& s, int profile, int button);
    // kAllProfiles, or one profile index.
    void writeEndMarkers(int which);
    void clearWord();

    // SendAll2Mouse: everything, in the mouse's order.
    void sendAll(common::MouseSettings& s);
    // One read after a transfer's writes: the mouse answers it only after it
    // has taken every report before it, so a mouse that left during the
    // writes (whose reports may not have been refused yet) fails here.
    void confirmReceived();
    // QueryAllFrMouse: the mouse's configuration into the record, its macros
    // into macro files, then the record into the settings file. When a
    // report fails on the way the settings file is left as it was (the
    // values read would be zeros) and the result is false.
    bool queryAll(common::MouseSettings& s, const QString& settingsPath);
    // The current profile's key table (with its own write bracket pauses
    // left to the caller).
    void sendKeyTable(const common::MouseSettings& s);

private:
    ReportProtocol& protocol_;
    MacroTransfer& macros_;
};

}  // namespace tx::service
