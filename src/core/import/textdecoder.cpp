#include "core/import/textdecoder.h"

#include "core/database/databaseerror.h"

#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <iconv.h>

// GB18030 through glibc, keeping the bytes of a character cut off at the end
// of a block for the next one.
class TextDecoder::Iconv {
public:
    Iconv()
    {
        const char *utf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
        m_cd = iconv_open(utf16, "GB18030");
        if (m_cd == iconv_t(-1))
            throw DatabaseError(QStringLiteral("无法按 GB18030 编码读取：这个系统缺少这种编码的转换程序。"
                                               "请在表格程序中将文件另存为 CSV（UTF-8）后再导入。"));
    }
    ~Iconv() { iconv_close(m_cd); }

    QString decode(QByteArrayView bytes)
    {
        m_pending.append(bytes.data(), bytes.size());
        QString text;
        // At most one UTF-16 unit pair per input byte.
        text.resize(m_pending.size() * 2);
        char *in = m_pending.data();
        size_t inLeft = size_t(m_pending.size());
        char *out = reinterpret_cast<char *>(text.data());
        size_t outLeft = size_t(text.size()) * sizeof(char16_t);
        while (inLeft > 0) {
            if (iconv(m_cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
                break;
            if (errno == EINVAL) // a character cut off: wait for the rest
                break;
            // EILSEQ: a byte that starts no character in GB18030.
            const char16_t replacement = 0xFFFD;
            memcpy(out, &replacement, sizeof replacement);
            out += sizeof replacement;
            outLeft -= sizeof replacement;
            ++in;
            --inLeft;
        }
        text.resize(qsizetype((out - reinterpret_cast<char *>(text.data())) / sizeof(char16_t)));
        m_pending.remove(0, m_pending.size() - qsizetype(inLeft));
        return text;
    }

private:
    iconv_t m_cd;
    QByteArray m_pending;
};

namespace {

// Where a UTF-8 character that the end of `bytes` cuts off begins; the size
// of `bytes` when none is cut off.
qsizetype utf8CutAt(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype i = size - 1; i >= 0 && i >= size - 3; --i) {
        const uchar c = uchar(bytes[i]);
        if (c < 0x80)
            return size;
        if (c >= 0xC0) {
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return size - i < length ? i : size;
        }
    }
    return size;
}

} // namespace

TextDecoder::TextDecoder(TextEncoding encoding, Backend backend)
{
    if (encoding != TextEncoding::Gb18030)
        return; // UTF-8 is decoded here, see decode()
    if (backend == Backend::Best)
        m_qt = QStringDecoder("GB18030");
    if (!m_qt.isValid())
        m_iconv = std::make_unique<Iconv>();
}

TextDecoder::~TextDecoder() = default;

QString TextDecoder::decode(QByteArrayView bytes)
{
    if (m_iconv)
        return m_iconv->decode(bytes);
    if (m_qt.isValid())
        return m_qt.decode(bytes);
    // UTF-8 a block at a time without QStringDecoder's state, which in Qt 6.4
    // drops the character after a sequence left incomplete at a block's end:
    // the incomplete tail waits here for the next block.
    m_utf8Tail.append(bytes.data(), bytes.size());
    const qsizetype cut = utf8CutAt(m_utf8Tail);
    const QString text = QString::fromUtf8(QByteArrayView(m_utf8Tail).first(cut));
    m_utf8Tail.remove(0, cut);
    return text;
}

QString TextDecoder::finish()
{
    if (!m_iconv && !m_qt.isValid()) {
        const QString rest = QString::fromUtf8(m_utf8Tail); // U+FFFD for what is left
        m_utf8Tail.clear();
        return rest;
    }
    // A line feed ends any character left open (it becomes U+FFFD) and is
    // itself taken off again.
    QString rest = decode("\n");
    if (rest.endsWith(u'\n'))
        rest.chop(1);
    return rest;
}
