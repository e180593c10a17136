#include "core/text/webaddresses.h"

#include "core/settings/deployment.h"

#include <QUrl>

namespace WebAddresses {

QString playerAddress(const QString &channelTitle, const QString &streamPath)
{
    const QByteArray once = QUrl::toPercentEncoding(channelTitle);
    const QByteArray twice = QUrl::toPercentEncoding(QString::fromLatin1(once));
    return QLatin1String(Deployment::kPlayerHost) + QLatin1String("/live/NetTvPlayerP2P_new.html")
        + QLatin1String("?mt=") + QLatin1String(twice) + QLatin1String("&p2p=2")
        + QLatin1String("&p2purl=") + QLatin1String(Deployment::kStreamHost) + streamPath
        + QLatin1String("&h=undefined");
}

QString mapAddress(const QString &place)
{
    // One path segment, whatever the place holds: "/", "?", "#" and "%" in
    // it are escaped, so the map host and path around it never change.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(place));
    return QLatin1String(Deployment::kMapPlacePrefix) + segment + QLatin1String("/@30.5184102,")
        + QLatin1String("105.6167221,13z/data=!4m2!3m1!1s0x36ed89c48364536d:0x2a8b71897ede48ea");
}

namespace {
const char16_t *const kBaitItems[6] = {u"鲫鱼", u"鲤鱼", u"草鱼", u"鲢鳙", u"其它", u"精品展示"};

struct Channel {
    const char16_t *item;
    const char16_t *title;
    const char *streamPath;
};
const Channel kChannels[] = {
    {u"四海钓鱼", u"四海钓鱼", "117s14fm"},
    {u"快乐垂钓", u"快乐垂钓", "111s26fm"},
};
} // namespace

QStringList baitItems()
{
    QStringList items;
    for (const char16_t *item : kBaitItems)
        items.append(QString::fromUtf16(item));
    return items;
}

QStringList videoItems()
{
    QStringList items;
    for (const Channel &c : kChannels)
        items.append(QString::fromUtf16(c.item));
    return items;
}

QString baitArticle(const QString &itemText)
{
    for (int i = 0; i < 6; ++i)
        if (itemText == QStringView(kBaitItems[i]))
            return QLatin1String(Deployment::kBaitArticles[i]);
    return {};
}

QString videoPlayer(const QString &itemText)
{
    for (const Channel &c : kChannels)
        if (itemText == QStringView(c.item))
            return playerAddress(QString::fromUtf16(c.title), QLatin1String(c.streamPath));
    return {};
}

} // namespace WebAddresses
