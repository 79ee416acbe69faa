#pragma once
// A toolbar's refresh on what can change the selection's style. A typed character changes the document and
// then moves the caret: the change already comes with the moved selection, so a selection change to the
// one the last refresh showed is skipped and the toolbar is brought up to date once per keystroke.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "richtext/editor/rich_text_controller.h"

namespace vorlen::toolbar {

inline void connectStyleRefresh(QObject* context, richtext::editor::RichTextController* controller,
                                std::function<void()> refresh) {
  using richtext::editor::RichTextController;
  using richtext::editor::TextSelection;
  auto shown = std::make_shared<std::optional<TextSelection>>();
  auto run = [watched = QPointer<RichTextController>(controller), refresh = std::move(refresh), shown] {
    *shown = watched ? std::optional(watched->selection()) : std::nullopt;
    refresh();
  };
  QObject::connect(controller, &RichTextController::changed, context, run);
  QObject::connect(controller, &RichTextController::toggledStyleChanged, context, run);
  QObject::connect(controller, &RichTextController::selectionChanged, context,
                   [run, shown](const TextSelection& selection) {
                     if (*shown != selection) run();
                   });
}

}  // namespace vorlen::toolbar
