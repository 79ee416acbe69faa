#pragma once
// What the toolbar of the flow editor's active field is built from: the field, the page's Word import
// into it, and the hooks that keep the field active while the author works in the toolbar.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/editor/proposition_picker_data.h"
#include "records.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::flow_editor {

struct FlowFieldToolbarInputs {
  richtext::editor::RichTextController* controller = nullptr;
  QWidget* field = nullptr;
  std::function<void()> importDocx;
  // The field's key: the toolbar's view key.
  QString fieldKey;
  // The clues the field offers; none: no clue tools.
  std::optional<std::vector<SolutionProposition>> clues;
  // The field's clue picker (inserts and creates at its caret); none: no picker.
  std::optional<flow::PropositionPickerData> pickerData;
  // Set by the factory: takes the picker's data anew after the flow changed.
  std::shared_ptr<std::function<void(const std::optional<flow::PropositionPickerData>&)>> pickerDataChanged =
      std::make_shared<std::function<void(const std::optional<flow::PropositionPickerData>&)>>();
  // An interaction in the toolbar starts: the field is pinned.
  std::function<void()> onInteraction;
  // The toolbar's drawer, kept by the page: open keeps the field active.
  bool expanded = false;
  std::function<void(bool expanded)> onExpandedChanged;
};

// The toolbar of one field; null: none.
using FlowRichToolbarFactory = std::function<QWidget*(const FlowFieldToolbarInputs&)>;

}  // namespace vorlen::flow_editor
