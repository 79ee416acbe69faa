/*
 * Builds what an edit dialog works on: without a spectrum id a blank name and document, with one
 * the fields of the matching entry in the author's list. The entry is looked up once, its stored
 * description decoded into a document, and both texts handed to fresh controllers. A missing entry
 * or an undecodable description fails the build with a state error, so the dialog never starts
 * from partial data.
 */
#include "library/edit_spectrum_dialog_state.h"

#include "frame/app_state/await_holder.h"
#include "frame/state/state_error.h"
#include "library/spectrum_list.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/description/rich_description_field.h"
#include "richtext/editor/rich_text_controller.h"
#include "runtime/json.h"

namespace vorlen::library {

namespace {

// Deleter of the shared controller, run when the last copy of the state lets go of it. deleteLater
// leaves the actual deletion to the event loop, so a release from inside one of the controller's
// own signals is possible.
void disposeController(richtext::editor::RichTextController* controller) {
  controller->dispose();
  controller->deleteLater();
}

}  // namespace

// Every check ends in the same state error, whichever one fails. `[{"insert":"a"}]` passes the
// shape checks and goes on to Delta::fromJson; `{}`, `[]` and `[{"retain":1}]` are turned away
// before it.
richtext::Delta descriptionDocumentOf(const QString& stored) {
  const auto fail = [] { return state::StateError(QStringLiteral("题谱描述不是有效的富文本文档")); };
  Json ops;
  try {
    ops = parseJson(stored.toUtf8());
  } catch (...) {
    throw fail();
  }
  if (!ops.is_array() || ops.empty()) throw fail();
  for (const Json& op : ops) {
    if (!op.is_object() || !op.contains("insert")) throw fail();
  }
  const std::optional<richtext::Delta> document = richtext::Delta::fromJson(ops);
  if (!document) throw fail();
  return *document;
}

QCoro::Task<EditSpectrumDialogState> EditSpectrumDialog::build(state::Ref ref) {
  EditSpectrumDialogState state;
  richtext::Delta description = richtext::emptyDocument();
  QString name;
  if (spectrumId_) {
    const qint64 id = *spectrumId_;
    // The list as it is now (else its first value): a later refresh must not rebuild the controllers.
    SpectrumListState list;
    const auto* current = ref.container().peek(spectrumListProvider);
    if (current && current->valueOrNull()) {
      list = *current->valueOrNull();
    } else {
      list = co_await app_state::awaitHolderValue(ref.container(), spectrumListProvider);
    }
    const EditSpectrum* found = nullptr;
    for (const EditSpectrum& entry : list.spectra) {
      // Entries without a spectrum are skipped, since the code below dereferences it. `found`
      // points into the local `list`, which must stay unchanged until the fields are copied.
      if (entry.spectrum && (entry.spectrumId == id || entry.spectrum->id == id)) {
        found = &entry;
        break;
      }
    }
    if (!found) {
      throw state::StateError(
          QStringLiteral(
              "editSpectrumDialogProvider(%1) requested edit/copy mode but spectrum id %1 is not in "
              "spectrumListProvider; ⊕ 新建分支必须显式传 null。")
              .arg(id));
    }
    state.spectrum = *found->spectrum;
    state.themeImage = found->spectrum->themeImage;
    name = found->spectrum->spectrumName;
    // A spectrum saved without a description has none to decode.
    if (!found->spectrum->description.isEmpty())
      description = descriptionDocumentOf(found->spectrum->description);
  }
  state.nameController = std::make_shared<richtext::PlainTextController>(name);
  state.descriptionController = std::shared_ptr<richtext::editor::RichTextController>(
      new richtext::editor::RichTextController(description), disposeController);
  richtext::clipboard::installClipboardHooks(*state.descriptionController);
  co_return state;
}

const state::Family<std::optional<qint64>, state::AsyncNotifierHolder<EditSpectrumDialog>>
    editSpectrumDialogProvider(QStringLiteral("editSpectrumDialogProvider"),
                               [](const std::optional<qint64>& spectrumId) {
                                 return std::make_unique<EditSpectrumDialog>(spectrumId);
                               });

}  // namespace vorlen::library
