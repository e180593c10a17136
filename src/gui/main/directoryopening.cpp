/*
 * Opens another directory file in place of the one the window shows, chosen in a file dialog or
 * from a menu of recent paths. Both ways meet in open(), which gets a key from DirectoryUnlock,
 * checks the file on a connection of its own and only then hands that connection to the session.
 * open() returns the text of a failure instead of showing it, since its callers differ:
 * chooseAndOpen() just shows it, openRecent() adds an offer to drop the entry.
 */
#include "gui/main/directoryopening.h"

#include "core/database/connection.h"
#include "core/database/databaseerror.h"
#include "core/directory/directorydatabase.h"
#include "core/directory/directorylayout.h"
#include "core/directory/directorysession.h"
#include "core/jobs/jobregistry.h"
#include "core/passphrase/rekeyleftovers.h"
#include "core/settings/recentdirectories.h"
#include "core/settings/settings.h"
#include "core/transfer/transfertarget.h"
#include "gui/commandguard.h"
#include "gui/directoryunlock.h"
#include "gui/main/directorykeychange.h"
#include "gui/main/targetchooser.h"
#include "gui/messagebox.h"
#include "gui/showntext.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

// A path as one line of a menu: control characters shown as a replacement
// mark, "&" as itself rather than a mnemonic.
QString menuText(const QString &path)
{
    QString line = QDir::toNativeSeparators(path);
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    // Doubling comes last, so that nothing after it can split a pair: "A&B.db" becomes "A&&B.db",
    // which the menu shows as "A&B.db".
    return ShownText::bounded(line).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

DirectoryOpening::DirectoryOpening(QWidget *window, DirectorySession *session, DirectoryKeyChange *keyChange,
                                   QObject *parent)
    : QObject(parent), m_window(window), m_session(session), m_keyChange(keyChange)
{
    m_open = new QAction(QStringLiteral("打开钓场库…"), this);
    m_open->setObjectName(QStringLiteral("openDirectoryAction"));
    m_open->setShortcut(QKeySequence::Open);
    connect(m_open, &QAction::triggered, this, &DirectoryOpening::chooseAndOpen);
    m_recent = new QMenu(QStringLiteral("最近打开的钓场库"), window);
    m_recent->setObjectName(QStringLiteral("recentMenu"));
    connect(m_recent, &QMenu::aboutToShow, this, &DirectoryOpening::fillRecentMenu);
    // Filled now too, so that its entries are there before it first shows.
    fillRecentMenu();
}

void DirectoryOpening::chooseAndOpen()
{
    CommandGuard::run([this] {
        const QString path = TargetChooser::askSource(m_window, QStringLiteral("打开钓场库"), TargetChooser::kDirectoryFiles);
        if (path.isEmpty())
            return;
        QString failure;
        if (open(path, &failure) == Outcome::Failed)
            MessageBox::critical(m_window, failure);
    });
}

DirectoryOpening::Outcome DirectoryOpening::open(const QString &path, QString *failure)
{
    // Every early return below leaves this as it is, so only a failed layout check and a completed
    // switch report anything else.
    Outcome outcome = Outcome::NotOpened;
    CommandGuard::run([&] {
        const Connection *current = m_session->connection();
        if (!current)
            return;
        if (TransferTarget::isSameFile(path, current->settings().databasePath)) {
            MessageBox::information(m_window, QStringLiteral("“%1”就是现在打开的钓场库。")
                                                  .arg(ShownText::bounded(QDir::toNativeSeparators(path))));
            return;
        }
        if (JobRegistry::instance().writesFile()) {
            MessageBox::information(m_window,
                                    QStringLiteral("钓场库正在写入（导入或修改密钥）。请等它完成后再打开其他钓场库。"));
            return;
        }
        const DirectoryUnlock::Result unlock = DirectoryUnlock::run(
            path, Settings::databaseKey(), DirectoryUnlock::After::DirectoryStays, m_window);
        // Cancelled, three wrong tries and a busy file end here without a failure text: the user
        // chose it or has been told, and a caller must not show a second message.
        if (unlock.outcome != DirectoryUnlock::Outcome::Open)
            return;
        auto connection = std::make_unique<Connection>(directoryConnectionSettings(path, unlock.key));
        try {
            // A missing or unusable file the unlock passed by says why here.
            DirectoryLayout::require(*connection);
        } catch (const StoppedOnRequest &) {
            // Stopping on request says nothing about the file, so it must not become a Failed with
            // a text, which openRecent() would turn into an offer to drop the entry.
            throw;
        } catch (const DatabaseError &error) {
            outcome = Outcome::Failed;
            if (failure)
                *failure = error.message();
            return;
        }
        // Waits for the layout check, so that the key handed over is one that has opened the file.
        // What was kept is told only after the switch.
        const RekeyLeftovers::Found leftovers =
            RekeyLeftovers::sweep(path, unlock.key, {Settings::defaultDatabaseKey(), Settings::databaseKey()});
        // Both are offered again: the one left, and the one opened first.
        RecentDirectories::add(current->settings().databasePath);
        // Up to here the session still has its old connection, so each return above leaves the
        // open directory as it was.
        m_session->switchTo(std::move(connection));
        // The flag must follow the directory: DirectoryKeyChange reads it to decide whether a kept
        // passphrase has to be dropped from the keyring for the path then open.
        m_keyChange->setRemembered(unlock.remembered);
        RecentDirectories::add(path);
        outcome = Outcome::Opened;
        if (!leftovers.kept.isEmpty())
            MessageBox::information(m_window, RekeyLeftovers::keptText(leftovers.kept));
    });
    return outcome;
}

void DirectoryOpening::openRecent(const QString &path)
{
    CommandGuard::run([&] {
        QString failure;
        // Only a file that failed to open may lose its entry; one that was busy or whose question
        // was cancelled stays listed.
        if (open(path, &failure) != Outcome::Failed)
            return;
        if (MessageBox::confirm(m_window, failure + QStringLiteral("\n\n要把它从“最近打开的钓场库”中去掉吗？"))
            == MessageBox::Ok)
            RecentDirectories::remove(path);
    });
}

void DirectoryOpening::fillRecentMenu()
{
    m_recent->clear();
    // The file open now is not offered again.
    const Connection *current = m_session->connection();
    const QString openNow = current ? QFileInfo(current->settings().databasePath).absoluteFilePath() : QString();
    int number = 0;
    for (const QString &path : RecentDirectories::list()) {
        // A skipped path uses up no number: with the open file second of three, the others are
        // numbered 1 and 2.
        if (path == openNow)
            continue;
        QAction *entry = m_recent->addAction(QStringLiteral("&%1 %2").arg(++number).arg(menuText(path)));
        entry->setToolTip(ShownText::plainToolTip(QDir::toNativeSeparators(path)));
        connect(entry, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    if (number == 0)
        m_recent->addAction(QStringLiteral("（没有）"))->setEnabled(false);
    m_recent->addSeparator();
    QAction *forget = m_recent->addAction(QStringLiteral("清除列表"));
    forget->setObjectName(QStringLiteral("clearRecentAction"));
    forget->setEnabled(number > 0);
    // The menu needs no refill here, as it is rebuilt before it next shows.
    connect(forget, &QAction::triggered, this, [] { RecentDirectories::clear(); });
}
