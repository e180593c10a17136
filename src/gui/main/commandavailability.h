#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QItemSelectionModel;

// Which of the window's commands may run now, decided in this one place and
// shown by each command's action (menu bar, toolbar, context menus and keys
// alike, since they share it). Every command registered here waits while the
// directory's file is let go (a change of key, a restore holds it alone).
// Commands that act on the 钓场资源 page's grid or tree also wait while
// another page is on show, so that nothing acts on a hidden row; those that
// act on a spot need a current row in the grid, those on chosen rows a
// selection (or a current row), those on a region a focused node.
class CommandAvailability : public QObject {
    Q_OBJECT
public:
    enum class Need {
        File,   // the file held: work on the whole directory (import, back-up, key, open, restore)
        Page,   // the 钓场资源 page on show
        Spot,   // the page, and a current row in the grid
        Rows,   // the page, and selected rows or a current one
        Region, // the page, and a focused region in the tree
    };

    explicit CommandAvailability(QObject *parent = nullptr) : QObject(parent) {}

    // `action` is enabled from now on only while its need is met and, when
    // given, `also` holds (say reconsider() when that may have changed).
    void add(QAction *action, Need need, std::function<bool()> also = {});
    bool allows(Need need) const;
    // Enables or disables every command by what holds now.
    void reconsider();

    void setFileHeld(bool held);
    void setPageShown(bool shown);
    // Follows the grid's current row and selection, and the tree's focused
    // node (a reset of a view's model clears them without a word).
    void followGrid(QItemSelectionModel *selection);
    void followTree(QItemSelectionModel *selection);

private:
    struct Entry {
        QAction *action;
        Need need;
        std::function<bool()> also;
    };
    void enable(const Entry &entry) const;

    QList<Entry> m_actions;
    bool m_fileHeld = true;
    bool m_pageShown = true;
    bool m_spot = false;
    bool m_rows = false;
    bool m_region = false;
};
