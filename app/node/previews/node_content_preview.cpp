/*
 * Builds read-only previews of a node: its title, then a lecture body or tabbed questions. The
 * main widget watches a provider; each change runs onContent(), which keeps, patches or replaces
 * the one view in its column. Picking a tab only tells the notifier, and the screen follows when
 * the new state comes back. Stored rich text goes through readonlyControllerOf(), whose null
 * result stands for unusable text and leads to a notice. The destructors delete the views before
 * the container or controller those views use.
 */
#include "node/previews/node_content_preview.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/helpers/app_log.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/outlined_box.h"
#include "frame/views/skeletons.h"
#include "frame/views/tab_strip.h"
#include "frame/views/themed_label.h"
#include "learning/preview/preview_content.h"
#include "learning/preview/problem_preview.h"
#include "node/previews/node_previews_style.h"
#include "node/sessions/problem_content.h"
#include "node/sessions/problem_editor.h"
#include "richtext/builders/embed_builder_lists.h"
#include "richtext/delta.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "richtext/embed_views/node_embed_views.h"
#include "richtext/json_util.h"

namespace vorlen::node_previews {

using node_sessions::NodeContentState;
using richtext::editor::RichTextController;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

ThemedLabel* caption(const QString& text) {
  return new ThemedLabel(text, TextRole::mutedForeground, TextSize::small12);
}

QWidget* outlined(QWidget* inner) {
  auto* box = new views::OutlinedBox(style::kBoxRadius, views::OutlinedBox::Fill::background);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(style::kBoxPadding, style::kBoxPadding, style::kBoxPadding, style::kBoxPadding);
  layout->addWidget(inner);
  return box;
}

QWidget* centredText(const QString& text, int above, QString name) {
  auto* box = new QWidget;
  box->setObjectName(std::move(name));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, above, 0, above);
  auto* label = new ThemedLabel(text, TextRole::mutedForeground, TextSize::body14);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  return box;
}

// A scrollable column with the given padding.
QScrollArea* scrollColumn(QWidget* content) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the content follow the viewport's size; without it the column would keep its own size and
  // not reflow with the window.
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  return scroll;
}

}  // namespace

// A blank or missing name falls back to the position counted from 1: index 0 gives "题目 1", and a
// name of spaces counts as blank.
QString questionTabLabel(const Problem& problem, int index) {
  const QString name = problem.name ? problem.name->trimmed() : QString();
  return name.isEmpty() ? QStringLiteral("题目 %1").arg(index + 1) : name;
}

// Reads stored JSON into a read-only controller, or returns null for text that can't be decoded,
// isn't an array, is an empty array or is refused by documentFromOps. With acceptOps an object
// such as {"ops":[...]} is unwrapped first; without it that same object gives null, while a bare
// array passes either way.
std::shared_ptr<RichTextController> readonlyControllerOf(const QString& stored, bool acceptOps) {
  std::optional<Json> decoded = richtext::decodeJson(stored);
  if (decoded && acceptOps && decoded->is_object()) {
    const Json* ops = richtext::member(*decoded, "ops");
    decoded = ops ? std::optional<Json>(*ops) : std::nullopt;
  }
  if (!decoded || !decoded->is_array() || decoded->empty()) return nullptr;
  // An exception while building the document ends as null like other unusable input, so callers
  // need just one check.
  try {
    const std::optional<richtext::Delta> document = richtext::documentFromOps(*decoded);
    if (!document) return nullptr;
    auto controller =
        std::make_shared<RichTextController>(*document, richtext::editor::TextSelection::collapsed(0));
    controller->setReadOnly(true);
    return controller;
  } catch (...) {
    return nullptr;
  }
}

NodeContentPreview::NodeContentPreview(state::StateContainer* container,
                                       node_sessions::NodeEmbedContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(QStringLiteral("node-content-preview"));
  if (!container) {
    // No server here: stored media keep the addresses they carry.
    ownContainer_ = std::make_unique<state::StateContainer>(
        std::vector<state::Override>{node_sessions::problemMediaRefreshProvider.overrideWithValue(
            [](qint64, Uuid, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; })});
    // From here on both cases use the same pointer; ownContainer_ keeps the private container
    // alive for the widget.
    container = ownContainer_.get();
  }
  container_ = container;
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  // Without a node nothing is watched, so onContent() never runs and this view stays.
  if (!context_.node) {
    column_->addWidget(new views::EmptyStateView(QStringLiteral("没有可预览的节点")));
    return;
  }
  auto* subscription = container_->watch(learning::previewContentProvider(context_), this);
  connect(subscription, &state::Subscription::changed, this, &NodeContentPreview::onContent);
  // The first run is explicit, so the column is filled at construction and does not wait for a
  // change.
  onContent();
}

// Qt would delete the child views in ~QWidget, after the members, ownContainer_ among them, are
// destroyed, so the shown view is deleted by hand first.
NodeContentPreview::~NodeContentPreview() {
  // Views go before the container they read.
  delete shown_;
}

