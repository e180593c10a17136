// Any settings file: the value found is never longer than the limit.
#include "core/settings/inifile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString value = IniFile::valueFromText(content, QStringLiteral("setting"), QStringLiteral("place"));
    if (value.size() > IniFile::kMaxValueLength)
        std::abort();
    return 0;
}
