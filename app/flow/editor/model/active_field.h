#pragma once
// The field that owns the caret and the field toolbar, and the last known selection of each field, which
// a clue picked later is inserted at.
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "records.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::flow_editor {

struct ActiveFieldEditor {
  QPointer<richtext::editor::RichTextController> controller;
  QString fieldKey;
  // The clues the step editor passes with the field; none offers no clue tools.
  std::optional<std::vector<SolutionProposition>> clues;
};

// The selection clamped to the document: with M = max(length − 1, 0), start = clamp(min(base,
// extent), 0, M) and length = clamp(|extent − base|, 0, M − start); collapsed at M when an offset is
// negative.
richtext::editor::TextSelection clampSelectionToDocument(qint64 documentLength,
                                                         const richtext::editor::TextSelection& selection);
richtext::editor::TextSelection clampSelectionToDocument(
    const richtext::editor::RichTextController& controller, const richtext::editor::TextSelection& selection);

struct CursorSnapshot {
  QString fieldKey;
  QPointer<richtext::editor::RichTextController> controller;
  richtext::editor::TextSelection selection;

  // Same key and the very same controller object.
  bool matches(const QString& key, const richtext::editor::RichTextController* other) const {
    return fieldKey == key && controller && controller.data() == other;
  }
};

}  // namespace vorlen::flow_editor
