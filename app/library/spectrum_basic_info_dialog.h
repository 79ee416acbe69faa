#pragma once
// The spectrum's basic information (cover, name and description) in a dialog over the page. Until the
// library's edit dialogs and their save land, it edits copies for the dialog's life and saves nothing.
#include <qcoro/qcorotask.h>
#include <optional>

#include "frame/state/state.h"

class QWidget;

namespace vorlen::library {

// The name and description come from the author's spectrum list when it holds the spectrum.
QCoro::Task<void> showSpectrumBasicInfoDialog(QWidget* context, state::StateContainer& container,
                                              std::optional<qint64> spectrumId);

}  // namespace vorlen::library
