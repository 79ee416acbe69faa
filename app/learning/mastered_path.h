#pragma once
// The mastered path: after an "easy" grade a toast offers the question's solution flow ("看Vorlen"); the
// sheet draws it read-only below the question.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <functional>
#include <optional>

#include "records.h"

namespace vorlen::learning {

// The toast at the top of the window: "已记为掌握 · 看Vorlen" with its button, which closes the toast and
// then runs the action. False when the context has no window to hold it.
bool showMasteredPathToast(QWidget* context, std::function<void()> action);

// A sheet from the bottom, 78 % of the window's height: "Vorlen" above the flow.
QCoro::Task<void> showMasteredPathSheet(QWidget* context, SolutionFlow flow,
                                        std::optional<QString> questionDelta);

}  // namespace vorlen::learning
