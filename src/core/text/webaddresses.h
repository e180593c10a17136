#pragma once

#include <QString>
#include <QStringList>

// Builders of the addresses the web pages load.
namespace WebAddresses {

// The broadcaster's player page for one live channel: `mt` is the channel
// title as UTF-8 percent-escapes escaped once more.
QString playerAddress(const QString &channelTitle, const QString &streamPath);

// The map opened at `place`, which goes into the address as one
// percent-encoded path segment.
QString mapAddress(const QString &place);

// The items of the bait-guide and video lists, in order.
QStringList baitItems();
QStringList videoItems();

// The bait-guide article for a list item's text; empty when the text names none.
QString baitArticle(const QString &itemText);

// The player address for a video list item's text; empty when the text names none.
QString videoPlayer(const QString &itemText);

} // namespace WebAddresses
