// Any UTF-16 text, lone surrogates included: each unit gives at most one
// unit, and that unit is itself or a capital letter.
#include "core/text/pinyininitials.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    const QString code = PinyinInitials(name);
    if (code.size() > name.size())
        std::abort();
    for (QChar c : code)
        if (!name.contains(c) && !(c >= u'A' && c <= u'Z'))
            std::abort();
    return 0;
}
