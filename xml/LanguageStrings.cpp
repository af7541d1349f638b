#include "xml/LanguageStrings.h"

#include "platform/FileIdentity.h"
#include "platform/FolderWatch.h"
#include "platform/Folders.h"
#include "xml/XmlDocument.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace tx::xml {

namespace {

// A parsed language file and the texts already looked up in it (the menus
// ask for the same few dozen texts again and again).
struct LanguageFile {
    platform::FileIdentity identity;
    uint64_t generation = 0;  // FolderWatch generation when identity was checked
    bool watched = false;
    XmlDocument doc;
    QHash<QString, QHash<QString, QString>> found;  // section -> key -> text
};

constexpr size_t kFiles = 8;

std::mutex mutex;
std::vector<std::pair<QString, std::unique_ptr<LanguageFile>>> files;  // most recent first
bool cacheEnabled = true;

QString lookup(const XmlDocument& doc, const QString& section, const QString& key) {
    XmlElement current = doc.top().child(section);
    while (!current.isNull()) {
        const XmlElement found = current.child(key);
        if (!found.isNull()) {
            return found.text();
        }
        current = current.child(section);
    }
    return {};
}

// The parsed file as it is now, or nullptr when it cannot be examined. While
// its folder is watched and nothing changed there, the file is not even
// examined. Called with the mutex held.
LanguageFile* current(const QString& path) {
    platform::FolderWatch& watch = platform::FolderWatch::instance();
    const uint64_t generation = watch.generation();  // before looking at the file
    auto it =
        std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == path; });
    if (it != files.end()) {
        std::rotate(files.begin(), it, it + 1);
        LanguageFile& file = *files.front().second;
        if (file.watched && watch.reliable() && file.generation == generation) {
            return &file;
        }
    }
    platform::FileIdentity identity;
    if (!platform::FileIdentity::of(path, &identity)) {
        if (it != files.end()) {
            files.erase(files.begin());
        }
        return nullptr;
    }
    // Watched again at every examination: the folder may have been deleted
    // or moved and another made in its place since the last one.
    const bool watched = watch.watch(path);
    if (it == files.end() || !(files.front().second->identity == identity)) {
        auto file = std::make_unique<LanguageFile>();
        file->identity = identity;
        file->doc.load(path);  // a malformed file stays cached as "no texts"
        if (it == files.end()) {
            files.insert(files.begin(), {path, nullptr});
            if (files.size() > kFiles) {
                files.pop_back();
            }
        }
        files.front().second = std::move(file);
    }
    files.front().second->generation = generation;
    files.front().second->watched = watched;
    return files.front().second.get();
}

}  // namespace

QString GetLanguageString(const QString& file, const QString& section, const QString& key) {
    std::lock_guard lock(mutex);
    if (!cacheEnabled) {
        XmlDocument doc;
        return doc.load(file) ? lookup(doc, section, key) : QString();
    }
    LanguageFile* language = current(file);
    if (!language) {
        return {};
    }
    QHash<QString, QString>& texts = language->found[section];
    const auto it = texts.constFind(key);
    if (it != texts.cend()) {
        return *it;
    }
    const QString text = lookup(language->doc, section, key);
    texts.insert(key, text);
    return text;
}

QString languageFilePath() {
    return platform::Folders::program() + QStringLiteral("Strings.xml");
}

void setLanguageCacheEnabled(bool enabled) {
    std::lock_guard lock(mutex);
    cacheEnabled = enabled;
    files.clear();
}

}  // namespace tx::xml
