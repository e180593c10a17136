#pragma once

#include <QString>
#include <QXmlStreamReader>

#include <atomic>
#include <memory>

class ZipArchive;

// One XML part of an .xlsx workbook, read straight from its ZIP entry: the
// entry is inflated a block at a time and fed to the XML reader, so a part of
// any size streams in bounded memory and nothing is written to disk.
//
// Limits keep a hostile file from exhausting memory or time: the part stops
// with a message after `maxBytes` of inflated XML (a ZIP bomb), and when a
// single XML token (one cell's text, one tag) would take more than
// kMaxTokenBytes, because the XML reader keeps a token whole in memory.
// A part that declares a document type is refused: its entities could
// expand a few bytes into gigabytes of text, and no workbook needs one. The
// text handed on is also held to the bytes read, so no other expansion
// gets past the byte limits.
// Every fault is thrown as DatabaseError (Kind::Import) saying what is wrong.
//
// Use readNext() rather than the XML reader's own readNext() (or the helpers
// that call it, like readElementText): only this one feeds the reader.
class XlsxPart {
public:
    static constexpr qint64 kMaxTokenBytes = 16 * 1024 * 1024;

    // Opens the entry `name` (ASCII letters in either case). Returns null
    // when the workbook has no such entry. The archive is read by one part
    // at a time: let this one go before opening the next.
    static std::unique_ptr<XlsxPart> open(ZipArchive &zip, const QString &name, qint64 maxBytes,
                                          const QString &fileName, const std::atomic_bool *cancel);
    ~XlsxPart();

    QXmlStreamReader::TokenType readNext();
    // Reads on to the end of the element whose start tag was just read.
    void skipElement();
    // The text inside the element whose start tag was just read, ending
    // after its end tag. Plain: every character inside, child elements'
    // included. Runs: the text of its <t> elements only, leaving out those
    // of phonetic guides (<rPh>), as a string item or an inline string
    // holds it. Past `maxCharacters` the rest is dropped and `cut` is set.
    enum class Text { Plain, Runs };
    QString readText(Text kind, qsizetype maxCharacters, bool &cut);

    QXmlStreamReader &xml() { return m_xml; }
    // The start tag's attribute of that local name (empty when absent).
    QString attribute(QStringView name) const;
    // From 0 to 1, how much of the entry has been read.
    double progress() const;
    [[noreturn]] void fail(const QString &what) const;

    // Text as workbooks store it in strings and cells, with its written forms
    // turned back: a character XML cannot hold (a carriage return, other
    // control characters) is written "_xHHHH_" with its code in hex, and a
    // "_x" that is really text is written "_x005F_x".
    static QString unescape(QString text);

private:
    XlsxPart(ZipArchive &zip, const QString &name, qint64 maxBytes, const QString &fileName,
             const std::atomic_bool *cancel);
    void feed();

    ZipArchive &m_zip;
    QString m_name;
    qint64 m_maxBytes;
    QString m_fileName;
    const std::atomic_bool *m_cancel;
    QXmlStreamReader m_xml;
    qint64 m_size = 0;
    qint64 m_read = 0;
    qint64 m_sinceToken = 0;
    qint64 m_characters = 0; // text handed on, entities expanded
    bool m_ended = false;
};
