#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace tx::ctl {

// A small JSON writer that keeps members in the order they are written
// (the order of the settings file), indented two spaces.
class JsonWriter {
public:
    void beginObject(const char* key = nullptr);
    void endObject();
    void beginArray(const char* key = nullptr);
    void endArray();
    void value(const char* key, int64_t number);
    void value(const char* key, const QString& text);
    void flag(const char* key, bool set);  // true / false
    // An array element (key nullptr) or a member.
    void value(int64_t number) { value(nullptr, number); }
    void value(const QString& text) { value(nullptr, text); }

    // The document, with a final newline.
    QString text() const { return out_ + u'\n'; }

private:
    void prefix(const char* key);
    void close(QChar bracket);
    static QString quoted(const QString& text);

    QString out_;
    std::vector<bool> empty_;  // per open container: nothing written yet
};

}  // namespace tx::ctl
