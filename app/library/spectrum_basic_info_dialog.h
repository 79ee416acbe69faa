#pragma once
// The library's dialogs over a spectrum's basic information (cover, name and description): the info
// dialog of an existing spectrum and the create dialog of a new one. Until the library's save of the
// basic information and the cover upload land, the info dialog saves nothing and a cover picked in the
// create dialog is not uploaded.
#include <qcoro/qcorotask.h>
#include <optional>

#include "frame/state/state.h"
#include "media/views/cover_pick.h"

class QWidget;

namespace vorlen::library {

// The name and description come from the author's spectrum list.
QCoro::Task<void> showSpectrumBasicInfoDialog(QWidget* context, state::StateContainer& container,
                                              std::optional<qint64> spectrumId);

struct NewSpectrumInfo {
  QString name;
  // The description document as stored (a JSON Delta text).
  QString description;
};

// "新建题谱": none when cancelled; an empty name is refused in the dialog with "题谱名称不能为空".
QCoro::Task<std::optional<NewSpectrumInfo>> askForNewSpectrumInfo(QWidget* context,
                                                                  state::StateContainer& container,
                                                                  media::ImagePicker pickCover = {});

}  // namespace vorlen::library
