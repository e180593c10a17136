#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

// A piece of long work (an export, a back-up, an import, a re-key, a find)
// run on a thread of the pool. The job lives on its owner's thread as the
// owner's child: progress, the result, a failure or its cancelling come back
// there, and the job then deletes itself. If the owner goes first, the job
// goes with it: the work is told to stop and nothing comes back. Whatever
// the work throws is caught at the job's edge and told in Chinese; work
// stopped by cancelling (StoppedOnRequest) ends with cancelled(), which is
// no failure. While it exists, the job is listed in JobRegistry.
class Job : public QObject {
    Q_OBJECT
public:
    // What the work does with the directory file (see JobRegistry).
    enum class FileUse { InMemory, Reads, Writes, HoldsAlone };

    struct Link;
    // What the work is handed on its own thread.
    class Control {
    public:
        explicit Control(std::shared_ptr<Link> link, const std::atomic_bool *cancelled)
            : m_link(std::move(link)), m_cancelled(cancelled) {}
        bool isCancelled() const { return m_cancelled->load(); }
        // The flag itself, for readers that poll one.
        const std::atomic_bool *cancelFlag() const { return m_cancelled; }
        // What the job shows now; `maximum` 0: how far it has come is not known.
        void report(const QString &text, int value = 0, int maximum = 0) const;
        // Runs `step` on the owner's thread, unless the job is gone or cancelled by then.
        void post(std::function<void()> step) const;

    private:
        std::shared_ptr<Link> m_link;
        const std::atomic_bool *m_cancelled;
    };

    Job(const QString &text, FileUse use, QObject *owner);
    ~Job() override;

    // Starts `work` (Result(const Control &)) on a thread of the pool;
    // `done` gets its result on the owner's thread.
    template <typename Work, typename Done>
    void run(Work work, Done done)
    {
        start([work = std::move(work), done = std::move(done)](const Control &control) -> std::function<void()> {
            return [done, result = work(control)] { done(result); };
        });
    }
    // What a failure says did not finish (see failureText()).
    void setUnfinished(const QString &what) { m_unfinished = what; }
    // Runs when the job is cancelled, for work that stops elsewhere (a list
    // read); it may delete the job.
    void setOnCancel(std::function<void()> step) { m_onCancel = std::move(step); }

    FileUse fileUse() const { return m_use; }
    const QString &text() const { return m_text; }
    int value() const { return m_value; }
    int maximum() const { return m_maximum; }
    void setProgress(const QString &text, int value = 0, int maximum = 0);

    // What the user reads of a failure: a DatabaseError's own message; for
    // anything else (often a library's English) a Chinese reason saying that
    // `unfinished` did not finish, the words themselves going to the log only.
    static QString failureText(std::exception_ptr failure, const QString &unfinished = QStringLiteral("操作"));

public slots:
    // Asks the work to stop.
    void cancel();

signals:
    void progressed();
    void failed(const QString &message);
    void cancelled();

private:
    void start(std::function<std::function<void()>(const Control &)> work);
    void finish(const std::function<void()> &done, const QString &failure);

    std::shared_ptr<Link> m_link;
    QString m_text;
    FileUse m_use;
    int m_value = 0;
    int m_maximum = 0;
    QString m_unfinished = QStringLiteral("操作");
    std::function<void()> m_onCancel;
};
