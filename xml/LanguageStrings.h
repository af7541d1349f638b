#pragma once

#include <QString>

namespace tx::xml {

// The text of key in section of the language file (Strings.xml): the first
// top-level element named section, then its first child named key; when that
// is missing, the first child named section again, and so on down. Empty on
// any failure (missing or malformed file, missing section or key). A parsed
// file is kept while it is unchanged; a changed file is read at the next call.
// Thread-safe.
QString GetLanguageString(const QString& file, const QString& section, const QString& key);

// The language file of this program: Strings.xml in the program folder.
QString languageFilePath();

// Turns the parsed-file cache off (every call parses) or on again.
void setLanguageCacheEnabled(bool enabled);

}  // namespace tx::xml
