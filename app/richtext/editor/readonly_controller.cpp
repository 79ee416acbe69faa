/*
 * Builds a read-only controller from stored text, with a null pointer for text that gives no
 * document or throws on the way, and caches the latest one by its text.
 */
#include "richtext/editor/readonly_controller.h"

#include "normalisation.h"

namespace vorlen::richtext::editor {

std::shared_ptr<RichTextController> readonlyControllerFromStoredText(const QString& storedText) {
  try {
    const auto document = documentFromOps(readonlyDocumentOps(storedText));
    if (!document) return nullptr;
    auto controller = std::make_shared<RichTextController>(*document, TextSelection::collapsed(0));
    controller->setReadOnly(true);
    return controller;
  } catch (...) {
    return nullptr;
  }
}

ReadonlyControllerMemo::~ReadonlyControllerMemo() {
  if (controller_) controller_->dispose();
}

std::shared_ptr<RichTextController> ReadonlyControllerMemo::controllerFor(const QString& storedText) {
  // A null result is cached as well, so text that failed once is not parsed again on each call.
  if (text_ && *text_ == storedText) return controller_;
  // Disposed explicitly, because other holders of the shared pointer could keep the old controller
  // alive.
  if (controller_) controller_->dispose();
  text_ = storedText;
  controller_ = readonlyControllerFromStoredText(storedText);
  return controller_;
}

}  // namespace vorlen::richtext::editor
