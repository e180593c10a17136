#include "core/import/xlsxpart.h"

#include "core/database/databaseerror.h"
#include "core/import/ziparchive.h"
#include "core/transfer/workbooktext.h"

namespace {
// Larger blocks let the XML reader restart less often on a cut-off token.
constexpr qint64 kBlockBytes = 1024 * 1024;
} // namespace

std::unique_ptr<XlsxPart> XlsxPart::open(ZipArchive &zip, const QString &name, qint64 maxBytes,
                                         const QString &fileName, const std::atomic_bool *cancel)
{
    bool exists = false;
    if (zip.openEntry(name, &exists))
        return std::unique_ptr<XlsxPart>(new XlsxPart(zip, name, maxBytes, fileName, cancel));
    if (exists)
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0,
                            QStringLiteral("工作簿中的 %1 无法读取（ZIP 数据损坏或已加密）。").arg(name));
    return nullptr;
}

XlsxPart::XlsxPart(ZipArchive &zip, const QString &name, qint64 maxBytes, const QString &fileName,
                   const std::atomic_bool *cancel)
    : m_zip(zip), m_name(name), m_maxBytes(maxBytes), m_fileName(fileName), m_cancel(cancel),
      m_size(zip.entrySize())
{
}

XlsxPart::~XlsxPart()
{
    m_zip.closeEntry();
}

void XlsxPart::fail(const QString &what) const
{
    throw DatabaseError(DatabaseError::Kind::Import, m_fileName, 0, 0,
                        QStringLiteral("工作簿中的 %1 %2").arg(m_name, what));
}

double XlsxPart::progress() const
{
    return m_size > 0 ? qMin(1.0, double(m_read) / double(m_size)) : 0.0;
}

QXmlStreamReader::TokenType XlsxPart::readNext()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("声明了文档类型（DTD）。工作簿从不需要它，而它可以让很小的文件展开成极多的文字，"
                                "因此不读取这个文件。"));
        if (token == QXmlStreamReader::Characters) {
            // Without declared entities every character takes at least one
            // byte of the part, so more text than bytes means expansion.
            m_characters += m_xml.text().size();
            if (m_characters > m_read)
                fail(QStringLiteral("展开后的文字比文件本身还多，不读取这个文件。"));
        }
        if (token != QXmlStreamReader::Invalid) {
            m_sinceToken = 0;
            return token;
        }
        if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            fail(QStringLiteral("已损坏（第 %1 行第 %2 列附近不是有效的 XML）。")
                     .arg(m_xml.lineNumber())
                     .arg(m_xml.columnNumber()));
        if (m_ended)
            fail(QStringLiteral("不完整（XML 在中途结束）。"));
        feed();
    }
}

void XlsxPart::feed()
{
    if (m_cancel && m_cancel->load(std::memory_order_relaxed))
        throw StoppedOnRequest();
    QByteArray block(kBlockBytes, Qt::Uninitialized);
    const qint64 got = m_zip.read(block.data(), block.size());
    if (got < 0)
        fail(QStringLiteral("无法解压（ZIP 数据损坏）。"));
    if (got == 0) {
        m_ended = true;
        // Closing checks the entry's checksum.
        if (!m_zip.closeEntry())
            fail(QStringLiteral("已损坏（校验和不符）。"));
        return;
    }
    m_read += got;
    m_sinceToken += got;
    if (m_read > m_maxBytes)
        fail(QStringLiteral("解压后超过 %1 MB，超出了能安全读取的大小。").arg(m_maxBytes / (1024 * 1024)));
    if (m_sinceToken > kMaxTokenBytes)
        fail(QStringLiteral("中有一个单元格或标记超过 %1 MB，无法读取。").arg(kMaxTokenBytes / (1024 * 1024)));
    block.resize(got);
    m_xml.addData(block);
}

void XlsxPart::skipElement()
{
    for (int depth = 1; depth > 0;) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::EndDocument)
            return;
    }
}

QString XlsxPart::readText(Text kind, qsizetype maxCharacters, bool &cut)
{
    QString text;
    int textDepth = kind == Text::Plain ? 0 : -1; // depth of the <t> being read, -1 outside
    for (int depth = 1; depth > 0;) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (kind == Text::Runs && m_xml.name() == u"rPh") {
                skipElement(); // a phonetic guide, not the text itself
                continue;
            }
            ++depth;
            if (kind == Text::Runs && textDepth < 0 && m_xml.name() == u"t")
                textDepth = depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == textDepth && kind == Text::Runs)
                textDepth = -1;
            --depth;
        } else if (token == QXmlStreamReader::Characters && textDepth >= 0) {
            const QStringView piece = m_xml.text();
            if (text.size() + piece.size() > maxCharacters)
                cut = true;
            else
                text.append(piece);
        } else if (token == QXmlStreamReader::EndDocument) {
            break;
        }
    }
    return text;
}

QString XlsxPart::attribute(QStringView name) const
{
    // Attributes are matched by their local name: workbooks in the strict
    // form use other namespaces for the same attributes.
    const QXmlStreamAttributes attributes = m_xml.attributes();
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == name)
            return a.value().toString();
    return {};
}

QString XlsxPart::unescape(QString text)
{
    qsizetype at = text.indexOf(QLatin1String("_x"));
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (; at >= 0; at = text.indexOf(QLatin1String("_x"), at + 1)) {
        if (at < from || !WorkbookText::looksEscaped(text, at))
            continue;
        const ushort code = QStringView(text).mid(at + 2, 4).toUShort(nullptr, 16);
        out.append(QStringView(text).mid(from, at - from));
        out.append(QChar(code));
        from = at + 7;
    }
    out.append(QStringView(text).mid(from));
    return out;
}
