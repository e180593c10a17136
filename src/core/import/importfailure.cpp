#include "core/import/importfailure.h"

#include "core/database/databaseerror.h"

#include <QDebug>

namespace ImportFailure {

void raise(const QString &fileName, const QString &what)
{
    throw DatabaseError(QStringLiteral("无法导入“%1”：%2").arg(fileName, what));
}

QString messageOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DatabaseError &error) {
        if (!error.detail().isEmpty())
            qWarning().noquote() << "The import failed:" << error.detail();
        return error.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("内存不足，导入没有完成。");
    } catch (const std::exception &error) {
        qWarning().noquote() << "The import failed:" << error.what();
    } catch (...) {
        qWarning().noquote() << "The import failed with an exception of an unknown kind";
    }
    return QStringLiteral("程序内部出错，导入没有完成（详情已写入日志）。");
}

void throwIfCancelled(const std::atomic_bool *cancel)
{
    if (cancel && cancel->load(std::memory_order_relaxed))
        throw StatementCancelled();
}

} // namespace ImportFailure
