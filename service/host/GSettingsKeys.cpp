// GIO's headers name struct members "signals", which Qt defines as a macro.
#include <gio/gio.h>

#include "service/host/GSettingsKeys.h"

namespace tx::service {

namespace {

// The settings object is held as void* and cast back to GSettings here.
GSettings* of(void* settings) {
    return static_cast<GSettings*>(settings);
}

// The key's value when it has the given type.
GVariant* valueOf(void* settings, const char* key, const GVariantType* type) {
    // g_settings_get_value returns a new reference; on a type mismatch it is released here, so
    // callers unref only a non-null result.
    GVariant* value = g_settings_get_value(of(settings), key);
    if (value && !g_variant_is_of_type(value, type)) {
        g_variant_unref(value);
        return nullptr;
    }
    return value;
}

}  // namespace

std::unique_ptr<GSettingsKeys> GSettingsKeys::open(const char* schema,
                                                   const std::vector<const char*>& needed) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // A missing schema gives null here, before g_settings_new, which aborts the process for a
    // schema that is not installed.
    GSettingsSchema* found =
        source ? g_settings_schema_source_lookup(source, schema, TRUE) : nullptr;
    if (!found) {
        return nullptr;
    }
    bool complete = true;
    // Every needed key is checked up front, because GIO treats reading an absent key as a fatal
    // error.
    for (const char* key : needed) {
        complete = complete && g_settings_schema_has_key(found, key);
    }
    g_settings_schema_unref(found);
    if (!complete) {
        return nullptr;
    }
    // The new object owns the reference from g_settings_new; the destructor releases it.
    return std::unique_ptr<GSettingsKeys>(new GSettingsKeys(g_settings_new(schema)));
}

GSettingsKeys::~GSettingsKeys() {
    g_object_unref(of(settings_));
}

std::optional<QString> GSettingsKeys::string(const char* key) const {
    GVariant* value = valueOf(settings_, key, G_VARIANT_TYPE_STRING);
    if (!value) {
        return std::nullopt;
    }
    // The string belongs to the variant, so it is copied into a QString before the unref.
    const QString text = QString::fromUtf8(g_variant_get_string(value, nullptr));
    g_variant_unref(value);
    return text;
}

std::optional<double> GSettingsKeys::number(const char* key) const {
    GVariant* value = valueOf(settings_, key, G_VARIANT_TYPE_DOUBLE);
    if (!value) {
        return std::nullopt;
    }
    const double number = g_variant_get_double(value);
    g_variant_unref(value);
    return number;
}

std::vector<std::pair<QString, QString>> GSettingsKeys::pairs(const char* key) const {
    std::vector<std::pair<QString, QString>> out;
    // A value of any other type gives the same empty list as an empty array.
    GVariant* value = valueOf(settings_, key, G_VARIANT_TYPE("a(ss)"));
    if (!value) {
        return out;
    }
    GVariantIter iter;
    g_variant_iter_init(&iter, value);
    const gchar* first = nullptr;
    const gchar* second = nullptr;
    // With &s both strings are borrowed from value, so each pair is copied before value is
    // released.
    while (g_variant_iter_next(&iter, "(&s&s)", &first, &second)) {
        out.emplace_back(QString::fromUtf8(first), QString::fromUtf8(second));
    }
    g_variant_unref(value);
    return out;
}

bool GSettingsKeys::setString(const char* key, const QString& value) {
    // This returns false when the key is not writable.
    return g_settings_set_string(of(settings_), key, value.toUtf8().constData());
}

bool GSettingsKeys::setNumber(const char* key, double value) {
    return g_settings_set_double(of(settings_), key, value);
}

void GSettingsKeys::sync() {
    // This flushes pending writes of every settings object of the process, not only this one, and
    // blocks until done.
    g_settings_sync();
}

}  // namespace tx::service
