/*
 * Loads the plugin from the given folder once, at construction, and looks up its function;
 * encode() calls that function on the buffer when it was found and otherwise leaves the buffer as
 * it is, and the destructor unloads the library.
 */
#include "service/protocol/Encipher.h"

#include "platform/Log.h"

#include <dlfcn.h>
#include <QFile>
#include <QFileInfo>

namespace tx::service {

Encipher::Encipher(const QString& folder) {
    const QString path = folder + QLatin1String(kPluginName);
    // A missing plugin file is not an error: nothing is logged and encode() does nothing.
    if (!QFileInfo::exists(path)) {
        return;
    }
    library_ = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        qCWarning(lcService) << "cannot load" << path << ":" << ::dlerror();
        return;
    }
    function_ = reinterpret_cast<Function>(::dlsym(library_, kFunctionName));
    if (!function_) {
        qCWarning(lcService) << path << "has no function" << kFunctionName;
    }
}

Encipher::~Encipher() {
    if (library_) {
        ::dlclose(library_);
    }
}

void Encipher::encode(uint8_t (&buffer)[9]) const {
    if (function_) {
        function_(buffer);
    }
}

}  // namespace tx::service
