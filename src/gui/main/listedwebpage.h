#pragma once

#include <QSplitter>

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
