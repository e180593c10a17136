#pragma once

#include "core/import/encodingguess.h"
#include "core/import/sheetreader.h"
#include "core/import/textdecoder.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

// A CSV file read a row at a time (RFC 4180: fields quoted with ", a quote
// inside doubled, a quoted field may hold separators and line breaks).
//
// - Encoding: a UTF-8 byte-order mark means UTF-8. Otherwise, unless the
//   options say which, a large sample from the first non-ASCII byte on
//   decides (EncodingGuess). Invalid bytes become U+FFFD. UTF-16 files are refused with a message saying how to re-save.
// - Separator: a comma, or a tab or a semicolon when the title line (outside
//   quotes) has no comma but one of those.
// - Lines end in CRLF, LF or CR; inside quotes each of them is kept as it is.
// - Lenient where spreadsheet programs are: a quote inside an unquoted field
//   and text after a closing quote are taken as they stand.
// - The "'" that CsvText put before a field starting with = + - @ or ' is
//   taken off again, so that an exported file reads back exactly.
// - Row faults are the row's problem, and reading goes on: a row with more
//   or fewer cells than the title row (extra cells that are all empty are
//   simply dropped), a quote left open at the end of the file, a row past
//   kMaxColumns cells or kMaxRowCharacters characters (the rest of it is not
//   kept, so memory stays bounded).
class CsvReader : public SheetReader {
public:
    // Reads from `device`, open for reading and left to the caller;
    // `fileName` is how messages name the file.
    CsvReader(QIODevice *device, const QString &fileName, const SheetReadOptions &options = {},
              TextDecoder::Backend backend = TextDecoder::Backend::Best);

    bool next(SheetRow &row) override;
    double progress() const override;
    TextEncoding encoding() const override { return m_encoding; }
    QString encodingDoubt() const override { return m_guess.doubt(m_encoding); }
    void setTitleWidth(qsizetype cells) override { m_titleColumns = cells; }

private:
    friend EncodingGuess EncodingGuess::ofFile(const QString &path);

    enum class State { FieldStart, Unquoted, Quoted, QuoteSeen };

    bool readRecord();
    bool fill();
    void startFile(QByteArray &block);
    void judgeEncoding(QByteArray &block);
    void append(qsizetype from, qsizetype to);
    void endField();
    QString recordProblem();

    QIODevice *m_device;
    QString m_fileName;
    const std::atomic_bool *m_cancel;
    TextDecoder::Backend m_backend;
    TextEncoding m_encoding;
    EncodingGuess m_guess; // judged from the first non-ASCII byte on, also when the encoding is given
    bool m_judged = false;
    std::unique_ptr<TextDecoder> m_decoder;
    QChar m_separator = u',';

    qint64 m_size = 0;
    qint64 m_consumed = 0;
    bool m_started = false;
    bool m_finished = false;
    QByteArray m_sampled; // read to judge the encoding, not yet decoded
    QString m_text; // the decoded block being parsed
    qsizetype m_pos = 0;
    bool m_skipLineFeed = false;

    qint64 m_number = 0;
    qsizetype m_titleColumns = -1;
    QStringList m_cells;
    QString m_field;
    qsizetype m_rowCharacters = 0;
    bool m_tooLong = false;
    bool m_tooWide = false;
    bool m_quoteOpen = false;
};
