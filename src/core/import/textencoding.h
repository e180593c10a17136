#pragma once

#include <QString>

// The encodings a CSV file is read in. Chinese spreadsheet programs save CSV
// in GB18030 (a superset of GBK and GB2312) unless told to use UTF-8.
enum class TextEncoding {
    Auto,    // decided from the file (EncodingGuess): UTF-8 when its bytes mostly are, else GB18030
    Utf8,
    Gb18030,
};

// The name shown to the user.
inline QString textEncodingName(TextEncoding encoding)
{
    static const QString kNames[] = {QStringLiteral("自动"), QStringLiteral("UTF-8"), QStringLiteral("GB18030")};
    return kNames[int(encoding)];
}
