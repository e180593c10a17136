#include "core/text/webaddresses.h"

#include "core/settings/deployment.h"

#include <QUrl>

#include <iterator>

namespace WebAddresses {

namespace {

// What marks the place in a map address template.
const QString kPlaceMarker = QStringLiteral("{place}");

const char16_t *const kBaitItems[] = {u"鲫鱼", u"鲤鱼", u"草鱼", u"鲢鳙", u"其它", u"精品展示"};
static_assert(std::size(kBaitItems) == std::size(Deployment::kBaitArticles));

// A channel's list item is also its title in the player.
struct Channel {
    const char16_t *item;
    const char *streamPath;
};
const Channel kChannels[] = {
    {u"四海钓鱼", "117s14fm"},
    {u"快乐垂钓", "111s26fm"},
};

// Whether mapAddress uses `addressTemplate`.
bool isUsableMapTemplate(const QString &addressTemplate)
{
    if (!addressTemplate.contains(kPlaceMarker))
        return false;
    // Filled with two different places: the service must be the same one,
    // so that a place can never choose the host it is sent to.
    QString first = addressTemplate;
    QString second = addressTemplate;
    const QUrl a(first.replace(kPlaceMarker, QStringLiteral("a")));
    const QUrl b(second.replace(kPlaceMarker, QStringLiteral("b.c")));
    const QString scheme = a.scheme().toLower();
    return a.isValid() && b.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !a.host().isEmpty() && a.authority() == b.authority();
}

} // namespace

QString playerAddress(const QString &channelTitle, const QString &streamPath)
{
    const QByteArray once = QUrl::toPercentEncoding(channelTitle);
    const QByteArray twice = QUrl::toPercentEncoding(QString::fromLatin1(once));
    return QStringLiteral("%1/live/NetTvPlayerP2P_new.html?mt=%2&p2p=2&p2purl=%3%4&h=undefined")
        .arg(QLatin1String(Deployment::kPlayerHost), QLatin1String(twice), QLatin1String(Deployment::kStreamHost),
             streamPath);
}

QString mapAddress(const QString &place, const QString &addressTemplate)
{
    // One path segment or query value, whatever the place holds: everything
    // but letters, digits and "-._~" is escaped, so the host, path and keys
    // around it never change.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(place));
    if (isUsableMapTemplate(addressTemplate)) {
        QString address = addressTemplate;
        return address.replace(kPlaceMarker, encoded);
    }
    return QLatin1String(Deployment::kMapPlacePrefix) + encoded + QLatin1String("/@30.5184102,")
        + QLatin1String("105.6167221,13z/data=!4m2!3m1!1s0x36ed89c48364536d:0x2a8b71897ede48ea");
}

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
    for (std::size_t i = 0; i < std::size(kBaitItems); ++i)
        if (itemText == QStringView(kBaitItems[i]))
            return QLatin1String(Deployment::kBaitArticles[i]);
    return {};
}

QString videoPlayer(const QString &itemText)
{
    for (const Channel &c : kChannels)
        if (itemText == QStringView(c.item))
            return playerAddress(itemText, QLatin1String(c.streamPath));
    return {};
}

} // namespace WebAddresses
