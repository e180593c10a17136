#pragma once

#include <QSplitter>
#include <QUrl>

class QLabel;
class QTreeWidget;
class WebPane;

// A list of titles beside a browser: the bait guides and the video channels.
// A left click on a selected title, or Enter on the current one, reports its
// text. The titles are fixed: they cannot be edited in place.
class ListedWebPage : public QSplitter {
    Q_OBJECT
public:
    // `caption` is the list's name for a screen reader.
    ListedWebPage(const QString &name, const QString &caption, const QStringList &titles, QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    WebPane *browser() const { return m_browser; }

signals:
    void titleClicked(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *m_list;
    WebPane *m_browser;
};

// The map, opened at the place config.ini gives (`place`) the first time the
// page is shown in a run and left alone after that. The map service's address
// comes from config.ini at that moment too (`mapaddress`), or is the
// deployment's.
class MapPage : public QWidget {
    Q_OBJECT
public:
    explicit MapPage(QWidget *parent = nullptr);

    void openOnce();
    WebPane *browser() const { return m_browser; }

private:
    WebPane *m_browser;
    bool m_opened = false;
};

// The merchants' article, loaded on every visit; a notice lies behind the
// browser and shows only while it has nothing to show.
class MerchantsPage : public QWidget {
    Q_OBJECT
public:
    explicit MerchantsPage(QWidget *parent = nullptr);

    void open();
    QLabel *notice() const { return m_notice; }
    WebPane *browser() const { return m_browser; }

private:
    QLabel *m_notice;
    WebPane *m_browser;
};
