#include "core/import/csvreader.h"

#include "core/database/databaseerror.h"
#include "core/transfer/csvtext.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr qint64 kBlockBytes = 64 * 1024;
// The separator of the title line: a comma unless the line has none but has
// a tab or a semicolon. Looked for in the raw bytes, where ASCII means the
// same in UTF-8 and GB18030 (neither uses these bytes inside a character).
QChar separatorOf(QByteArrayView block)
{
    bool quoted = false;
    qsizetype tabs = 0, semicolons = 0;
    for (char c : block) {
        // A doubled quote flips this twice and so changes nothing: in "a"",b";c the comma still
        // counts as quoted, and the semicolon is chosen.
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == ',')
                return u',';
            if (c == '\r' || c == '\n')
                break;
            tabs += c == '\t';
            semicolons += c == ';';
        }
    }
    if (tabs > 0)
        return u'\t';
    return semicolons > 0 ? QChar(u';') : QChar(u',');
}

} // namespace

CsvReader::CsvReader(QIODevice *device, const QString &fileName, const SheetReadOptions &options,
                     TextDecoder::Backend backend)
    : m_device(device), m_fileName(fileName), m_cancel(options.cancel), m_backend(backend),
      m_encoding(options.encoding)
{
    m_size = device->isSequential() ? 0 : device->size();
}

double CsvReader::progress() const
{
    // Bytes waiting in m_sampled are read but not yet decoded, so they are taken off, or judging
    // the encoding would make progress jump ahead. A sequential device stays at 0.
    return m_size > 0 ? qMin(1.0, double(m_consumed - m_sampled.size()) / double(m_size)) : 0.0;
}

bool CsvReader::next(SheetRow &row)
{
    while (readRecord()) {
        // Blank records are passed over before recordProblem() sees them, so a blank line above
        // the titles cannot set the width. They still count: titles, a blank line and a data row
        // give numbers 1 and 3.
        if (std::all_of(m_cells.cbegin(), m_cells.cend(), [](const QString &c) { return c.isEmpty(); }))
            continue;
        row.number = m_number;
        row.problem = recordProblem();
        row.cells = std::move(m_cells);
        m_cells = QStringList();
        return true;
    }
    return false;
}

QString CsvReader::recordProblem()
{
    if (m_quoteOpen)
        return QStringLiteral("引号没有闭合：从本行起到文件末尾的内容都被读进了一个单元格。");
    if (m_tooLong)
        return tooLongProblem();
    if (m_tooWide)
        return QStringLiteral("本行超过 %1 个单元格，无法完整读取。").arg(kMaxColumns);
    if (m_titleColumns < 0) {
        m_titleColumns = m_cells.size();
        return {};
    }
    if (m_cells.size() > m_titleColumns) {
        // Empty cells past the last title are harmless; anything in them
        // means the row's cells have slipped out of their columns.
        if (std::all_of(m_cells.cbegin() + m_titleColumns, m_cells.cend(), [](const QString &c) { return c.isEmpty(); })) {
            m_cells.resize(m_titleColumns);
            return {};
        }
        return QStringLiteral("本行有 %1 个单元格，比标题行多 %2 个，内容可能错了列"
                              "（常见原因：含逗号的内容没有加引号）。")
            .arg(m_cells.size())
            .arg(m_cells.size() - m_titleColumns);
    }
    if (m_cells.size() < m_titleColumns)
        return QStringLiteral("本行只有 %1 个单元格，比标题行少 %2 个。")
            .arg(m_cells.size())
            .arg(m_titleColumns - m_cells.size());
    return {};
}

// Parses one record into m_cells; false only when the input ends before a record has begun.
// `state` and m_field outlast fill(), so a field may go on over several blocks.
bool CsvReader::readRecord()
{
    m_cells.clear();
    m_field.clear();
    m_rowCharacters = 0;
    m_tooLong = m_tooWide = m_quoteOpen = false;
    State state = State::FieldStart;
    bool begun = false;
    for (;;) {
        if (m_pos >= m_text.size()) {
            if (fill())
                continue;
            if (!begun)
                return false;
            // A last line without a line break still ends its field here: "a," gives two cells,
            // the second one empty.
            m_quoteOpen = state == State::Quoted;
            endField();
            return true;
        }
        const QChar *text = m_text.constData();
        const qsizetype size = m_text.size();
        // The LF of a CRLF is dropped on the next pass, not along with the CR, since it may lie in
        // a block not read yet. This has to come before `begun` is set, or a CRLF at the end of
        // the file would count as one more record.
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (text[m_pos] == u'\n') {
                ++m_pos;
                continue;
            }
        }
        if (!begun) {
            begun = true;
            ++m_number;
        }
        switch (state) {
        case State::FieldStart:
            if (text[m_pos] == u'"') {
                ++m_pos;
                state = State::Quoted;
                break;
            }
            state = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted: {
            qsizetype end = m_pos;
            while (end < size && text[end] != m_separator && text[end] != u'\r' && text[end] != u'\n')
                ++end;
            append(m_pos, end);
            m_pos = end;
            if (end == size)
                break; // the field goes on in the next block
            const QChar c = text[m_pos++];
            endField();
            if (c == m_separator) {
                state = State::FieldStart;
                break;
            }
            m_skipLineFeed = c == u'\r';
            return true;
        }
        case State::Quoted: {
            qsizetype end = m_text.indexOf(u'"', m_pos);
            if (end < 0)
                end = size;
            append(m_pos, end);
            m_pos = end;
            if (end < size) {
                ++m_pos;
                state = State::QuoteSeen;
            }
            break;
        }
        // The character after a quote may be in the next block, hence a state of its own. When it
        // is no quote it is not consumed here but left to Unquoted.
        case State::QuoteSeen:
            if (text[m_pos] == u'"') {
                append(m_pos, m_pos + 1); // a doubled quote stands for one
                ++m_pos;
                state = State::Quoted;
            } else {
                // The quote closed the field: a separator or a line end
                // follows, or stray text that is kept as it stands.
                state = State::Unquoted;
            }
            break;
        }
    }
}

