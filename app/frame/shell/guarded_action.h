#pragma once
// The boundary of UI actions (clicks, timers, notifications): a failure is reported through the app's
// error helper under the action's label and never reaches the event loop.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>

#include "frame/errors/app_error_code.h"

namespace vorlen::shell {

// Runs the action now. The user text shows in the context's window (toast by default) while the context
// lives, also when the action deletes it; background work passes silent.
void runGuarded(const QString& label, QWidget* context, const std::function<void()>& action,
                errors::ErrorDisplayMode mode = errors::ErrorDisplayMode::toast) noexcept;

// Reports a failure caught at such a boundary.
void reportActionFailure(const QString& label, const QPointer<QWidget>& context, std::exception_ptr failure,
                         errors::ErrorDisplayMode mode = errors::ErrorDisplayMode::toast) noexcept;

// Starts the asynchronous action and returns at once; it runs on by itself, reported the same way.
void startGuarded(const QString& label, QWidget* context, std::function<QCoro::Task<void>()> action,
                  errors::ErrorDisplayMode mode = errors::ErrorDisplayMode::toast);

}  // namespace vorlen::shell
