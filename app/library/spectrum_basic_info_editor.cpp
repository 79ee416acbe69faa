/*
 * Keeps one body widget in step with the spectrum's dialog state: a form, an error or a skeleton.
 * The constructor watches the holder and calls onState() once itself, and each later change goes
 * through the same method. The form edits the state's own controllers, so what is typed lives in
 * the state and is read through loaded(), not copied out of the widgets.
 */
#include "library/spectrum_basic_info_editor.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/views/error_message_view.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "library/basic_info_style.h"
#include "richtext/description/rich_description_field.h"
#include "spectrum/document/views/spectrum_header_image_editor.h"

namespace vorlen::library {

namespace {

// Carries the same two headings as the loaded form, with grey shapes in place of the cover and the
// fields.
QWidget* skeletonColumn() {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("edit-spectrum-view-skeleton"));
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(basic_info_style::kSkeletonSpacing);
  layout->addWidget(new views::SkeletonShape(basic_info_style::kSkeletonImageWidth,
                                             basic_info_style::kSkeletonImageHeight,
                                             basic_info_style::kRadius));
  layout->addWidget(new views::ThemedLabel(QStringLiteral("题谱名称"), views::TextRole::foreground,
                                           views::TextSize::body14));
  layout->addWidget(new views::SkeletonShape(std::nullopt, basic_info_style::kSkeletonBarHeight));
  layout->addWidget(new views::ThemedLabel(QStringLiteral("题谱描述"), views::TextRole::foreground,
                                           views::TextSize::body14));
  layout->addWidget(new views::SkeletonShape(std::nullopt, basic_info_style::kSkeletonBlockHeight));
  layout->addStretch();
  return column;
}

}  // namespace

SpectrumBasicInfoEditor::SpectrumBasicInfoEditor(state::StateContainer& container,
                                                 SpectrumBasicInfoEditorInputs inputs, QWidget* parent)
    : QWidget(parent), container_(&container), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("spectrum-basic-info-editor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(container.watch(editSpectrumDialogProvider(inputs_.spectrumId), this),
          &state::Subscription::changed, this, [this] { onState(); });
  // Gives the editor a body right away instead of waiting for the first change.
  onState();
}

// Peeks at the holder on each call, so the answer is current, but the pointer should be used at
// once and not stored.
const EditSpectrumDialogState* SpectrumBasicInfoEditor::loaded() const {
  const auto* value = container_ ? container_->peek(editSpectrumDialogProvider(inputs_.spectrumId)) : nullptr;
  return value ? value->valueOrNull() : nullptr;
}

// Replaces the body unless the form already shows this state's name controller. That early return
// protects the cursor and focus when the holder reports a change that kept its controllers.
// Otherwise the old body goes and a new one is picked: the state first, then the error, then the
// skeleton.
void SpectrumBasicInfoEditor::onState() {
  if (!container_) return;
  const auto* value = container_->peek(editSpectrumDialogProvider(inputs_.spectrumId));
  const EditSpectrumDialogState* state = value ? value->valueOrNull() : nullptr;
  // The same controllers: the form on screen already shows them, with what was typed.
  if (state && form_ && state->nameController == shownName_) return;
  if (body_) {
    // Taken out of the layout at once, so that it doesn't share the space with its successor until
    // the deferred deletion runs.
    layout()->removeWidget(body_);
    body_->deleteLater();
  }
  // form_ pointed at the body just given up, so it must be cleared before form() can be called
  // again; it stays null for the error and the skeleton.
  form_ = nullptr;
  shownName_.reset();
  QWidget* content = nullptr;
  if (state) {
    richtext::RichDescriptionFieldInputs field = richtext::RichDescriptionFieldInputs::basicInformation();
    field.leading =
        new spectrum::SpectrumHeaderImageEditor(*container_, inputs_.spectrumId, inputs_.pickCover);
    field.titleController = state->nameController.get();
    field.descriptionController = state->descriptionController.get();
    field.titleFieldKey = inputs_.nameFieldKey;
    field.descriptionEditorKey = inputs_.descriptionEditorKey;
    field.scrollable = inputs_.scrollable;
    form_ = new richtext::RichDescriptionField(std::move(field));
    // Shared ownership keeps the old controller alive, so a new one can't turn up at the same
    // address and be mistaken for it in the comparison above.
    shownName_ = state->nameController;
    content = form_;
  } else if (value && value->hasError()) {
    content = new views::ErrorMessageView(value->error());
  } else {
    content = skeletonColumn();
    // The form is told to scroll through its inputs; the skeleton has no such setting and is
    // wrapped here.
    if (inputs_.scrollable) {
      auto* scroll = new QScrollArea;
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidgetResizable(true);
      scroll->setWidget(content);
      content = scroll;
    }
  }
  body_ = content;
  layout()->addWidget(body_);
  // Emitted last, when form() and loaded() already match the new body. The constructor's own call
  // emits before a caller can connect, so check form() once after construction.
  emit loadedChanged();
}

}  // namespace vorlen::library
