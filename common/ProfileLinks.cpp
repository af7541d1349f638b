/*
 * Keeps the links between profiles and programs in an INI file and picks the profile for the
 * focused program. Each profile's first program is the "Exe" key of its group section, and any
 * further programs go to numbered keys in the program's own section. writePrograms checks and
 * resolves every entry, then writes all of its keys in one ProfileFile group. readAll reads them
 * back from one snapshot, and match scores every link with strength() and returns the profile of
 * the strongest.
 */
#include "common/ProfileLinks.h"

#include "common/ProfileFile.h"
#include "common/ProgramIdentity.h"
#include "common/SettingsKeys.h"

#include <QRegularExpression>

namespace tx::common {

namespace {

const QString kExe = QStringLiteral("Exe");

QString moreKey(int profile, int index) {
    // Both numbers are shown counting from 1; e.g. profile 0 with index 1 gives
    // "Profile1Program2".
    return QStringLiteral("Profile%1Program%2").arg(profile + 1).arg(index + 1);
}

// Links written on Windows use backslashes; both separate folders here.
QString fileNameOf(const QString& program) {
    // When neither separator occurs, cut is -1 and the whole text is returned.
    const qsizetype cut = std::max(program.lastIndexOf(u'/'), program.lastIndexOf(u'\\'));
    return program.mid(cut + 1);
}

bool isPath(const QString& program) {
    return program.contains(u'/') || program.contains(u'\\');
}

bool sameId(const QString& a, const QString& b) {
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// A title pattern: * any text, ? one character, the rest as it stands,
// ignoring case.
bool titleMatches(const QString& pattern, const QString& title) {
    if (pattern.isEmpty() || title.isEmpty()) {
        return false;
    }
    QString expression;
    for (const QChar c : pattern) {
        // Every other character is escaped, so dots or brackets in a pattern match only
        // themselves.
        expression += c == u'*'   ? QStringLiteral(".*")
                      : c == u'?' ? QStringLiteral(".")
                                  : QRegularExpression::escape(QString(c));
    }
    // Anchored, so the pattern must cover the whole title: "Editor*" matches "Editor - a.txt" but
    // not "My Editor".
    const QRegularExpression re(QRegularExpression::anchoredPattern(expression),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(title).hasMatch();
}

// How well a link names the focused program: 5 same path, 4 same file
// name, 3 same class, instance or application id, 2 a title pattern that
// fits, 1 the runtime's path or name, 0 not at all.
int strength(const QString& link, const FocusedProgram& f) {
    if (link.isEmpty()) {
        return 0;
    }
    if (link.startsWith(ProfileLinks::titleMark())) {
        return titleMatches(link.mid(ProfileLinks::titleMark().size()), f.title) ? 2 : 0;
    }
    // Only a link that has a folder can match the full path; a bare file name falls through to the
    // file-name test.
    if (isPath(link) && link == f.executable) {
        return 5;
    }
    const QString name = fileNameOf(link);
    if (!f.executable.isEmpty() && name == fileNameOf(f.executable)) {
        return 4;
    }
    // "gimp.exe" from a Windows file names the same program as class "gimp".
    QString bare = name;
    if (bare.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        bare.chop(4);
    }
    for (const QString* id : {&f.appId, &f.windowClass, &f.instance}) {
        if (sameId(*id, name) || sameId(*id, bare)) {
            return 3;
        }
    }
    // A link with a folder is compared with the whole runtime path, and a bare name only with the
    // runtime's file name.
    if (!f.runtime.isEmpty() &&
        (isPath(link) ? link == f.runtime : name == fileNameOf(f.runtime))) {
        return 1;
    }
    return 0;
}

}  // namespace

std::optional<QString> ProfileLinks::checkProgram(const QString& program) {
    // A text that is only the title mark names no pattern, so it is refused like an empty one.
    if (program.trimmed().isEmpty() || program.trimmed() == titleMark()) {
        return QStringLiteral("no program given");
    }
    // The record keeps 259 characters and a terminating zero.
    if (program.size() > 259) {
        return QStringLiteral("longer than 259 characters");
    }
    for (const QChar c : program) {
        if (c.category() == QChar::Other_Control) {
            return QStringLiteral("has a control character");
        }
    }
    return std::nullopt;
}

bool ProfileLinks::write(const QString& path, int profile, const QString& program) {
    return writePrograms(path, profile, program.isEmpty() ? QStringList() : QStringList{program});
}

bool ProfileLinks::writePrograms(const QString& path, int profile, const QStringList& programs) {
    // Refused before anything is written, so a bad profile or too many programs leave the file
    // untouched.
    if (profile < 0 || profile >= MouseSettings::kProfiles || programs.size() > kMaxPrograms) {
        return false;
    }
    QStringList list;
    for (const QString& p : programs) {
        if (checkProgram(p)) {
            return false;
        }
        // Title patterns are kept as they are; any other entry is stored in the form
        // ProgramIdentity::resolved gives it.
        const QString kept = p.startsWith(titleMark()) ? p : ProgramIdentity::resolved(p);
        // A resolved path can outgrow the record.
        if (checkProgram(kept)) {
            return false;
        }
        // Duplicates that appear after resolving are dropped, and the first occurrence keeps its
        // place.
        if (!list.contains(kept)) {
            list << kept;
        }
    }
    ProfileFile file(path);
    file.beginGroup();
    // An empty list writes an empty "Exe", which readAll skips, so the profile is left with no
    // first program.
    file.WriteString(MouseSettings::groupSection(profile), kExe, list.value(0));
    const QStringList present = file.keyNames(ownSection());
    for (int i = 1; i < kMaxPrograms; ++i) {
        // An extra key is written only within the list's length or where it already exists, so a
        // shorter list blanks leftover keys without adding empty ones.
        if (i < list.size() || present.contains(moreKey(profile, i))) {
            file.WriteString(ownSection(), moreKey(profile, i), list.value(i));
        }
    }
    return file.endGroup();
}

bool ProfileLinks::add(const QString& path, int profile, const QString& program) {
    // The new program is appended after the existing ones, so it never displaces the first link;
    // writePrograms then checks and resolves it.
    QStringList list = programs(path, profile);
    list << program;
    list.removeDuplicates();
    return writePrograms(path, profile, list);
}

void ProfileLinks::read(const QString& path, MouseSettings& settings) {
    ProfileFile file(path);
    file.beginGroup();
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        // Only the "Exe" key goes into the record; the extra programs stay in the file.
        setFieldText(settings.groups[p].exe, file.GetString(MouseSettings::groupSection(p), kExe));
    }
    file.endGroup();
}

ProfileLinks::Lists ProfileLinks::readAll(const QString& path) {
    Lists lists;
    ProfileFile file(path);
    file.beginGroup();
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        // As the record holds it: at most 259 characters.
        const QString first =
            file.GetString(MouseSettings::groupSection(p), kExe).left(259).trimmed();
        if (!first.isEmpty()) {
            lists[size_t(p)] << first;
        }
        for (int i = 1; i < kMaxPrograms; ++i) {
            const QString more = file.GetString(ownSection(), moreKey(p, i)).trimmed();
            // Empty keys and repeats are skipped, so blanked slots leave no gaps in the list.
            if (!more.isEmpty() && !lists[size_t(p)].contains(more)) {
                lists[size_t(p)] << more;
            }
        }
    }
    file.endGroup();
    return lists;
}

QStringList ProfileLinks::programs(const QString& path, int profile) {
    if (profile < 0 || profile >= MouseSettings::kProfiles) {
        return {};
    }
    return readAll(path)[size_t(profile)];
}

QString ProfileLinks::program(const QString& path, int profile) {
    if (profile < 0 || profile >= MouseSettings::kProfiles) {
        return {};
    }
    return ProfileFile(path).GetString(MouseSettings::groupSection(profile), kExe);
}

QString ProfileLinks::displayName(const QString& program) {
    return program.startsWith(titleMark()) ? program : fileNameOf(program);
}

int ProfileLinks::match(const Lists& lists, const FocusedProgram& focused, QString* which) {
    int best = -1;
    // Starting at 0 means a link must score at least 1; with no match at all the result stays -1
    // and which is left untouched.
    int bestStrength = 0;
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        for (const QString& link : lists[size_t(p)]) {
            const int s = strength(link, focused);
            // The comparison is strictly greater, so on equal strength the earlier profile wins,
            // and within a profile the earlier link.
            if (s > bestStrength) {
                best = p;
                bestStrength = s;
                if (which) {
                    *which = link;
                }
            }
        }
    }
    return best;
}

int ProfileLinks::match(const MouseSettings& settings, const FocusedProgram& focused) {
    Lists lists;
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        // Every profile gets one entry even when its "Exe" is empty, and strength() scores an
        // empty link 0.
        lists[size_t(p)] << settings.groups[p].exeText().trimmed();
    }
    return match(lists, focused);
}

}  // namespace tx::common
