/*
 * Streams one ZIP entry of a workbook through a guarded XML reader and gathers text from it. The
 * stream pulls inflated bytes through callbacks into the archive and closes the entry when the
 * data ends. A part keeps a reference to the archive, which must therefore outlive it.
 */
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
    // The constructor reads the size of the entry that is open now, so openEntry has to succeed
    // first. `exists` separates an entry that cannot be read, which throws, from one that is
    // absent, which gives null.
    if (zip.openEntry(name, &exists))
        return std::unique_ptr<XlsxPart>(new XlsxPart(zip, name, maxBytes, fileName, cancel));
    if (exists)
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0,
                            QStringLiteral("工作簿中的 %1 无法读取（ZIP 数据损坏或已加密）。").arg(name));
    return nullptr;
}

XlsxPart::XlsxPart(ZipArchive &zip, const QString &name, qint64 maxBytes, const QString &fileName,
                   const std::atomic_bool *cancel)
    : m_zip(zip), m_size(zip.entrySize()),
      m_stream({.read = [&zip](char *into, qint64 size) { return zip.read(into, size); },
                .readFailure = QStringLiteral("无法解压（ZIP 数据损坏）。"),
                // Closing checks the entry's checksum.
                .ended = [&zip] { return zip.closeEntry() ? QString() : QStringLiteral("已损坏（校验和不符）。"); },
                .fileName = fileName,
                .subject = QStringLiteral("工作簿中的 %1 ").arg(name),
                .kind = QStringLiteral("工作簿"),
                .sizeQualifier = QStringLiteral("解压后"),
                .notXml = {},
                .maxBytes = maxBytes,
                .blockBytes = kBlockBytes,
                .cancel = cancel})
{
}

XlsxPart::~XlsxPart()
{
    // A part may be dropped before its end, as when the search for a sheet stops early; closing
    // here frees the archive for the next part. The checksum result is ignored at this point.
    m_zip.closeEntry();
}

double XlsxPart::progress() const
{
    return m_size > 0 ? qMin(1.0, double(m_stream.bytesRead()) / double(m_size)) : 0.0;
}

QString XlsxPart::readText(Text kind, qsizetype maxCharacters, bool &cut)
{
    QString text;
    // Plain starts at 0 and stays there, so all characters count. For Runs, <is><r><t> puts <t> at
    // depth 3, and text is taken until the end tag at depth 3 sets -1 again.
    int textDepth = kind == Text::Plain ? 0 : -1; // depth of the <t> being read, -1 outside
    for (int depth = 1; depth > 0;) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (kind == Text::Runs && xml().name() == u"rPh") {
                // This consumes the end tag too, so depth must not be raised for it.
                skipElement(); // a phonetic guide, not the text itself
                continue;
            }
            ++depth;
            if (kind == Text::Runs && textDepth < 0 && xml().name() == u"t")
                textDepth = depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == textDepth && kind == Text::Runs)
                textDepth = -1;
            --depth;
        } else if (token == QXmlStreamReader::Characters && textDepth >= 0) {
            const QStringView piece = xml().text();
            // A piece that does not fit is left out whole. `cut` is set but never cleared here, so
            // a caller can pass one flag to several calls.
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

QString XlsxPart::unescape(QString text)
{
    qsizetype at = text.indexOf(QLatin1String("_x"));
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (; at >= 0; at = text.indexOf(QLatin1String("_x"), at + 1)) {
        // An underscore that closes one escape cannot open another: "_x005F_x000D_" yields "_" for
        // its first seven characters, and the "_x" found at 6 lies before `from` = 7, so the
        // result is "_x000D_".
        if (at < from || !WorkbookText::looksEscaped(text, at))
            continue;
        const ushort code = QStringView(text).mid(at + 2, 4).toUShort(nullptr, 16);
        out.append(QStringView(text).mid(from, at - from));
        out.append(QChar(code));
        // "_xHHHH_" is seven characters long: in "a_x000D_b" the escape is at 1 and copying
        // resumes at 8, with "b".
        from = at + 7;
    }
    out.append(QStringView(text).mid(from));
    return out;
}
