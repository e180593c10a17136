/*
 * Gathers the places where a secret could show up: processTree() walks /proc for the pids whose
 * environment environmentOf() reads, and filesHolding() searches file contents below a folder.
 */
#include "support/secrets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

QList<qint64> processTree(qint64 root)
{
    QList<qint64> tree{root};
    // The list grows while it is walked, so descendants get their turn too: root 10 with child 11,
    // whose child is 12, gives 10, 11, 12.
    for (qsizetype i = 0; i < tree.size(); ++i) {
        // The kernel lists children by the thread that started them, so every thread is read. A
        // process that has ended shows no threads and adds nothing.
        const QStringList tasks =
            QDir(QStringLiteral("/proc/%1/task").arg(tree[i])).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &task : tasks) {
            QFile children(QStringLiteral("/proc/%1/task/%2/children").arg(tree[i]).arg(task));
            if (children.open(QIODevice::ReadOnly)) {
                for (const QByteArray &child : children.readAll().split(' ')) {
                    // The kernel puts a space after the last pid too, which leaves an empty piece.
                    if (!child.trimmed().isEmpty())
                        tree.append(child.trimmed().toLongLong());
                }
            }
        }
    }
    return tree;
}

QByteArray environmentOf(qint64 pid)
{
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    return environ.open(QIODevice::ReadOnly) ? environ.readAll() : QByteArray();
}

QStringList filesHolding(const QString &folder, const QString &secret)
{
    const QByteArray utf8 = secret.toUtf8();
    // Two bytes for each UTF-16 unit, in the machine's own byte order and without a byte order
    // mark.
    const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
    QStringList holding;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray content = file.readAll();
            if (content.contains(utf8) || content.contains(utf16))
                holding.append(file.fileName());
        }
    }
    return holding;
}
