#pragma once
// What a read-only question preview shows of its solution flow: the flow its canvas draws (none until it
// draws one) and the plain text of its steps, one line per step with content.
#include <QStringList>
#include <QWidget>

#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/views/scoped_flow_view.h"
#include "richtext/plain_text.h"

namespace vorlen::test {

inline const SolutionFlow* previewedFlow(const QWidget* preview) {
  const auto* panel = preview->findChild<flow_editor::ScopedSolutionFlowView*>();
  if (!panel) return nullptr;
  const auto* canvas = qobject_cast<const flow_canvas::SolutionFlowCanvas*>(panel->inlineCanvas());
  return canvas && canvas->workingFlow() ? canvas->workingFlow().get() : nullptr;
}

inline QStringList previewedSteps(const QWidget* preview) {
  QStringList steps;
  const SolutionFlow* flow = previewedFlow(preview);
  if (!flow) return steps;
  for (const SolutionSegment& segment : flow->segments) {
    QStringList parts;
    for (const std::optional<QString>& field :
         {segment.derivationDelta, segment.outputDelta, segment.narrativeDelta}) {
      const QString text = field ? richtext::deltaPlainTextWithPlaceholders(*field).trimmed() : QString();
      if (!text.isEmpty()) parts << text;
    }
    if (!parts.isEmpty()) steps << parts.join(QStringLiteral(" → "));
  }
  return steps;
}

}  // namespace vorlen::test