// Replaces the shown view. The old one is hidden at once, since deleteLater() leaves it in place
// until the event loop runs and both would share the column. Immediate deletion could destroy a
// button whose click signal is still being delivered, such as the retry button.
void NodeContentPreview::show(QWidget* view) {
  if (shown_) {
    shown_->hide();
    shown_->deleteLater();
  }
  shown_ = view;
  column_->addWidget(view);
  emit stateShown();
}

// Picks the view in the order data, error, loading. shownState_ holds the data on screen and is
// cleared with the error and loading views, so data arriving after them gets a full rebuild and
// not the tab shortcut, which needs a shown state.
void NodeContentPreview::onContent() {
  if (container_->isDisposed()) return;
  const auto* value = container_->peek(learning::previewContentProvider(context_));
  const NodeContentState* state = value ? value->valueOrNull() : nullptr;
  if (state) {
    // A reload keeps the previous data on screen; a changed selection only switches the tab.
    if (shownState_ && *shownState_ == *state) return;
    if (shownState_ && tabs_ && shownState_->problems == state->problems &&
        shownState_->node == state->node) {
      // Stored before the strip moves, so a nested run of onContent() with the same state would
      // find it equal and return.
      shownState_ = *state;
      tabs_->setCurrentIndex(state->selectedProblemIndex);
      showProblem(*state, state->selectedProblemIndex);
      return;
    }
    shownState_ = *state;
    show(dataView(*state));
    return;
  }
  // An error still marked as loading is a retry in progress. shownState_ was cleared with the
  // error view, so that retry falls through to the skeleton.
  if (value && value->hasError() && !value->isLoading()) {
    shownState_.reset();
    show(errorView(value->error()));
    return;
  }
  if (shownState_ && value && value->isLoading()) return;
  shownState_.reset();
  show(loadingView());
}

QWidget* NodeContentPreview::loadingView() {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(style::kLoadingPadding, style::kLoadingPadding, style::kLoadingPadding,
                             style::kLoadingPadding);
  layout->addWidget(caption(QStringLiteral("标题")));
  layout->addWidget(new views::SkeletonBox(style::kTitleSkeletonWidth, style::kTitleSkeletonHeight, 4));
  auto* block = new views::SkeletonShape(std::nullopt, style::kBodySkeletonHeight, 4);
  block->setObjectName(QStringLiteral("preview-content-skeleton"));
  layout->addWidget(block);
  layout->addStretch();
  return scrollColumn(content);
}

QWidget* NodeContentPreview::errorView(std::exception_ptr error) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("preview-content-error"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(style::kErrorPadding, style::kErrorPadding, style::kErrorPadding,
                             style::kErrorPadding);
  layout->addStretch();
  layout->addWidget(new views::ErrorMessageView(error, stackTraceOf(error)));
  auto* retry = new views::KitButton(QStringLiteral("重试"), views::ButtonVariant::outline);
  retry->setObjectName(QStringLiteral("preview-content-retry"));
  connect(retry, &QPushButton::clicked, this, [this] {
    // The outcome arrives through the watched subscription, so the button changes no view itself.
    if (!container_->isDisposed()) container_->invalidate(learning::previewContentProvider(context_));
  });
  layout->addWidget(retry, 0, Qt::AlignHCenter);
  layout->addStretch();
  return box;
}

QWidget* NodeContentPreview::dataView(const NodeContentState& state) {
  // These point into the previous view. A lecture or an unavailable node leaves them null, which
  // turns off the tab shortcut in onContent() and makes showProblem() return at once.
  tabs_ = nullptr;
  problemArea_ = nullptr;
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(style::kDataPadding, style::kDataPadding, style::kDataPadding,
                             style::kDataPadding);
  layout->setSpacing(style::kSectionGap);
  layout->addWidget(caption(QStringLiteral("标题")));
  auto* title = new editor_views::InlineDeltaText(state.title.isEmpty() ? state.node.title : state.title, 1);
  title->setObjectName(QStringLiteral("preview-title"));
  layout->addWidget(outlined(title));
  if (state.node.kind == ServerNodeKind::section) {
    layout->addWidget(caption(QStringLiteral("精讲内容")));
    layout->addWidget(outlined(new NodeLecturePreview(context_, state)));
  } else if (state.contentUnavailable) {
    layout->addWidget(centredText(QStringLiteral("暂无可预览题目"), style::kNothingPadding,
                                  QStringLiteral("preview-no-problems")));
  } else {
    tabs_ = new views::TabStrip;
    tabs_->setObjectName(QStringLiteral("preview-problem-tabs"));
    std::vector<views::TabLabel> labels;
    for (size_t i = 0; i < state.problems.size(); ++i)
      labels.push_back({questionTabLabel(state.problems[i], int(i)), false});
    // With no problems the strip still gets one tab, and showProblem() puts the empty notice under
    // it.
    if (labels.empty()) labels.push_back({QStringLiteral("题目 1"), false});
    tabs_->setTabs(labels, state.selectedProblemIndex);
    connect(tabs_, &views::TabStrip::tabPicked, this, [this](int index) {
      if (container_->isDisposed()) return;
      container_->notifier(learning::previewContentProvider(context_)).selectProblem(index);
    });
    layout->addWidget(tabs_);
    problemArea_ = new QWidget;
    auto* area = new QVBoxLayout(problemArea_);
    area->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(problemArea_);
    showProblem(state, tabs_->currentIndex());
  }
  layout->addStretch();
  return scrollColumn(content);
}

