#pragma once

#include "core/import/textencoding.h"

#include <QByteArrayView>
#include <QString>

// Which encoding a CSV file is in, judged by how many of its bytes each
// reading leaves invalid, over a large sample: the bytes from the first
// non-ASCII one on, up to kSampleBytes (the whole file when it is smaller).
// One stray byte does not decide: a file is UTF-8 when at least nine in ten
// of its non-ASCII sequences are valid UTF-8 (text in GB18030 is far below
// that), else GB18030. When the chosen reading still leaves bytes invalid,
// the choice is uncertain and the user is told so (doubt()).
struct EncodingGuess {
    static constexpr qsizetype kSampleBytes = 1024 * 1024;

    // Auto when there is nothing to decide (ASCII alone, a workbook, a file
    // that cannot be read).
    TextEncoding encoding = TextEncoding::Auto;
    // Bytes of the sample that are not valid in each encoding.
    qint64 utf8Invalid = 0;
    qint64 gb18030Invalid = 0;

    // `sample` starts at the first non-ASCII byte; `moreFollows`: the file
    // goes on past it, so a character the sample's end cuts is no fault.
    static EncodingGuess of(QByteArrayView sample, bool moreFollows);
    // Reads `path` as CsvReader does (a UTF-8 byte-order mark means UTF-8),
    // as far as the judgement needs; Auto for ASCII alone, a workbook, a file
    // that cannot be read. (In csvreader.cpp, beside the reading.)
    static EncodingGuess ofFile(const QString &path);

    // When reading in `used` leaves bytes invalid: a sentence saying so;
    // empty when the reading is clean.
    QString doubt(TextEncoding used) const;
};
