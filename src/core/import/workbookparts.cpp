/*
 * Finds the worksheet, shared strings and styles of an .xlsx package by following its
 * relationships. The package's own relationships name the workbook part, the workbook's
 * relationships map ids to targets, and the workbook's list of sheets then decides which worksheet
 * is taken. Each step reads one part from the same archive and lets it go before the next is
 * opened. A missing relationships part counts as an empty one, while a missing workbook or a
 * workbook without a worksheet throws.
 */
#include "core/import/workbookparts.h"

#include "core/database/databaseerror.h"
#include "core/import/xlsxpart.h"

#include <QDir>
#include <QHash>
#include <QUrl>

namespace {

// The package's own parts are small; anything larger is not a workbook.
constexpr qint64 kMaxSmallPartBytes = 64 * 1024 * 1024;

struct Relationship {
    QString type;
    QString target;
};

// The relationships part of `part` ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
QString relationshipsOf(const QString &part)
{
    // An empty `part` has no slash, so slash + 1 is 0 and the result is "_rels/.rels", the
    // relationships of the package itself.
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A target as a path inside the package: relative to the folder of `part`,
// or from the package's root when it starts with "/".
QString resolve(const QString &part, const QString &target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    // From "xl/workbook.xml", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while
    // "/xl/styles.xml" keeps its own path and loses only the slash below.
    const QString path = decoded.startsWith(u'/') ? decoded : part.left(part.lastIndexOf(u'/') + 1) + decoded;
    QString clean = QDir::cleanPath(path);
    while (clean.startsWith(u'/'))
        clean.remove(0, 1);
    return clean;
}

// Relationship id -> type and resolved target; empty when the part is absent.
QHash<QString, Relationship> readRelationships(ZipArchive &zip, const QString &part, const QString &fileName,
                                               const std::atomic_bool *cancel)
{
    QHash<QString, Relationship> relationships;
    const std::unique_ptr<XlsxPart> rels =
        XlsxPart::open(zip, relationshipsOf(part), kMaxSmallPartBytes, fileName, cancel);
    if (!rels)
        return relationships;
    for (;;) {
        const QXmlStreamReader::TokenType token = rels->readNext();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement || rels->xml().name() != u"Relationship")
            continue;
        // An external target lies outside the package, so it must not be resolved to an entry
        // name.
        if (rels->attribute(u"TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
            continue;
        relationships.insert(rels->attribute(u"Id"),
                             {rels->attribute(u"Type"), resolve(part, rels->attribute(u"Target"))});
    }
    return relationships;
}

bool isType(const Relationship &r, QLatin1String kind)
{
    // The type is a URI of which only the last segment counts, so different prefixes match. A
    // default Relationship, with its empty type, matches no kind.
    return r.type.endsWith(u'/' + QString(kind));
}

} // namespace

WorkbookParts WorkbookParts::locate(ZipArchive &zip, const QString &fileName, const std::atomic_bool *cancel)
{
    // Kept when the package's relationships are absent or name no officeDocument.
    QString workbook = QStringLiteral("xl/workbook.xml");
    for (const Relationship &r : readRelationships(zip, QString(), fileName, cancel))
        if (isType(r, QLatin1String("officeDocument")))
            workbook = r.target;

    const QHash<QString, Relationship> relationships = readRelationships(zip, workbook, fileName, cancel);
    WorkbookParts parts;
    for (const Relationship &r : relationships) {
        if (isType(r, QLatin1String("sharedStrings")))
            parts.sharedStrings = r.target;
        else if (isType(r, QLatin1String("styles")))
            parts.styles = r.target;
    }

    const std::unique_ptr<XlsxPart> book = XlsxPart::open(zip, workbook, kMaxSmallPartBytes, fileName, cancel);
    if (!book)
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0,
                            QStringLiteral("文件不是 Excel 工作簿（缺少 %1）。").arg(workbook));
    QString firstHidden;
    for (;;) {
        const QXmlStreamReader::TokenType token = book->readNext();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = book->xml().name();
        if (name == u"workbookPr") {
            // The format puts workbookPr before the sheets, so the date system is known by the
            // time the loop stops at a visible sheet.
            const QString value = book->attribute(u"date1904");
            parts.system1904 = value == u"1" || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (name == u"sheet") {
            // An id with no relationship gives a default Relationship, which the type test below
            // turns away.
            const Relationship r = relationships.value(book->attribute(u"id"));
            if (!isType(r, QLatin1String("worksheet")))
                continue; // a chart sheet or a dangling entry
            const QString state = book->attribute(u"state");
            // A sheet without a state is visible; any other value counts as hidden.
            if (state.isEmpty() || state == u"visible") {
                parts.sheet = r.target;
                break;
            }
            if (firstHidden.isEmpty())
                firstHidden = r.target;
        }
    }
    // Reached with no sheet only when the whole list was read without meeting a visible worksheet.
    if (parts.sheet.isEmpty())
        parts.sheet = firstHidden;
    if (parts.sheet.isEmpty())
        throw DatabaseError(DatabaseError::Kind::Import, fileName, 0, 0, QStringLiteral("工作簿中没有工作表。"));
    return parts;
}
