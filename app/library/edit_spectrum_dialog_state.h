#pragma once
// What the dialogs that create, edit or copy a spectrum's name, description and cover work on: the
// spectrum from the author's list and the two controllers. One holder per spectrum id (none: a new
// spectrum). The controllers live as long as the holder: a refresh of the author's list does not rebuild
// them, so nothing typed into an open dialog is lost.
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "records.h"
#include "richtext/delta.h"

namespace vorlen::richtext {
class PlainTextController;
namespace editor {
class RichTextController;
}
}  // namespace vorlen::richtext

namespace vorlen::library {

struct EditSpectrumDialogState {
  std::optional<Spectrum> spectrum;
  std::optional<QString> themeImage;
  std::shared_ptr<richtext::PlainTextController> nameController;
  std::shared_ptr<richtext::editor::RichTextController> descriptionController;
};

class EditSpectrumDialog : public state::AsyncNotifier<EditSpectrumDialogState> {
 public:
  explicit EditSpectrumDialog(std::optional<qint64> spectrumId) : spectrumId_(spectrumId) {}
  QCoro::Task<EditSpectrumDialogState> build(state::Ref ref) override;

 private:
  std::optional<qint64> spectrumId_;
};

extern const state::Family<std::optional<qint64>, state::AsyncNotifierHolder<EditSpectrumDialog>>
    editSpectrumDialogProvider;

// The stored description as a document: a JSON list of insert operations, at least one. Anything else
// fails with a state error.
richtext::Delta descriptionDocumentOf(const QString& stored);

}  // namespace vorlen::library
