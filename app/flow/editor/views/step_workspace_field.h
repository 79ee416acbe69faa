#pragma once
// One open field of the step workspace (its own detail, shared by the workspace's source files).
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "flow/editor/model/field_keys.h"
#include "flow/editor/views/step_workspace.h"
#include "records.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editor/rich_text_editor.h"

namespace vorlen::flow_editor {

struct StepWorkspace::Field {
  QString key;
  Uuid segmentId;
  StepFieldName name = StepFieldName::derivation;
  std::shared_ptr<richtext::editor::RichTextController> controller;
  richtext::editor::RichTextEditor* editor = nullptr;
  QPointer<QWidget> box;
  // The stem's explanation: its editor keeps its own text and builders.
  bool stem = false;
};

}  // namespace vorlen::flow_editor
