#pragma once

#include <QString>
#include <QXmlStreamReader>

#include <atomic>
#include <functional>

// The XML of a stranger's file (a workbook's part, a GPX file) fed to Qt's
// stream reader a block at a time, so that a document of any size streams in
// bounded memory, with the guards such a file needs:
// - a document type declaration (DTD) is refused: its entities could expand
//   a few bytes into gigabytes of text, and none of these formats needs one;
// - the text handed on is held to the bytes read, so no other expansion
//   gets past the byte limits;
// - more than `maxBytes` of XML, or one token (a tag, a run of text) of more
//   than kMaxTokenBytes, stops the reading, since the XML reader keeps a
//   token whole in memory (counted in the blocks it is fed: give or take one).
// Every fault is thrown as DatabaseError (Kind::Import) naming the file, its
// sentence beginning with the document's subject ("文件", "工作簿中的 …").
//
// Use readNext() rather than the XML reader's own readNext() (or the helpers
// that call it, like readElementText): only this one feeds the reader.
class GuardedXmlStream {
public:
    static constexpr qint64 kMaxTokenBytes = 16 * 1024 * 1024;

    // Where the bytes come from, and how the messages speak of it.
    struct Source {
        // Up to `size` bytes into `into`: how many, 0 at the end, -1 when
        // they cannot be had.
        std::function<qint64(char *into, qint64 size)> read;
        // What the messages say after the subject when read() gives -1.
        QString readFailure;
        // Called once read() has given 0: a fault only the end shows (a
        // checksum), said after the subject; empty when all is well.
        std::function<QString()> ended;
        // The file as the user chose it, for the error.
        QString fileName;
        // What each sentence begins with: "文件", "工作簿中的 xl/styles.xml ".
        QString subject;
        // What the document is, in "…从不需要它": "GPX 文件", "工作簿".
        QString kind;
        // Said of the size limit: "解压后" for a packed part, else nothing.
        QString sizeQualifier;
        // When the bytes are no XML at all before the first element: a
        // sentence of its own ("这不是 GPX 文件（…）。"); empty: as anywhere else.
        QString notXml;
        qint64 maxBytes = 0;
        qint64 blockBytes = 256 * 1024;
        const std::atomic_bool *cancel = nullptr;
    };

    explicit GuardedXmlStream(Source source);

    QXmlStreamReader::TokenType readNext();
    // Reads on to the end of the element whose start tag was just read.
    void skipElement();
    QXmlStreamReader &xml() { return m_xml; }
    // The start tag's attribute of that local name; null when absent.
    QString attribute(QStringView name) const;
    qint64 bytesRead() const { return m_read; }
    // Throws the fault `what`, said after the subject.
    [[noreturn]] void fail(const QString &what) const;

private:
    void feed();

    Source m_source;
    QXmlStreamReader m_xml;
    qint64 m_read = 0;
    qint64 m_sinceToken = 0;
    qint64 m_characters = 0; // text handed on, entities expanded
    bool m_ended = false;
    bool m_begun = false; // an element has started
};
