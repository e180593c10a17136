#pragma once

#include <QList>
#include <QString>

class DirectorySession;
class QAction;

// What the directory's home and the user's rights keep a command from, beside
// what CommandAvailability asks of the page: on a server, what only a file has
// (its key, a restore from a back-up, an upload of itself), and for a member
// who may only look, everything that changes the directory.
class HomeRules {
public:
    struct Commands {
        QAction *changeKey = nullptr;
        QAction *upload = nullptr;
        QAction *restore = nullptr;
        // Every command that changes the directory.
        QList<QAction *> changing;
    };
    HomeRules(DirectorySession *session, Commands commands);

    // Why `action` cannot run here; empty when nothing keeps it from running.
    QString whyNot(const QAction *action) const;
    // Each command that cannot run here says why in its tooltip; one that can
    // again gets back the tooltip it had.
    void explain() const;

private:
    DirectorySession *m_session;
    Commands m_commands;
};
