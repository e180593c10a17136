#pragma once

#include "core/directory/recyclebin.h"
#include "gui/main/shownlist.h"

#include <QDialog>

class BackgroundWrite;
class BinEntriesModel;
class DirectorySession;
class QLabel;
class QPushButton;
class QTableView;
class UndoHistory;

// 回收站: what was deleted in the window, newest first (name, kind, where it
// was, when), read in the background. 恢复 puts the selected entries back
// (asking for a region, or a parent, for those whose own is gone) as one
// step of the undo history; 彻底删除 and 清空回收站 remove for good, after
// asking. The writes run in the background (BackgroundWrite).
class RecycleBinDialog : public QDialog {
    Q_OBJECT
public:
    struct Parts {
        DirectorySession *session;
        BackgroundWrite *background;
        UndoHistory *undo;
    };
    explicit RecycleBinDialog(Parts parts, QWidget *parent = nullptr);

    QLabel *noteLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QTableView *entriesView = nullptr;
    BinEntriesModel *entries = nullptr;
    QPushButton *restoreButton = nullptr;
    QPushButton *removeButton = nullptr;
    QPushButton *emptyButton = nullptr;
    QPushButton *closeButton = nullptr;

public slots:
    void restoreSelected();
    void removeSelected();
    void emptyBin();
    // Reads the bin's entries again.
    void readEntries();
    // 关闭, Esc: not while a write of its own runs.
    void reject() override;

private:
    QList<BinItem> selectedEntries() const;
    // One pass of a restore: `entries` with `targets`; what came back so far
    // and what was left for other reasons travel from pass to pass.
    void restore(const QList<BinItem> &entries, const BinTargets &targets, QList<BinItem> restored,
                 ChangeOutcome left);
    // The next place to ask for, when entries wait for one; false when none
    // is asked for (or the user gave none).
    bool askForPlace(const BinMove &move, BinTargets &targets);
    void finishRestore(const QList<BinItem> &restored, const ChangeOutcome &left);
    void updateButtons();
    void say(const QString &text);

    Parts m_parts;
    ShownList m_list;
    // The entry being restored, when it is one.
    QString m_restoredName;
};
