#pragma once

#include "core/import/sheetrow.h"
#include "core/import/textencoding.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QIODevice;

// What a reader is told when it opens a file.
struct SheetReadOptions {
    // The encoding of a CSV file; Auto decides from the bytes. Workbooks
    // ignore it.
    TextEncoding encoding = TextEncoding::Auto;
    // Set from another thread to stop reading: the reader then throws
    // StoppedOnRequest at its next check (every block of the file).
    const std::atomic_bool *cancel = nullptr;
};

// A spreadsheet read one row at a time, from a CSV file or from the first
// worksheet of an .xlsx workbook. Memory is bounded by one row and the
// reader's own buffers, never by the file: rows are handed on as they are
// read. A reader belongs to the thread that uses it; run it off the window's
// thread, since a large file takes a while.
//
// Rows whose cells are all empty (no characters at all) are left out,
// unless the row has a problem; the numbers of the rows handed on show
// where they were.
//
// Faults that end the reading (a file that cannot be opened, a broken
// workbook, a part too large to read safely) are thrown as DatabaseError of
// Kind::Import, which names the file and says what is wrong; rows read
// before stay usable. Faults of one row are its SheetRow::problem.
class SheetReader {
public:
    // A row is held to this many cells (a worksheet's last column is XFD)
    // and characters: the rest of it is not kept, and the row says so.
    static constexpr qsizetype kMaxColumns = 16384;
    static constexpr qsizetype kMaxRowCharacters = 16 * 1024 * 1024;

    virtual ~SheetReader();

    // Opens `path`, a CSV file, an .xlsx workbook or a GPX file, told apart
    // by its first bytes (a workbook renamed to .csv is still read as one).
    static std::unique_ptr<SheetReader> open(const QString &path, const SheetReadOptions &options = {});

    // The next row that holds anything; false after the last one.
    virtual bool next(SheetRow &row) = 0;
    // How far through the file the reader is, from 0 to 1.
    virtual double progress() const = 0;
    // The encoding a CSV file is being read in (Auto for a workbook, and for
    // a CSV file while everything read so far has been ASCII).
    virtual TextEncoding encoding() const { return TextEncoding::Auto; }
    // When that reading leaves bytes of the sample the encoding was judged
    // by invalid: a sentence saying so (EncodingGuess::doubt); else empty.
    virtual QString encodingDoubt() const { return {}; }
    // The rows read from now on are held against a row of titles of
    // `cells` cells (a CSV file's rows are, by default, against its first
    // row): for a file whose titles come below a caption.
    virtual void setTitleWidth(qsizetype cells) { Q_UNUSED(cells); }
    // A GPS file's waypoints rather than a table's rows.
    virtual bool holdsWaypoints() const { return false; }
    // What the reading left out that the user should know of; empty when nothing.
    virtual QString leftOut() const { return {}; }

protected:
    static QString tooLongProblem()
    {
        return QStringLiteral("本行超过 %1 个字符，无法完整读取。").arg(kMaxRowCharacters);
    }

private:
    // The file open() opened, closed after the reader (a base class goes last).
    std::unique_ptr<QIODevice> m_file;
};

// Reads every row of `path` in turn, for a worker thread: `onRow` gets each
// row and returns false to stop early; `onProgress`, when given, is called
// with the fraction read every so often. Returns the number of rows handed
// on. Throws as SheetReader does (and StoppedOnRequest when
// options.cancel is set).
qint64 readSheet(const QString &path, const SheetReadOptions &options,
                 const std::function<bool(const SheetRow &)> &onRow,
                 const std::function<void(double)> &onProgress = {});
