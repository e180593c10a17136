#pragma once

#include "core/import/textencoding.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <memory>

// Turns bytes in UTF-8 or GB18030 into text a block at a time; a character
// split between two blocks comes out whole. Bytes that are not valid in the
// encoding become U+FFFD.
//
// Qt decodes GB18030 only when it was built with ICU (Debian's is); where it
// cannot, glibc's iconv does the work. A byte-order mark is not taken off
// here: the reader does that.
class TextDecoder {
public:
    enum class Backend { Best, Iconv };

    // `encoding` is Utf8 or Gb18030. Iconv forces the iconv path (for tests).
    explicit TextDecoder(TextEncoding encoding, Backend backend = Backend::Best);
    ~TextDecoder();

    QString decode(QByteArrayView bytes);
    // The end of the input: a character left incomplete becomes U+FFFD.
    QString finish();

    bool usesIconv() const { return m_iconv != nullptr; }

private:
    class Iconv;
    QStringDecoder m_qt; // GB18030 through ICU
    std::unique_ptr<Iconv> m_iconv;
    QByteArray m_utf8Tail;
};
