#pragma once

#include <type_traits>

#include <QMetaObject>
#include <QObject>
#include <QThread>

/// Runs f on the thread of context and waits for it: directly when already there, else as
/// a blocking call handed to that thread. The thread handed to never waits for the caller,
/// so this cannot lock.
template<typename F>
auto runOnThreadOf(QObject *context, F f) -> std::invoke_result_t<F>
{
    using R = std::invoke_result_t<F>;
    if (QThread::currentThread() == context->thread())
        return f();
    if constexpr (std::is_void_v<R>) {
        QMetaObject::invokeMethod(context, std::move(f), Qt::BlockingQueuedConnection);
    } else {
        R result{};
        QMetaObject::invokeMethod(context, std::move(f), Qt::BlockingQueuedConnection, &result);
        return result;
    }
}
