#pragma once

#include "core/database/databaseerror.h"
#include "gui/commandguard.h"
#include "gui/messagebox.h"
#include "gui/progressstrip.h"

#include <QDebug>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Runs a long piece of work (an export, a back-up) on a thread of the pool,
// shown in the progress strip with 取消 while it runs. The work is handed only
// copies of what it needs, never the window's objects; it reports its
// progress and asks whether it is cancelled through its Control. Its result
// comes back to `window`'s thread in `done`; a failure is shown there in the
// default error display, and a cancelled piece of work ends with
// `cancelled`, if given. If the window goes first, the work is cancelled and
// nothing comes back.
namespace BackgroundTask {

class Control {
public:
    Control(std::shared_ptr<std::atomic<bool>> cancelled, std::function<void(const QString &)> report)
        : m_cancelled(std::move(cancelled)), m_report(std::move(report)) {}
    bool isCancelled() const { return m_cancelled->load(); }
    // Throws StatementCancelled when the work was cancelled.
    void checkCancelled() const
    {
        if (isCancelled())
            throw StatementCancelled();
    }
    // What the progress strip shows now.
    void report(const QString &text) const { m_report(text); }

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::function<void(const QString &)> m_report;
};

template <typename Result>
void run(QWidget *window, ProgressStrip *strip, const QString &text, std::function<Result(const Control &)> work,
         std::function<void(const Result &)> done, std::function<void()> cancelled = {})
{
    auto cancelling = std::make_shared<std::atomic<bool>>(false);
    QPointer<QWidget> guard(window);
    QPointer<ProgressStrip> shown(strip);
    const int token = strip ? strip->begin(text, [cancelling] { cancelling->store(true); }) : 0;
    // Dropped when the work's end reaches the window, so that runs leave no
    // connection behind on a window that lives on.
    const auto watch = std::make_shared<QMetaObject::Connection>(
        QObject::connect(window, &QObject::destroyed, [cancelling] { cancelling->store(true); }));
    auto onWindow = [guard](std::function<void()> step) {
        if (guard)
            QMetaObject::invokeMethod(guard, std::move(step), Qt::QueuedConnection);
    };
    const Control control(cancelling, [onWindow, shown, token](const QString &now) {
        onWindow([shown, token, now] {
            if (shown)
                shown->update(token, now);
        });
    });
    QThreadPool::globalInstance()->start([=] {
        std::optional<Result> result;
        QString failure;
        bool stopped = false;
        try {
            result = work(control);
        } catch (const StatementCancelled &) {
            stopped = true;
        } catch (const DatabaseError &error) {
            if (!error.detail().isEmpty())
                qWarning().noquote() << "Background work failed:" << error.detail();
            failure = error.message();
        } catch (const std::bad_alloc &) {
            failure = QStringLiteral("内存不足，操作没有完成。");
        } catch (const std::exception &error) {
            failure = QStringLiteral("程序出错，操作没有完成：%1").arg(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            failure = QStringLiteral("程序出错，操作没有完成。");
        }
        onWindow([=] {
            QObject::disconnect(*watch);
            if (shown)
                shown->end(token);
            if (result)
                CommandGuard::run([&] { done(*result); });
            else if (!failure.isEmpty())
                MessageBox::critical(guard, failure);
            else if (stopped && cancelled)
                CommandGuard::run([&] { cancelled(); });
        });
    });
}

} // namespace BackgroundTask
