#pragma once

#include <QString>
#include <QStringList>

// Builders of the addresses the web pages load.
namespace WebAddresses {

// The broadcaster's player page for one live channel: `mt` is the channel
// title as UTF-8 percent-escapes escaped once more.
QString playerAddress(const QString &channelTitle, const QString &streamPath);

// The map opened at `place`. The place is percent-encoded as one path segment
// or query value ("/", "?", "#", "&", "=" and "%" escaped too), so it never
// changes the host, path or keys around it. By default it goes into the
// deployment's map address; `addressTemplate` (config.ini's `mapaddress`)
// names another service, an http or https address with the place marked by
// "{place}" in its path, query or fragment (each mark is replaced). A
// template that is not such an address, has no mark, or has it in the host is
// not used.
QString mapAddress(const QString &place, const QString &addressTemplate = QString());

// The items of the bait-guide and video lists, in order.
QStringList baitItems();
QStringList videoItems();

// The bait-guide article for a list item's text; empty when the text names none.
QString baitArticle(const QString &itemText);

// The player address for a video list item's text; empty when the text names none.
QString videoPlayer(const QString &itemText);

} // namespace WebAddresses
