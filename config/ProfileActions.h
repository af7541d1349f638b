#pragma once

#include <QString>

namespace tx::config {

class CQuenzaDlg;

// The top bar's profile operations: export the whole configuration to a
// profile file (".prof", a settings file under a name the user picks),
// import one back, and return all five profiles to their factory values.
class ProfileActions {
public:
    explicit ProfileActions(CQuenzaDlg& window) : window_(window) {}

    // Save dialog, then the whole settings record written to the chosen file.
    void ExportProfile();
    // Open dialog, then importFile() of the chosen file.
    void ImportProfile();
    // After the user's OK to WARN1: profile 1 current, factory values for
    // every profile, pages refreshed, everything saved and sent.
    void ResetAllProfiles();

    // Reads the file into a scratch record (current profile 1), writes every
    // key back to it, brings its values into the mouse's ranges, makes it the
    // configuration, saves and sends it, and remembers the file's title as
    // "ProfileName". A file that is no settings file, or that would leave a
    // profile without the left click, is refused with a Warning box and
    // changes nothing. Buttons of macros past the mouse's slots are switched
    // off, said in a Warning box.
    void importFile(const QString& path);

    // The extension, filter and folder both dialogs use.
    static constexpr const char* kSuffix = "prof";
    static constexpr const char* kFilter = "Profile File(*.prof)";

private:
    CQuenzaDlg& window_;
};

}  // namespace tx::config
