#pragma once

#include "core/import/guardedxmlstream.h"

#include <QString>

#include <atomic>
#include <memory>

class ZipArchive;

// One XML part of an .xlsx workbook, read straight from its ZIP entry: the
// entry is inflated a block at a time and fed to the XML reader, so a part of
// any size streams in bounded memory and nothing is written to disk.
//
// The stream is guarded as GuardedXmlStream says, `maxBytes` of inflated XML
// being the bound on a ZIP bomb; a corrupt entry, and a checksum that does
// not match at its end, stop it too. Every fault is thrown as DatabaseError
// (Kind::Import) saying what is wrong.
//
// Use readNext() rather than the XML reader's own readNext() (or the helpers
// that call it, like readElementText): only this one feeds the reader.
class XlsxPart {
public:
    // Opens the entry `name` (ASCII letters in either case). Returns null
    // when the workbook has no such entry. The archive is read by one part
    // at a time: let this one go before opening the next.
    static std::unique_ptr<XlsxPart> open(ZipArchive &zip, const QString &name, qint64 maxBytes,
                                          const QString &fileName, const std::atomic_bool *cancel);
    ~XlsxPart();

    QXmlStreamReader::TokenType readNext() { return m_stream.readNext(); }
    // Reads on to the end of the element whose start tag was just read.
    void skipElement() { m_stream.skipElement(); }
    // The text inside the element whose start tag was just read, ending
    // after its end tag. Plain: every character inside, child elements'
    // included. Runs: the text of its <t> elements only, leaving out those
    // of phonetic guides (<rPh>), as a string item or an inline string
    // holds it. Past `maxCharacters` the rest is dropped and `cut` is set.
    enum class Text { Plain, Runs };
    QString readText(Text kind, qsizetype maxCharacters, bool &cut);

    QXmlStreamReader &xml() { return m_stream.xml(); }
    // The start tag's attribute of that local name (empty when absent).
    QString attribute(QStringView name) const { return m_stream.attribute(name); }
    // From 0 to 1, how much of the entry has been read.
    double progress() const;
    // Throws the fault `what`, said of this part ("工作簿中的 NAME " first).
    [[noreturn]] void fail(const QString &what) const { m_stream.fail(what); }

    // Text as workbooks store it in strings and cells, with its written forms
    // turned back: a character XML cannot hold (a carriage return, other
    // control characters) is written "_xHHHH_" with its code in hex, and a
    // "_x" that is really text is written "_x005F_x".
    static QString unescape(QString text);

private:
    XlsxPart(ZipArchive &zip, const QString &name, qint64 maxBytes, const QString &fileName,
             const std::atomic_bool *cancel);

    ZipArchive &m_zip;
    qint64 m_size = 0;
    GuardedXmlStream m_stream;
};
