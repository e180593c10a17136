/*
 * Turns the text of a PostgreSQL address into options for libpq. parse() lets libpq split the
 * text, keeps the non-empty options in m_given and then checks ports and sslmode itself; the other
 * methods work from that list, mostly through option(). connectOptions() orders its list so that a
 * later entry overrides an earlier one with the same keyword, and shown() gives a form for
 * display, without the password option.
 */
#include "core/server/serveraddress.h"

#include <QDebug>

#include <libpq-fe.h>

#include <cstring>

namespace {

constexpr int kConnectTimeoutSeconds = 10;

// Before what the address says: it may say otherwise.
const QList<QPair<QByteArray, QByteArray>> &defaults()
{
    // With these numbers a silent connection is probed after 20 seconds and given up after 4 lost
    // probes 5 seconds apart, about 40 seconds in all.
    static const QList<QPair<QByteArray, QByteArray>> options = {
        {"sslmode", "prefer"},
        {"connect_timeout", QByteArray::number(kConnectTimeoutSeconds)},
        // A server that vanished without closing the connection (a cable, a
        // crash of its machine) is noticed within a minute, not hours.
        {"keepalives", "1"},
        {"keepalives_idle", "20"},
        {"keepalives_interval", "5"},
        {"keepalives_count", "4"},
        {"fallback_application_name", "tenkaro"},
    };
    return options;
}

// A first sieve before libpq parses the text: the equals sign lets the keyword form through, such
// as host=db port=5432.
bool looksLikeAddress(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"))
           || text.contains(QLatin1Char('='));
}

} // namespace

std::optional<ServerAddress> ServerAddress::parse(const QString &text, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = QStringLiteral("服务器的地址无效：%1。地址应写作 postgresql://用户名@主机:端口/数据库。").arg(reason);
        return std::nullopt;
    };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return refuse(QStringLiteral("地址是空的"));
    if (!looksLikeAddress(trimmed))
        return refuse(QStringLiteral("不是以 postgresql:// 开头的网址"));
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(trimmed.toUtf8().constData(), &error);
    if (!options) {
        // libpq's words may repeat part of the text, a password too: not logged.
        PQfreemem(error);
        return refuse(QStringLiteral("有写错的部分"));
    }
    ServerAddress address;
    // The array ends at a null keyword. Unset and empty values are left out, so an empty result
    // from option() means not given. The QByteArrays are copies and outlive the wiping and freeing
    // below.
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val && *o->val)
            address.m_given.append(qMakePair(QByteArray(o->keyword), QByteArray(o->val)));
    // libpq's copy of a password is overwritten before it is freed.
    for (PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val && std::strcmp(o->keyword, "password") == 0)
            std::memset(o->val, 0, std::strlen(o->val));
    PQconninfoFree(options);
    // libpq would only find these out when connecting.
    for (const QString &port : address.option("port").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // libpq takes a list of ports for several hosts: with 5432,70000 the first entry passes
        // and the second is refused. Empty entries are skipped.
        bool ok = false;
        const int number = port.toInt(&ok);
        if (!ok || number < 1 || number > 65535)
            return refuse(QStringLiteral("端口“%1”不是 1 到 65535 之间的数").arg(port));
    }
    static const QStringList sslModes = {QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                                         QStringLiteral("require"), QStringLiteral("verify-ca"),
                                         QStringLiteral("verify-full")};
    // An address without sslmode passes, since sslMode() then answers prefer.
    if (!sslModes.contains(address.sslMode()))
        return refuse(QStringLiteral("sslmode 只能是 %1 之一").arg(sslModes.join(QStringLiteral("、"))));
    return address;
}

QString ServerAddress::option(const char *keyword) const
{
    for (const auto &[key, value] : m_given)
        if (key == keyword)
            return QString::fromUtf8(value);
    return {};
}

QString ServerAddress::sslMode() const
{
    const QString given = option("sslmode");
    return given.isEmpty() ? QStringLiteral("prefer") : given;
}

bool ServerAddress::requiresTls() const
{
    // The modes allow and prefer may end in an unencrypted connection, so they do not count.
    const QString mode = sslMode();
    return mode == QLatin1String("require") || mode == QLatin1String("verify-ca")
           || mode == QLatin1String("verify-full");
}

int ServerAddress::connectTimeoutSeconds() const
{
    bool ok = false;
    const int given = option("connect_timeout").toInt(&ok);
    // libpq takes anything below 2 seconds as 2; 0 as no limit, which the
    // program does not offer: a window waits for no server forever.
    if (!ok || given <= 0)
        return kConnectTimeoutSeconds;
    // A given 1 becomes 2 and 30 stays 30; 0, -5 or a missing value has already returned 10.
    return std::max(given, 2);
}

QString ServerAddress::shown() const
{
    // User u, host db, port 5432 and database fish give u@db:5432/fish; a missing user, port or
    // database takes its separator with it.
    QString host = option("host");
    if (host.isEmpty())
        host = option("hostaddr");
    if (host.isEmpty())
        host = QStringLiteral("本机");
    QString shown = host;
    const QString user = option("user");
    if (!user.isEmpty())
        shown.prepend(user + QLatin1Char('@'));
    const QString port = option("port");
    if (!port.isEmpty())
        shown += QLatin1Char(':') + port;
    const QString database = option("dbname");
    if (!database.isEmpty())
        shown += QLatin1Char('/') + database;
    return shown;
}

QList<QPair<QByteArray, QByteArray>> ServerAddress::connectOptions() const
{
    // libpq uses the last entry of a repeated keyword. For connect_timeout=0 the list holds 10, 0
    // and 10 again, so the adjusted value counts, and UTF8 replaces an encoding from the address.
    // The list includes the password if one was given.
    QList<QPair<QByteArray, QByteArray>> options = defaults();
    options += m_given;
    options.append(qMakePair(QByteArray("connect_timeout"), QByteArray::number(connectTimeoutSeconds())));
    options.append(qMakePair(QByteArray("client_encoding"), QByteArray("UTF8")));
    return options;
}
