// libFuzzer target: the XML reader. Any bytes must load or fail without
// fault, and a loaded document must be walkable to its end.
#include "xml/XmlDocument.h"

#include <cstdint>
#include <vector>

using tx::xml::XmlElement;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tx::xml::XmlDocument doc;
    if (!doc.parse(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)))) {
        return 0;
    }
    // Depth-first without recursion; the reader bounds the depth anyway.
    std::vector<XmlElement> pending{doc.top()};
    while (!pending.empty()) {
        const XmlElement e = pending.back();
        pending.pop_back();
        (void)e.text();
        (void)e.child(e.name());
        for (const XmlElement& c : e.children()) {
            pending.push_back(c);
        }
    }
    return 0;
}
