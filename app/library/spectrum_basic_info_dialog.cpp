#include "library/spectrum_basic_info_dialog.h"

#include <QPointer>

#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "library/spectrum_list.h"
#include "normalisation.h"
#include "richtext/description/rich_description_field.h"
#include "spectrum/document/views/spectrum_header_image_editor.h"

namespace vorlen::library {

namespace {

constexpr int kDialogMaxWidth = 620;

// The controllers live as long as the dialog's card.
QWidget* basicInfoCard(state::StateContainer& container, std::optional<qint64> spectrumId) {
  QString name;
  richtext::Delta description = richtext::emptyDocument();
  if (spectrumId) {
    const auto* list = container.peek(spectrumListProvider);
    if (const SpectrumListState* loaded = list ? list->valueOrNull() : nullptr) {
      for (const EditSpectrum& edit : loaded->spectra) {
        if (edit.spectrumId != *spectrumId || !edit.spectrum) continue;
        name = edit.spectrum->spectrumName;
        if (!edit.spectrum->description.isEmpty())
          description = richtext::documentFromStoredText(edit.spectrum->description);
      }
    }
  }
  auto* title = new richtext::PlainTextController(name);
  auto* controller = new richtext::editor::RichTextController(description);
  richtext::RichDescriptionFieldInputs inputs = richtext::RichDescriptionFieldInputs::basicInformation();
  inputs.leading = new spectrum::SpectrumHeaderImageEditor(container, spectrumId);
  inputs.titleController = title;
  inputs.descriptionController = controller;
  auto* field = new richtext::RichDescriptionField(std::move(inputs));
  auto* close = new views::KitButton(QStringLiteral("关闭"), views::ButtonVariant::outline);
  close->setObjectName(QStringLiteral("spectrum-basic-info-close"));
  QObject::connect(close, &QPushButton::clicked, close, [close] { views::closeScopedDialog(close, true); });
  auto* dialog = new views::KitDialog(QStringLiteral("题谱基本信息"), field, {close});
  dialog->setObjectName(QStringLiteral("spectrum-basic-info-dialog"));
  dialog->setMaximumWidth(kDialogMaxWidth);
  title->setParent(dialog);
  controller->setParent(dialog);
  QObject::connect(dialog, &QObject::destroyed, controller, [controller] { controller->dispose(); });
  return dialog;
}

}  // namespace

QCoro::Task<void> showSpectrumBasicInfoDialog(QWidget* context, state::StateContainer& container,
                                              std::optional<qint64> spectrumId) {
  QPointer<state::StateContainer> scope(&container);
  auto showing = views::showScopedDialogAny(context, [scope, spectrumId]() -> QWidget* {
    return scope ? basicInfoCard(*scope, spectrumId) : nullptr;
  });
  co_await std::move(showing);
}

}  // namespace vorlen::library
