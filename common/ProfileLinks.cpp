#include "common/ProfileLinks.h"

#include "common/ProfileFile.h"

namespace tx::common {

namespace {

const QString kExe = QStringLiteral("Exe");

// Links written on Windows use backslashes; both separate folders here.
QString fileNameOf(const QString& program) {
    const qsizetype cut = std::max(program.lastIndexOf(u'/'), program.lastIndexOf(u'\\'));
    return program.mid(cut + 1);
}

bool isPath(const QString& program) {
    return program.contains(u'/') || program.contains(u'\\');
}

bool sameId(const QString& a, const QString& b) {
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// How well a link names the focused program: 3 same path, 2 same file
// name, 1 same class, instance or application id, 0 not at all.
int strength(const QString& link, const FocusedProgram& f) {
    if (link.isEmpty()) {
        return 0;
    }
    if (isPath(link) && link == f.executable) {
        return 3;
    }
    const QString name = fileNameOf(link);
    if (!f.executable.isEmpty() && name == fileNameOf(f.executable)) {
        return 2;
    }
    // "gimp.exe" from a Windows file names the same program as class "gimp".
    QString bare = name;
    if (bare.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        bare.chop(4);
    }
    for (const QString* id : {&f.appId, &f.windowClass, &f.instance}) {
        if (sameId(*id, name) || sameId(*id, bare)) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

std::optional<QString> ProfileLinks::checkProgram(const QString& program) {
    if (program.trimmed().isEmpty()) {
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
    if (profile < 0 || profile >= MouseSettings::kProfiles) {
        return false;
    }
    if (!program.isEmpty() && checkProgram(program)) {
        return false;
    }
    return ProfileFile(path).WriteString(MouseSettings::groupSection(profile), kExe, program);
}

void ProfileLinks::read(const QString& path, MouseSettings& settings) {
    ProfileFile file(path);
    file.beginGroup();
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        setFieldText(settings.groups[p].exe, file.GetString(MouseSettings::groupSection(p), kExe));
    }
    file.endGroup();
}

QString ProfileLinks::program(const QString& path, int profile) {
    if (profile < 0 || profile >= MouseSettings::kProfiles) {
        return {};
    }
    return ProfileFile(path).GetString(MouseSettings::groupSection(profile), kExe);
}

QString ProfileLinks::displayName(const QString& program) {
    return fileNameOf(program);
}

int ProfileLinks::match(const MouseSettings& settings, const FocusedProgram& focused) {
    int best = -1;
    int bestStrength = 0;
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        const int s = strength(settings.groups[p].exeText().trimmed(), focused);
        if (s > bestStrength) {
            best = p;
            bestStrength = s;
        }
    }
    return best;
}

}  // namespace tx::common
