#include "core/server/serversql.h"

#include "core/database/databaseerror.h"
#include "core/server/servererror.h"

namespace ServerSql {

namespace {

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNamePart(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

// Characters that continue a word of SQL: a quote or `$` after one of them
// starts nothing (`E'...'` aside, which the caller looks for).
bool continuesWord(char c)
{
    return isNamePart(c) || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// Where the quoted text that opens at `at` with `quote` ends (just past it);
// `backslashes`: a backslash takes the next character with it (E'...').
qsizetype pastQuoted(const QByteArray &sql, qsizetype at, char quote, bool backslashes)
{
    qsizetype i = at + 1;
    while (i < sql.size()) {
        const char c = sql.at(i);
        if (backslashes && c == '\\') {
            i += 2;
            continue;
        }
        if (c == quote) {
            if (i + 1 < sql.size() && sql.at(i + 1) == quote) {
                i += 2; // a doubled quote stands for itself
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

qsizetype pastLineComment(const QByteArray &sql, qsizetype at)
{
    const qsizetype end = sql.indexOf('\n', at);
    return end < 0 ? sql.size() : end + 1;
}

// Block comments nest on the server.
qsizetype pastBlockComment(const QByteArray &sql, qsizetype at)
{
    int depth = 0;
    qsizetype i = at;
    while (i < sql.size()) {
        if (sql.at(i) == '/' && i + 1 < sql.size() && sql.at(i + 1) == '*') {
            ++depth;
            i += 2;
        } else if (sql.at(i) == '*' && i + 1 < sql.size() && sql.at(i + 1) == '/') {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return sql.size();
}

// The end of the dollar-quoted text opening at `at` ($tag$...$tag$), or -1
// when no such quote opens there (`$1`, a `$` inside a word).
qsizetype pastDollarQuoted(const QByteArray &sql, qsizetype at)
{
    qsizetype i = at + 1;
    if (i < sql.size() && isNameStart(sql.at(i)))
        while (i < sql.size() && isNamePart(sql.at(i)))
            ++i;
    if (i >= sql.size() || sql.at(i) != '$')
        return -1;
    const QByteArray tag = sql.mid(at, i - at + 1);
    const qsizetype close = sql.indexOf(tag, i + 1);
    return close < 0 ? sql.size() : close + tag.size();
}

} // namespace

Translated translate(const QString &sql)
{
    const QByteArray in = sql.toUtf8();
    Translated out;
    out.text.reserve(in.size() + 16);
    qsizetype i = 0;
    const auto copyTo = [&](qsizetype end) {
        out.text.append(in.constData() + i, end - i);
        i = end;
    };
    while (i < in.size()) {
        const char c = in.at(i);
        const char next = i + 1 < in.size() ? in.at(i + 1) : '\0';
        const bool afterWord = i > 0 && continuesWord(in.at(i - 1));
        if (c == '\'') {
            // E'...' (the E a word of its own) takes backslash escapes.
            const bool escapes = i > 0 && (in.at(i - 1) == 'E' || in.at(i - 1) == 'e')
                                 && !(i > 1 && continuesWord(in.at(i - 2)));
            copyTo(pastQuoted(in, i, '\'', escapes));
        } else if (c == '"') {
            copyTo(pastQuoted(in, i, '"', false));
        } else if (c == '-' && next == '-') {
            copyTo(pastLineComment(in, i));
        } else if (c == '/' && next == '*') {
            copyTo(pastBlockComment(in, i));
        } else if (c == '$' && !afterWord && pastDollarQuoted(in, i) > 0) {
            copyTo(pastDollarQuoted(in, i));
        } else if (c == ':' && next == ':') {
            copyTo(i + 2);
        } else if (c == ':' && isNameStart(next)) {
            qsizetype end = i + 1;
            while (end < in.size() && isNamePart(in.at(end)))
                ++end;
            const QString name = QString::fromLatin1(in.mid(i + 1, end - i - 1)).toLower();
            qsizetype number = out.names.indexOf(name);
            if (number < 0) {
                out.names.append(name);
                number = out.names.size() - 1;
            }
            out.text += '$' + QByteArray::number(number + 1);
            i = end;
        } else {
            copyTo(i + 1);
        }
    }
    return out;
}

Values bind(const QStringList &names, const SqlParams &params, const QString &address)
{
    Values values;
    values.texts.resize(std::size_t(names.size()));
    values.pointers.assign(std::size_t(names.size()), nullptr);
    for (const auto &[name, value] : params) {
        const qsizetype index = names.indexOf(name.toLower());
        if (index < 0)
            throw DatabaseError(QStringLiteral("程序内部错误：语句中没有参数“%1”。").arg(name));
        if (value.contains(QChar(0)))
            throw ServerError(ServerProblem::UnstorableText, {}, address, ServerError::When::Working,
                              QStringLiteral("parameter :%1 holds U+0000").arg(name));
        QByteArray &text = values.texts[std::size_t(index)];
        text = value.toUtf8();
        // Null-terminated: libpq takes a text value up to its first zero byte.
        values.pointers[std::size_t(index)] = text.constData();
    }
    return values;
}

} // namespace ServerSql
