// Any place from the settings file: the map address keeps its host and path
// prefix, and the place never becomes a query or a fragment; through another
// service's template it stays one query value.
#include "core/settings/deployment.h"
#include "core/text/webaddresses.h"

#include <QUrl>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString place = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QUrl prefix(QString::fromLatin1(Deployment::kMapPlacePrefix));
    const QUrl map(WebAddresses::mapAddress(place));
    if (!map.isValid() || map.host() != prefix.host() || map.hasQuery() || map.hasFragment()
        || !map.path(QUrl::FullyEncoded).startsWith(prefix.path()))
        std::abort();
    // Through a template of another service the place stays one query value.
    static const QUrl service(QStringLiteral("https://uri.amap.com/search?src=tenkaro"));
    const QUrl templated(WebAddresses::mapAddress(place, QStringLiteral("https://uri.amap.com/search?keyword={place}&src=tenkaro")));
    if (!templated.isValid() || templated.host() != service.host() || templated.path() != service.path()
        || templated.hasFragment() || templated.query(QUrl::FullyEncoded).count(u'&') != 1)
        std::abort();
    const QUrl player(WebAddresses::playerAddress(place, QStringLiteral("117s14fm")));
    if (!player.isValid() || player.host() != QUrl(QString::fromLatin1(Deployment::kPlayerHost)).host())
        std::abort();
    return 0;
}
