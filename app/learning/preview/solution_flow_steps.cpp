/*
 * Draws the steps of a question's solution flow under a fixed title. The constructor puts a
 * loading line in the body and starts loadSteps, which waits for the resolver and hands the
 * outcome to show or showFailure. Both swap the body through replaceBody, set loaded_ and emit
 * loadedChanged, so a failed load counts as loaded too. The load can outlast the widget, which is
 * why it holds the widget by QPointer and tests it after the wait.
 */
#include "learning/preview/solution_flow_steps.h"

#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/views/themed_label.h"
#include "learning/node_preview_style.h"
#include "richtext/plain_text.h"

namespace vorlen::learning {

namespace {

views::ThemedLabel* stepLabel(const QString& text, views::TextRole role, QWidget* parent) {
  auto* label = new views::ThemedLabel(text, role, views::TextSize::body14, parent);
  label->setWordWrap(true);
  // Plain text keeps a "<" or "&" in a step from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// Joins the derivation, output and narrative that have text, in that order: "a=b", none and "so c"
// give "a=b → so c". With no text in the three the result is empty, and show skips the segment.
QString stepText(const SolutionSegment& segment) {
  QStringList parts;
  for (const std::optional<QString>& field :
       {segment.derivationDelta, segment.outputDelta, segment.narrativeDelta}) {
    const QString text = field ? richtext::deltaPlainTextWithPlaceholders(*field).trimmed() : QString();
    if (!text.isEmpty()) parts << text;
  }
  return parts.join(QStringLiteral(" → "));
}

}  // namespace

QCoro::Task<void> SolutionFlowStepsView::loadSteps(
    QPointer<SolutionFlowStepsView> self,
    std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> resolver, QStringList tokens) {
  try {
    auto loading = resolver->load(std::move(tokens));
    std::vector<SolutionFlow> flows = co_await std::move(loading);
    if (self) self->show(flows);
  } catch (...) {
    if (self) self->showFailure(errors::AppError::from(std::current_exception())->userMessage());
  }
}

std::optional<QString> previewProblemToken(const Problem& problem) {
  if (problem.contentId) return problem.contentId->text();
  if (problem.content && problem.content->id) return problem.content->id->text();
  return std::nullopt;
}

SolutionFlowStepsView::SolutionFlowStepsView(
    std::shared_ptr<const node_sessions::EmbedSolutionFlowResolver> resolver, QString problemToken,
    QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("node-preview-flow"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kFlowSpacing);
  auto* title = new views::ThemedLabel(QStringLiteral("解题流程"), views::TextRole::mutedForeground,
                                       views::TextSize::small12, this);
  column->addWidget(title);
  // Set before the load starts, since a load that ends at once replaces this line while the
  // constructor still runs.
  replaceBody(stepLabel(QStringLiteral("加载中..."), views::TextRole::mutedForeground, this));
  // Without a resolver the view settles as having no flow. loadedChanged then fires before a
  // caller can connect, so isLoaded() has to be asked as well.
  if (!resolver || !resolver->load) {
    show({});
    return;
  }
  QStringList tokens;
  tokens << problemToken;
  loadSteps(this, std::move(resolver), std::move(tokens));
}

void SolutionFlowStepsView::replaceBody(QWidget* body) {
  if (body_) {
    layout()->removeWidget(body_);
    body_->deleteLater();
  }
  body_ = body;
  layout()->addWidget(body_);
}

void SolutionFlowStepsView::show(const std::vector<SolutionFlow>& flows) {
  auto* box = new QWidget(this);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  int number = 0;
  for (const SolutionFlow& flow : flows) {
    for (const SolutionSegment& segment : flow.segments) {
      const QString text = stepText(segment);
      if (text.isEmpty()) continue;
      // The text goes in last, so a "%1" inside it stays as it is. The number counts shown steps
      // across the flows: two flows with 2 and 3 of them give 1 to 5.
      auto* step =
          stepLabel(QStringLiteral("%1. %2").arg(++number).arg(text), views::TextRole::foreground, box);
      step->setObjectName(QStringLiteral("node-preview-flow-step"));
      column->addWidget(step);
    }
  }
  if (number == 0)
    column->addWidget(stepLabel(QStringLiteral("暂无解题流程"), views::TextRole::mutedForeground, box));
  replaceBody(box);
  loaded_ = true;
  emit loadedChanged();
}

void SolutionFlowStepsView::showFailure(const QString& reason) {
  auto* label =
      stepLabel(QStringLiteral("解题流程加载失败：%1").arg(reason), views::TextRole::destructive, this);
  label->setObjectName(QStringLiteral("node-preview-flow-error"));
  replaceBody(label);
  loaded_ = true;
  emit loadedChanged();
}

}  // namespace vorlen::learning
