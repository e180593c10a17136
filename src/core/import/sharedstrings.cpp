/*
 * Reads the shared-string part into one long run of text cut into equal blocks, with the end
 * offset of each entry kept beside it. Loading appends entries in file order, and a lookup by
 * number takes its start from the previous entry's end and copies the piece out. Both sides rely
 * on every block but the last being exactly full.
 */
#include "core/import/sharedstrings.h"

#include "core/import/xlsxpart.h"

void SharedStrings::load(XlsxPart &part)
{
    for (;;) {
        const QXmlStreamReader::TokenType token = part.readNext();
        if (token == QXmlStreamReader::EndDocument)
            return;
        if (token != QXmlStreamReader::StartElement || part.xml().name() != u"si")
            continue;
        bool cut = false;
        const QString text = part.readText(XlsxPart::Text::Runs, kMaxUnits - m_units, cut);
        if (cut)
            tooLarge(part);
        add(text, part);
    }
}

void SharedStrings::tooLarge(XlsxPart &part)
{
    part.fail(QStringLiteral("（共享字符串表）超过 %1 万个字符，无法全部读入。"
                             "请在表格程序中将工作表另存为 CSV（UTF-8）后再导入。")
                  .arg(kMaxUnits / 10000));
}

void SharedStrings::add(const QString &raw, XlsxPart &part)
{
    const QString text = XlsxPart::unescape(raw);
    // Counted before copying, so an entry over the cap stores nothing; the 2 makes even empty
    // entries use it up.
    m_units += text.size() + 2;
    if (m_units > kMaxUnits)
        tooLarge(part);
    qsizetype from = 0;
    while (from < text.size()) {
        if (m_blocks.empty() || m_blocks.back().size() == kBlockCharacters) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(kBlockCharacters);
        }
        QString &block = m_blocks.back();
        const qsizetype count = qMin(text.size() - from, kBlockCharacters - block.size());
        block.append(QStringView(text).mid(from, count));
        from += count;
    }
    // Entries "ab", "" and "cde" give ends 2, 2, 5: an empty one still takes its number.
    const quint32 start = m_ends.empty() ? 0 : m_ends.back();
    m_ends.push_back(start + quint32(text.size()));
}

QString SharedStrings::at(qsizetype index, bool *ok) const
{
    if (ok)
        *ok = index >= 0 && index < size();
    if (index < 0 || index >= size())
        return {};
    qsizetype from = index == 0 ? 0 : m_ends[std::size_t(index - 1)];
    const qsizetype end = m_ends[std::size_t(index)];
    QString text;
    text.reserve(end - from);
    // An entry may span blocks: from 1048570 to 1048580 takes 6 characters of block 0, then 4 of
    // block 1.
    while (from < end) {
        const QString &block = m_blocks[std::size_t(from / kBlockCharacters)];
        const qsizetype offset = from % kBlockCharacters;
        const qsizetype count = qMin(end - from, kBlockCharacters - offset);
        text.append(QStringView(block).mid(offset, count));
        from += count;
    }
    return text;
}