void CsvReader::append(qsizetype from, qsizetype to)
{
    const qsizetype count = to - from;
    if (count <= 0)
        return;
    // The limit is on the characters of all the record's cells together, and a piece that would
    // pass it is dropped whole. Parsing goes on regardless, so the next record still starts in the
    // right place.
    if (m_rowCharacters + count > kMaxRowCharacters) {
        m_tooLong = true;
        return;
    }
    m_rowCharacters += count;
    m_field.append(QStringView(m_text).mid(from, count));
}

void CsvReader::endField()
{
    if (m_cells.size() >= kMaxColumns) {
        m_tooWide = true;
        m_field.clear();
        return;
    }
    m_cells.append(CsvText::withoutFormulaGuard(std::move(m_field)));
    m_field = QString();
}

bool CsvReader::fill()
{
    if (m_cancel && m_cancel->load(std::memory_order_relaxed))
        throw StoppedOnRequest();
    m_text.clear();
    m_pos = 0;
    if (m_finished)
        return false;
    QByteArray block;
    if (!m_sampled.isEmpty()) {
        // The rest of the sample the encoding was judged by, a block at a
        // time like the file itself, so that cancelling is looked at as often.
        block = m_sampled.first(qMin<qsizetype>(kBlockBytes, m_sampled.size()));
        m_sampled.remove(0, block.size());
        m_text = m_decoder->decode(block);
        return true;
    }
    block.resize(kBlockBytes);
    const qint64 got = m_device->read(block.data(), block.size());
    if (got < 0)
        throw DatabaseError(DatabaseError::Kind::Import, m_fileName, 0, 0, QStringLiteral("读取文件时出错。"));
    if (got == 0) {
        m_finished = true;
        if (m_decoder)
            m_text = m_decoder->finish();
        return !m_text.isEmpty();
    }
    block.resize(got);
    m_consumed += got;
    if (!m_started) {
        m_started = true;
        startFile(block);
    }
    if (!m_judged)
        judgeEncoding(block);
    // Until a non-ASCII byte has been seen there is nothing to decide.
    m_text = m_decoder ? m_decoder->decode(block) : QString::fromLatin1(block);
    return true;
}

void CsvReader::startFile(QByteArray &block)
{
    if (block.startsWith("\xFF\xFE") || block.startsWith("\xFE\xFF"))
        throw DatabaseError(DatabaseError::Kind::Import, m_fileName, 0, 0,
                            QStringLiteral("这是 UTF-16 编码的文本文件，请在表格程序中另存为"
                                           "“CSV UTF-8（逗号分隔）”或 Excel 工作簿后再导入。"));
    if (block.startsWith(CsvText::kByteOrderMark)) {
        block.remove(0, 3);
        if (m_encoding == TextEncoding::Auto)
            m_encoding = TextEncoding::Utf8;
    }
    m_separator = separatorOf(block);
    if (m_encoding != TextEncoding::Auto)
        m_decoder = std::make_unique<TextDecoder>(m_encoding, m_backend);
}

void CsvReader::judgeEncoding(QByteArray &block)
{
    const qsizetype first = std::find_if(block.cbegin(), block.cend(), [](char c) { return uchar(c) >= 0x80; }) - block.cbegin();
    if (first == block.size())
        return;
    // A sample large enough that a stray byte does not decide, even when
    // the first non-ASCII byte is near the block's end.
    constexpr qsizetype kSample = EncodingGuess::kSampleBytes;
    while (block.size() - first < kSample) {
        QByteArray more(kSample - (block.size() - first), Qt::Uninitialized);
        const qint64 got = m_device->read(more.data(), more.size());
        if (got < 0)
            throw DatabaseError(DatabaseError::Kind::Import, m_fileName, 0, 0, QStringLiteral("读取文件时出错。"));
        if (got == 0)
            break;
        block.append(more.constData(), got);
        m_consumed += got;
    }
    const bool moreFollows = !m_device->atEnd() || block.size() - first > kSample;
    m_guess = EncodingGuess::of(QByteArrayView(block).sliced(first, qMin(kSample, block.size() - first)), moreFollows);
    m_judged = true;
    // An encoding the file's mark or the user named stands.
    if (!m_decoder) {
        m_encoding = m_guess.encoding;
        m_decoder = std::make_unique<TextDecoder>(m_encoding, m_backend);
    }
    m_sampled = block.sliced(qMin<qsizetype>(block.size(), kBlockBytes));
    block.truncate(kBlockBytes);
}

EncodingGuess EncodingGuess::ofFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.peek(4) == "PK\x03\x04")
        return {}; // a workbook has no encoding
    CsvReader reader(&file, path);
    try {
        while (!reader.m_judged && reader.fill()) {
        }
    } catch (const DatabaseError &) {
        if (!reader.m_judged)
            return {}; // UTF-16, which the reader refuses, or a read error
    }
    EncodingGuess guess = reader.m_guess;
    guess.encoding = reader.m_encoding;
    return guess;
}
