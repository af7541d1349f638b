#include "xml/LanguageStrings.h"

#include "platform/FileCache.h"
#include "platform/Folders.h"
#include "xml/XmlDocument.h"

#include <atomic>

namespace tx::xml {

namespace {

platform::FileCache<XmlDocument> cache(8);
std::atomic<bool> cacheEnabled{true};

// The parsed file; a document without a top level when it does not parse.
std::shared_ptr<const XmlDocument> document(const QString& file) {
    platform::FileIdentity identity;
    if (!platform::FileIdentity::of(file, &identity)) {
        return nullptr;
    }
    if (cacheEnabled) {
        if (auto doc = cache.find(file, identity)) {
            return doc;
        }
    }
    auto doc = std::make_shared<XmlDocument>();
    doc->load(file);
    if (cacheEnabled) {
        cache.store(file, identity, doc);
    }
    return doc;
}

}  // namespace

QString GetLanguageString(const QString& file, const QString& section, const QString& key) {
    const auto doc = document(file);
    if (!doc) {
        return {};
    }
    XmlElement current = doc->top().child(section);
    while (!current.isNull()) {
        const XmlElement found = current.child(key);
        if (!found.isNull()) {
            return found.text();
        }
        current = current.child(section);
    }
    return {};
}

QString languageFilePath() {
    return platform::Folders::program() + QStringLiteral("Strings.xml");
}

void setLanguageCacheEnabled(bool enabled) {
    cacheEnabled = enabled;
    if (!enabled) {
        cache.clear();
    }
}

}  // namespace tx::xml