void NodeContentPreview::showProblem(const NodeContentState& state, int index) {
  if (!problemArea_) return;
  QLayout* area = problemArea_->layout();
  // takeAt() hands over the layout item, and deleting that does not delete its widget, so each
  // needs its own disposal. The widget is hidden first because its deletion waits for the event
  // loop.
  while (QLayoutItem* item = area->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  if (state.problems.empty()) {
    area->addWidget(centredText(QStringLiteral("暂无题目"), style::kNothingPadding,
                                QStringLiteral("preview-empty-problem")));
    return;
  }
  // Of 3 problems, index 5 shows the last (2) and -1 the first (0). The empty list has to leave
  // earlier, because clamp needs an upper bound, here size - 1, that is not below 0.
  const int clamped = std::clamp(index, 0, int(state.problems.size()) - 1);
  const auto& owner = container_->notifier(learning::previewContentProvider(context_)).owner();
  area->addWidget(new learning::ProblemPreview(
      *container_, node_sessions::ProblemEditorArgs::of(owner, state.problems[size_t(clamped)])));
}

NodeLecturePreview::NodeLecturePreview(const node_sessions::NodeEmbedContext& context,
                                       const NodeContentState& state, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("node-lecture-preview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const QString body = state.node.introBody.value_or(QStringLiteral("[]"));
  // An {"ops":[...]} object isn't unwrapped here and leads to the notice below; the lecture body
  // has to be a bare array.
  controller_ = readonlyControllerOf(body, false);
  if (!controller_) {
    auto* box = new QWidget;
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(0, style::kLectureFailurePadding, 0, style::kLectureFailurePadding);
    auto* failed = new ThemedLabel(QStringLiteral("精讲内容解析失败，请稍后重试"), TextRole::mutedForeground,
                                   TextSize::body14);
    failed->setObjectName(QStringLiteral("lecture-preview-failed"));
    inner->addWidget(failed);
    layout->addWidget(box);
    return;
  }
  const std::vector<richtext::MediaRecord> records =
      node_sessions::mediaRecordsOf(state.node.introBodyCosIndexes.value_or(std::vector<CosIndex>{}));
  richtext::editor::EmbedBuilders builders;
  // Read-only contexts switch drilling off; others get the editable set plus a child reference
  // builder, though the controller itself stays read-only. The flow scope builders are added in
  // both cases.
  if (context.readOnly) {
    builders = richtext::builders::readonlyEmbedBuilders({.drillAllowed = false, .media = records});
  } else {
    builders = richtext::builders::editableProblemEmbedBuilders(
        {}, richtext::builders::mediaEmbedBuilders(context.spectrumId, records, {}, {}), records, {});
    builders.push_back(std::make_shared<richtext::ChildReferenceEmbedBuilder>());
  }
  for (const auto& builder : richtext::builders::flowScopeReferenceEmbedBuilders())
    builders.push_back(builder);
  view_ = learning::fittedReadonlyEditor(controller_.get(), std::move(builders), this);
  view_->setObjectName(QStringLiteral("lecture-preview-body"));
  layout->addWidget(view_);
}

// The view goes first because it was built on a raw pointer to the controller; left to ~QWidget,
// it would outlive both dispose() and controller_.
NodeLecturePreview::~NodeLecturePreview() {
  delete view_;
  if (controller_) controller_->dispose();
}

ReadonlyRichTextBody::ReadonlyRichTextBody(ReadonlyRichTextBodyInputs inputs, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("readonly-rich-text-body"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Accepts a bare array and an {"ops":[...]} object alike, unlike the lecture body.
  controller_ = readonlyControllerOf(inputs.content, true);
  if (!controller_) {
    auto* empty =
        new views::EmptyStateView(QStringLiteral("内容暂时无法展示"), std::nullopt, nullptr, nullptr, true);
    empty->setObjectName(QStringLiteral("readonly-body-unavailable"));
    layout->addWidget(empty);
    return;
  }
  richtext::builders::ReadonlyEmbedBuilderOptions options;
  options.drillAllowed = inputs.drillDown;
  options.mediaBase = inputs.mediaBase;
  // The callback is passed on only with drillDown set, so a caller may supply it and still have
  // drilling off.
  if (inputs.drillDown && inputs.onDrillDown) options.onDrillDown = inputs.onDrillDown;
  view_ = learning::fittedReadonlyEditor(controller_.get(),
                                         richtext::builders::readonlyEmbedBuilders(options), this);
  view_->setObjectName(QStringLiteral("readonly-body-view"));
  layout->addWidget(view_);
}

// Same order as in NodeLecturePreview: the view first, then the controller it points to.
ReadonlyRichTextBody::~ReadonlyRichTextBody() {
  delete view_;
  if (controller_) controller_->dispose();
}

}  // namespace vorlen::node_previews
