#pragma once

#include <QString>
#include <algorithm>
#include <cstddef>

namespace tx::common {

// Fixed UTF-16 text fields of the records (NUL-terminated inside N units).
template <size_t N>
QString fieldText(const char16_t (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n] != 0) {
        ++n;
    }
    return QString::fromUtf16(field, qsizetype(n));
}

// Stores text, cut to N - 1 units (never inside a surrogate pair), NUL-filled.
template <size_t N>
void setFieldText(char16_t (&field)[N], const QString& text) {
    size_t n = std::min(size_t(text.size()), N - 1);
    if (n > 0 && n < size_t(text.size()) && text.at(qsizetype(n - 1)).isHighSurrogate()) {
        --n;
    }
    std::fill(std::begin(field), std::end(field), char16_t(0));
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, field);
}

}  // namespace tx::common
