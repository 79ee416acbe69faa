#pragma once
// Where layers over the page go (dialogs, sheets, popovers): the application's area inside its theme and
// state scopes, so that their views find both; outside them the window.
class QWidget;

namespace vorlen::views {

QWidget* overlayHostFor(QWidget* context);

}  // namespace vorlen::views
