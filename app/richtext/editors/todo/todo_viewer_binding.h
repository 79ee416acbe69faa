#pragma once
// Keeps the to-do views' viewer on the signed-in author and the author's to-do types.
#include <QObject>

#include "frame/state/state.h"

namespace vorlen::todo {

// Follows the container's signed-in user and to-do types into the process's to-do viewer while `owner`
// lives.
void bindTodoViewer(state::StateContainer& container, QObject* owner);

}  // namespace vorlen::todo
