#pragma once

#include <QString>
#include <cstdint>

namespace tx::service {

// The optional enciphering plugin libsorvex.so of the program folder and its
// function "EncodeSecrecy_V11", which enciphers bytes 1-8 of a 9-byte buffer
// in place. Without the plugin (or the function) data goes out unchanged.
class Encipher {
public:
    // folder: where to look for the plugin (the program folder).
    explicit Encipher(const QString& folder);
    ~Encipher();
    Encipher(const Encipher&) = delete;
    Encipher& operator=(const Encipher&) = delete;

    bool available() const { return function_ != nullptr; }
    void encode(uint8_t (&buffer)[9]) const;

    static constexpr char kPluginName[] = "libsorvex.so";
    static constexpr char kFunctionName[] = "EncodeSecrecy_V11";

private:
    using Function = void (*)(unsigned char*);
    void* library_ = nullptr;
    Function function_ = nullptr;
};

}  // namespace tx::service
