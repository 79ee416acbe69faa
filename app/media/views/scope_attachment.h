#pragma once
// Views that read holders find their state container once they sit inside a state scope, which is often
// only after they were made.
#include <QWidget>
#include <functional>

#include "frame/state/container.h"

namespace vorlen::media {

// Calls attached once with the container of the widget's nearest state scope: at once when it already
// has one, else when it is reparented or shown inside one.
void whenInStateScope(QWidget* widget, std::function<void(state::StateContainer*)> attached);

}  // namespace vorlen::media
