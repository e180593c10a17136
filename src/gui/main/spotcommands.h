#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>

class BackgroundWrite;
class DirectorySession;
class GridFindBar;
class QAction;
class QMenu;
class QWidget;
class ShownSpots;
struct ChosenRows;
class SpotGrid;
class UndoHistory;

// The spot commands, one action each, shared by the toolbar button, the
// menu items and the shortcut that run it: add (Ctrl+N), modify (Enter in
// the grid), delete (Delete in the grid, asking first, or Ctrl+Delete at
// once: into the recycle bin, the selected rows together), copy the address,
// export, back up, change the directory's key (run by the spots page), find,
// first and last (Ctrl+Home, Ctrl+End in the grid). Each acts on the grid's
// current row and explains itself with a message where it cannot act. Four
// act on the rows selected in the grid (or its current row): delete them,
// copy them as a table (Ctrl+C in the grid), select every row (Ctrl+A in
// the grid) and export them (Ctrl+Shift+E). Every change it makes is a step
// of the undo history.
class SpotCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget *window;
        SpotGrid *grid;
        GridFindBar *findBar;
        ShownSpots *spots;
        // The directory: its store, and whether the file is still the one
        // shown before a command acts.
        DirectorySession *session;
        // Writes the status line.
        std::function<void(const QString &)> setStatus;
        // The region a new spot is put in unless the user picks another:
        // its key and name (empty for none).
        std::function<QPair<QString, QString>()> regionForNewSpot;
        UndoHistory *undo;
        // Where a delete of many rows runs.
        BackgroundWrite *background;
    };
    explicit SpotCommands(Parts parts, QObject *parent = nullptr);

    // What writeTo() writes: the list on show, the rows chosen in it, or the
    // whole directory.
    enum class Transfer { Export, ExportChosen, BackUp };

    QAction *addSpotAction() const { return m_add; }
    QAction *modifySpotAction() const { return m_modify; }
    QAction *deleteSpotAction() const { return m_remove; }
    QAction *deleteAtOnceAction() const { return m_removeAtOnce; }
    QAction *copyAddressAction() const { return m_copyAddress; }
    QAction *copyRowsAction() const { return m_copyRows; }
    QAction *selectAllAction() const { return m_selectAll; }
    QAction *exportChosenAction() const { return m_exportChosen; }
    QAction *exportAction() const { return m_export; }
    QAction *importAction() const { return m_import; }
    QAction *backUpAction() const { return m_backUp; }
    QAction *changeKeyAction() const { return m_changeKey; }
    QAction *firstSpotAction() const { return m_first; }
    QAction *lastSpotAction() const { return m_last; }
    QAction *findAction() const { return m_find; }
    // The grid's popup menu.
    QMenu *menu() const { return m_menu; }

public slots:
    void addSpot();
    void modifySpot();
    // The selected spots into the recycle bin, asking first; at once.
    void deleteSpot();
    void deleteSpotAtOnce();
    void copySpotAddress();
    // Puts the chosen rows on the clipboard as a table with the grid's
    // titles, in the grid's order (TabText), made in the background.
    void copyChosenRows();
    // Ask for a file, then write to it in the background.
    void exportShownList();
    void exportChosenRows();
    void backUpDirectory();
    // Writes the list on show, the rows chosen in it, or a checked copy of
    // the directory, to `target` in the background; the status line says so
    // when done.
    void writeTo(Transfer what, const QString &target);
    // Ask for a spreadsheet, then preview, write and report its import.
    void importSpots();
    void importFrom(const QString &source);

signals:
    // The spot editor added a spot (the editor may still be open for the next).
    void spotAdded(const QString &regionId, const QString &spotId);
    // An import is about to write: the window's list readers let go of the file.
    void importWriting();
    // An import wrote its rows; `regionId` is the one region they all went
    // into, empty when they went into several.
    void imported(const QString &regionId);
    // An import that had begun to write wrote nothing after all (cancelled,
    // or failed and closed): the lists are read again as they were.
    void importUndone();

private:
    void deleteChosen(bool ask);
    // An action that runs `step` (none: its user connects it); `tip`, when
    // given, is its tooltip in place of its text.
    QAction *makeAction(const QString &text, const char *name, const std::function<void()> &step,
                        const QList<QKeySequence> &keys = {}, const QString &tip = {});
    // Writes `what` (the chosen rows when exporting them) to `target`.
    void startWrite(Transfer what, const QString &target, const ChosenRows &chosen);

    Parts m_parts;
    QAction *m_add;
    QAction *m_modify;
    QAction *m_remove;
    QAction *m_removeAtOnce;
    QAction *m_copyAddress;
    QAction *m_copyRows;
    QAction *m_selectAll;
    QAction *m_exportChosen;
    QAction *m_export;
    QAction *m_import;
    QAction *m_backUp;
    QAction *m_changeKey;
    QAction *m_first;
    QAction *m_last;
    QAction *m_find;
    QMenu *m_menu;
};
