#include "gui/map/mapscheme.h"

#include <QWebEngineUrlScheme>

namespace MapScheme {

void registerScheme()
{
    QWebEngineUrlScheme scheme(kName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Not marked secure: the browser would then upgrade a tile server's
    // plain http addresses to https (mixed content), and http tile servers
    // are common. The page is held to its own Content-Security-Policy.
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl pageAddress()
{
    return QUrl(QStringLiteral("%1://%2/map.html").arg(QLatin1String(kName), QLatin1String(kHost)));
}

QString tileAddress()
{
    return QStringLiteral("%1://%2/tiles/{z}/{x}/{y}").arg(QLatin1String(kName), QLatin1String(kHost));
}

} // namespace MapScheme
