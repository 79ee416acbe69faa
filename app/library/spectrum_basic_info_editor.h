#pragma once
// A spectrum's basic information as the library's dialogs edit it: the cover, "题谱名称" and
// "题谱描述", over the spectrum's dialog state (none: a new spectrum). While the state loads a skeleton
// stands in; a failed state shows its error.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "library/edit_spectrum_dialog_state.h"
#include "media/views/cover_pick.h"

namespace vorlen::richtext {
class RichDescriptionField;
}

namespace vorlen::library {

struct SpectrumBasicInfoEditorInputs {
  std::optional<qint64> spectrumId;
  QString nameFieldKey;
  QString descriptionEditorKey;
  bool scrollable = false;
  // Stands in for the image file dialog of the cover (tests).
  media::ImagePicker pickCover;
};

class SpectrumBasicInfoEditor : public QWidget {
  Q_OBJECT
 public:
  SpectrumBasicInfoEditor(state::StateContainer& container, SpectrumBasicInfoEditorInputs inputs,
                          QWidget* parent = nullptr);

  // The form once the state has loaded; null before and after a failure.
  richtext::RichDescriptionField* form() const { return form_; }
  // The loaded state; null before and after a failure.
  const EditSpectrumDialogState* loaded() const;

 signals:
  void loadedChanged();

 private:
  void onState();

  QPointer<state::StateContainer> container_;
  SpectrumBasicInfoEditorInputs inputs_;
  QWidget* body_ = nullptr;
  richtext::RichDescriptionField* form_ = nullptr;
  // The controllers the form shows; kept so that a rebuild with the same ones keeps the form.
  std::shared_ptr<richtext::PlainTextController> shownName_;
};

}  // namespace vorlen::library
