/*
 * Turns a source of bytes into XML tokens on demand. readNext() asks Qt's reader for a token and,
 * when that runs dry, has feed() add one block and tries again. The byte totals are checked in
 * feed() before the parser sees the block, the text total in readNext() before the caller sees the
 * text. Skipping an element goes through the same loop, so skipped content is held to the same
 * limits.
 */
#include "core/import/guardedxmlstream.h"

#include "core/database/databaseerror.h"

GuardedXmlStream::GuardedXmlStream(Source source) : m_source(std::move(source)) {}

void GuardedXmlStream::fail(const QString &what) const
{
    throw DatabaseError(DatabaseError::Kind::Import, m_source.fileName, 0, 0, m_source.subject + what);
}

QXmlStreamReader::TokenType GuardedXmlStream::readNext()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("声明了文档类型（DTD）。%1从不需要它，而它可以让很小的文件展开成极多的文字，"
                                "因此不读取这个文件。")
                     .arg(m_source.kind));
        if (token == QXmlStreamReader::Characters) {
            // Without declared entities every character takes at least one
            // byte of the document, so more text than bytes means expansion.
            m_characters += m_xml.text().size();
            // m_read also counts bytes fed but not yet parsed, so the text may briefly run ahead
            // by up to what is still buffered before this trips.
            if (m_characters > m_read)
                fail(QStringLiteral("展开后的文字比文件本身还多，不读取这个文件。"));
        }
        if (token == QXmlStreamReader::StartElement)
            m_begun = true;
        if (token != QXmlStreamReader::Invalid) {
            m_sinceToken = 0;
            return token;
        }
        // Running out of data is the one error Qt's reader recovers from: after addData() the next
        // readNext() carries on where it stopped. Anything else is final.
        if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            if (!m_begun && !m_source.notXml.isEmpty())
                throw DatabaseError(DatabaseError::Kind::Import, m_source.fileName, 0, 0, m_source.notXml);
            fail(QStringLiteral("已损坏（第 %1 行第 %2 列附近不是有效的 XML）。")
                     .arg(m_xml.lineNumber())
                     .arg(m_xml.columnNumber()));
        }
        // Reached when the reader still wants more after the source has ended; without this test
        // the loop would never finish.
        if (m_ended)
            fail(m_read == 0 ? QStringLiteral("是空的。") : QStringLiteral("不完整（XML 在中途结束）。"));
        feed();
    }
}

void GuardedXmlStream::feed()
{
    // Checked once per block, so a request to stop waits for one read at most.
    if (m_source.cancel && m_source.cancel->load(std::memory_order_relaxed))
        throw StoppedOnRequest();
    QByteArray block(m_source.blockBytes, Qt::Uninitialized);
    const qint64 got = m_source.read(block.data(), block.size());
    if (got < 0)
        fail(m_source.readFailure);
    if (got == 0) {
        m_ended = true;
        if (m_source.ended)
            if (const QString fault = m_source.ended(); !fault.isEmpty())
                fail(fault);
        return;
    }
    m_read += got;
    m_sinceToken += got;
    if (m_read > m_source.maxBytes)
        fail(QStringLiteral("%1超过 %2 MB，超出了能安全读取的大小。")
                 .arg(m_source.sizeQualifier)
                 .arg(m_source.maxBytes / (1024 * 1024)));
    // With full blocks of 256 KB, 64 of them without a token make exactly 16 MB and pass; the 65th
    // fails.
    if (m_sinceToken > kMaxTokenBytes)
        fail(QStringLiteral("中有一个标记或一段文字超过 %1 MB，无法读取。").arg(kMaxTokenBytes / (1024 * 1024)));
    // Drops the uninitialized tail a short read leaves, which would otherwise be parsed as XML.
    block.resize(got);
    m_xml.addData(block);
}

void GuardedXmlStream::skipElement()
{
    // Starts at 1 for the tag already read: for <a><b/></a> the depth goes 2, 1, 0.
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

QString GuardedXmlStream::attribute(QStringView name) const
{
    // By local name: the strict form of a workbook, and some GPX writers,
    // put the same attributes in other namespaces.
    const QXmlStreamAttributes attributes = m_xml.attributes();
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == name)
            return a.value().toString();
    return QString();
}
