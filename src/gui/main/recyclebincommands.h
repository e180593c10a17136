#pragma once

#include <QObject>
#include <functional>

class BackgroundWrite;
class DirectorySession;
class QAction;
class QWidget;
class UndoHistory;

// The recycle bin in the window: 回收站… opens its dialog, and what has
// stayed in the bin longer than the setting says (Settings::recycleBinDays)
// is removed for good when the window opens the directory, in the
// background, and said once in the status line.
class RecycleBinCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget *window;
        DirectorySession *session;
        BackgroundWrite *background;
        UndoHistory *undo;
        std::function<void(const QString &)> setStatus;
    };
    explicit RecycleBinCommands(Parts parts, QObject *parent = nullptr);

    QAction *openBinAction() const { return m_open; }

    void openBin();

    // Removes what was deleted longer ago than the setting allows; `said`
    // hears how many, when there were any.
    void removeExpired(const std::function<void(const QString &)> &said);

private:
    Parts m_parts;
    QAction *m_open;
};
