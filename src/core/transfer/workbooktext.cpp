#include "core/transfer/workbooktext.h"

namespace WorkbookText {

namespace {

// Nothing in it needs writing differently, and it fits: no NUL, no "_x", no
// U+FFFE or U+FFFF (EF BF BE, EF BF BF), valid UTF-8, and no more bytes than
// a cell holds characters (a character takes at least one byte). Asked of
// every cell, so each test is a quick scan.
bool fitsAsItIs(QByteArrayView value)
{
    return value.size() <= kMaxCellCharacters && !value.contains('\0') && !value.contains("_x")
           && !value.contains("\xEF\xBF\xBE") && !value.contains("\xEF\xBF\xBF") && value.isValidUtf8();
}

QString escapedCharacter(char16_t code)
{
    return QStringLiteral("_x%1_").arg(QString::number(code, 16).toUpper().rightJustified(4, u'0'));
}

void tidyEnds(QString &name)
{
    const auto loose = [](QChar c) { return c == u'\'' || c.isSpace(); };
    while (!name.isEmpty() && loose(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && loose(name.back()))
        name.chop(1);
}

} // namespace

bool looksEscaped(QStringView text, qsizetype at)
{
    if (at + 7 > text.size() || text[at] != u'_' || text[at + 1] != u'x' || text[at + 6] != u'_')
        return false;
    for (qsizetype i = at + 2; i < at + 6; ++i)
        if (!QStringView(u"0123456789abcdefABCDEF").contains(text[i]))
            return false;
    return true;
}

Cell cell(QByteArrayView value)
{
    if (fitsAsItIs(value))
        return {value.toByteArray(), false};
    const QString text = QString::fromUtf8(value);
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), kMaxCellCharacters) + 16);
    // Both what the value's characters take (a reader's measure) and what the
    // written text takes (the library's) stay within a cell.
    qsizetype valueUnits = 0, writtenCharacters = 0;
    bool cut = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        QString piece;
        if (c == u'\0' || c == QChar(0xFFFE) || c == QChar(0xFFFF))
            piece = escapedCharacter(c.unicode());
        else if (looksEscaped(text, i))
            piece = escapedCharacter(u'_');
        const qsizetype units = pair ? 2 : 1;
        const qsizetype written = piece.isEmpty() ? 1 : piece.size();
        if (valueUnits + units > kMaxCellCharacters || writtenCharacters + written > kMaxCellCharacters) {
            cut = true;
            break;
        }
        valueUnits += units;
        writtenCharacters += written;
        if (piece.isEmpty())
            out.append(QStringView(text).mid(i, units));
        else
            out.append(piece);
        if (pair)
            ++i;
    }
    return {out.toUtf8(), cut};
}

bool wasCutFrom(QStringView cell, QStringView whole)
{
    const qsizetype size = cell.size();
    const bool fills = size == kMaxCellCharacters
                       || (size == kMaxCellCharacters - 1 && whole.size() > size && whole[size].isHighSurrogate());
    return fills && whole.size() > size && whole.startsWith(cell);
}

QString sheetName(const QString &title)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString name;
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title[i];
        if (c.isHighSurrogate() && i + 1 < title.size() && title[i + 1].isLowSurrogate()) {
            name.append(c);
            name.append(title[++i]);
        } else if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !c.isSurrogate() && !c.isNonCharacter()
                   && !forbidden.contains(c)) {
            name.append(c);
        }
    }
    tidyEnds(name);
    if (name.size() > kMaxSheetNameCharacters) {
        name.truncate(kMaxSheetNameCharacters);
        if (name.back().isHighSurrogate())
            name.chop(1);
        tidyEnds(name);
    }
    if (name.isEmpty() || name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("钓场");
    return name;
}

} // namespace WorkbookText
