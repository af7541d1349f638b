#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tx::service {

// One schema of the desktop's GSettings (GNOME's settings store), through
// GIO in this process. Reads of a missing or mistyped key give nothing;
// writes are handed to the backend at once and flushed by sync().
class GSettingsKeys {
public:
    // Null when the schema (or a key the caller needs) is not installed:
    // GIO would abort the program on it.
    static std::unique_ptr<GSettingsKeys> open(const char* schema,
                                               const std::vector<const char*>& needed);
    ~GSettingsKeys();
    GSettingsKeys(const GSettingsKeys&) = delete;
    GSettingsKeys& operator=(const GSettingsKeys&) = delete;

    std::optional<QString> string(const char* key) const;
    std::optional<double> number(const char* key) const;
    // An "a(ss)" key, such as the input sources ("xkb", "fr+azerty").
    std::vector<std::pair<QString, QString>> pairs(const char* key) const;
    bool setString(const char* key, const QString& value);
    bool setNumber(const char* key, double value);
    // Waits until every write has reached the backend (dconf).
    static void sync();

private:
    explicit GSettingsKeys(void* settings) : settings_(settings) {}

    void* settings_;  // GSettings*
};

}  // namespace tx::service
