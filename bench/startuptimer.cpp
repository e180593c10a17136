/*
 * Times the program from outside, by starting the start-up probe as a child process and waiting
 * for its first line. `startMs()` and `firstClickMs()` both go through `runProbe()`: one returns
 * the time to that line, the other the figure the probe measured itself and printed later. The
 * sample directory is made on the first `sampleFolder()` call and kept for later ones.
 */
#include "startuptimer.h"

#include "benchdirectory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <stdexcept>

StartupTimer::StartupTimer(const QString &programFolder)
    : m_probe(QDir(programFolder).filePath(QStringLiteral("bench_startup_probe")))
{
}

QString StartupTimer::sampleFolder()
{
    if (!m_sampleMade) {
        QFile sample(QStringLiteral(TENKARO_DATA_DIR "/sample.sql"));
        sample.open(QIODevice::ReadOnly);
        BenchDirectory::write(m_sample.filePath(QStringLiteral("fidb.db")), QString::fromUtf8(sample.readAll()));
        // Set last, so that a `write()` that throws leaves the sample to be made again on the next
        // call.
        m_sampleMade = true;
    }
    return m_sample.path();
}

QList<QByteArray> StartupTimer::runProbe(const QString &folder, bool accessibility, const QStringList &arguments,
                                         double *readyMs)
{
    QProcess probe;
    probe.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The real window system when there is one: the bridge runs on it.
    if (environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The variable is removed in the other case because the child would otherwise inherit it from
    // this process.
    if (accessibility)
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    else
        environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    environment.insert(QStringLiteral("FIDB_KEY"), BenchDirectory::kKey);
    probe.setProcessEnvironment(environment);

    QElapsedTimer clock;
    clock.start();
    probe.start(m_probe, arguments);
    // Output can arrive in pieces, so this waits for a whole line. A probe that exits without
    // printing one makes the wait fail and ends in the exception.
    while (!probe.canReadLine()) {
        if (!probe.waitForReadyRead(120000))
            throw std::runtime_error("the start-up probe did not report ready");
    }
    *readyMs = double(clock.nsecsElapsed()) / 1e6;
    // Quitting, and the click if asked for, fall outside `readyMs`.
    if (!probe.waitForFinished(300000))
        throw std::runtime_error("the start-up probe did not finish");
    // `canReadLine()` only looked, so the ready line is still unread and comes first here.
    QList<QByteArray> lines = probe.readAllStandardOutput().split('\n');
    // Once set it stays set, whatever later runs report.
    if (accessibility && !lines.isEmpty() && lines.first().contains("accessibility=1"))
        m_accessibilitySeen = true;
    return lines;
}

double StartupTimer::startMs(const QString &folder, bool accessibility)
{
    double ms = 0;
    runProbe(folder, accessibility, {}, &ms);
    return ms;
}

double StartupTimer::firstClickMs(const QString &folder)
{
    double readyMs = 0;
    for (const QByteArray &line : runProbe(folder, false, {QStringLiteral("--click")}, &readyMs))
        if (line.startsWith("click "))
            return line.mid(6).toDouble();
    throw std::runtime_error("the start-up probe did not click");
}
