#pragma once
// Controllers of read-only views built from stored text, and the memo a view keeps: one controller per
// stored text, disposed when the text changes.
#include <QString>
#include <memory>
#include <optional>

#include "richtext/editor/rich_text_controller.h"

namespace vorlen::richtext::editor {

// The read-only operations of the stored text as a read-only controller with the caret at 0; nothing when
// they give no document.
std::shared_ptr<RichTextController> readonlyControllerFromStoredText(const QString& storedText);

class ReadonlyControllerMemo {
 public:
  ~ReadonlyControllerMemo();
  // The controller of this text: the same one while the text stays, a new one (the old one disposed)
  // when it changes; nothing when the text gives none.
  std::shared_ptr<RichTextController> controllerFor(const QString& storedText);

 private:
  std::optional<QString> text_;
  std::shared_ptr<RichTextController> controller_;
};

}  // namespace vorlen::richtext::editor
