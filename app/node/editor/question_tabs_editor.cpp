#include "node/editor/question_tabs_editor.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "frame/helpers/app_log.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/views/error_message_view.h"
#include "frame/views/icon_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/skeletons.h"
#include "node/editor/question_editor_style.h"
#include "node/editor/question_name_control.h"
#include "node/previews/node_content_preview.h"
#include "node/sessions/problem_identity.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/editor_route.h"

namespace vorlen::node_editor {

using node_sessions::NodeContentState;

namespace {

QWidget* separator() {
  auto* line = new QWidget;
  line->setObjectName(QStringLiteral("problem-toolbar-separator"));
  line->setFixedWidth(style::kTabsSeparatorWidth);
  line->setAutoFillBackground(true);
  line->setBackgroundRole(QPalette::Mid);
  line->setContentsMargins(0, style::kTabsSeparatorMargin, 0, style::kTabsSeparatorMargin);
  return line;
}

views::IconButton* iconButton(views::AppIcon icon, const QString& name, const QString& tooltip,
                              views::IconRole role = views::IconRole::foreground) {
  const int size = std::max(style::kTabsIconButtonMin, style::kTabsToolbarHeight - 16);
  auto* button = new views::IconButton(icon, size - 8, role);
  button->setObjectName(name);
  button->setFixedSize(size, size);
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  return button;
}

}  // namespace

QuestionTabsEditor::QuestionTabsEditor(state::StateContainer& container, QuestionTabsEditorInputs inputs,
                                       QWidget* parent)
    : QWidget(parent), container_(container), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("QuestionTabsEditor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolbar_ = new QWidget;
  toolbar_->setObjectName(QStringLiteral("problem-editor-toolbar"));
  toolbarRow_ = new QHBoxLayout(toolbar_);
  toolbarRow_->setContentsMargins(style::kTabsSidePadding, 0, style::kTabsSidePadding, 0);
  toolbarRow_->setSpacing(4);
  auto* toolbarScroll = new QScrollArea;
  toolbarScroll->setFrameShape(QFrame::NoFrame);
  toolbarScroll->setWidgetResizable(true);
  toolbarScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  toolbarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  toolbarScroll->setFixedHeight(style::kTabsToolbarHeight);
  toolbarScroll->viewport()->setAutoFillBackground(false);
  toolbar_->setAutoFillBackground(false);
  toolbarScroll->setWidget(toolbar_);
  layout->addWidget(toolbarScroll);
  tabs_ = new views::TabStrip;
  tabs_->setObjectName(QStringLiteral("question-tabs"));
  layout->addWidget(tabs_);
  layout->addSpacing(style::kQuestionLabelGap);
  pages_ = new QStackedWidget;
  auto* pagesBox = new QWidget;
  auto* pagesLayout = new QVBoxLayout(pagesBox);
  pagesLayout->setContentsMargins(style::kTabsSidePadding, 0, style::kTabsSidePadding, 0);
  pagesLayout->addWidget(pages_);
  layout->addWidget(pagesBox, 1);

  QuestionNameControlInputs name;
  name.container = &container_;
  name.owner = inputs_.owner;
  name.busy = busy_;
  name.focusAfter = tabs_;
  name.onNameChanged = [this] {
    if (inputs_.onChanged) inputs_.onChanged();
  };
  nameControl_ = new QuestionNameControl(std::move(name));

  connect(tabs_, &views::TabStrip::tabPicked, this, [this](int index) { content().selectProblem(index); });
  auto* watched = container_.watch(node_sessions::editContentProvider(inputs_.owner), this);
  connect(watched, &state::Subscription::changed, this, &QuestionTabsEditor::onContent);
  auto* mindmap = container_.watch(spectrum::editMindmapProvider, this);
  connect(mindmap, &state::Subscription::changed, this, &QuestionTabsEditor::onContent);
  auto* capabilities = container_.watch(spectrum::mindmapEditorCapabilitiesProvider, this);
  connect(capabilities, &state::Subscription::changed, this, &QuestionTabsEditor::onContent);
  onContent();
}

node_sessions::EditContent& QuestionTabsEditor::content() const {
  return container_.notifier(node_sessions::editContentProvider(inputs_.owner));
}

int QuestionTabsEditor::selectedIndex() const {
  if (!shown_ || shown_->problems.empty()) return 0;
  return std::clamp(shown_->selectedProblemIndex, 0, int(shown_->problems.size()) - 1);
}

ProblemEditorView* QuestionTabsEditor::selectedEditor() const {
  return qobject_cast<ProblemEditorView*>(pages_->currentWidget());
}

QWidget* QuestionTabsEditor::toolbarField() const {
  ProblemEditorView* editor = selectedEditor();
  return editor ? editor->toolbarField() : nullptr;
}

QAbstractButton* QuestionTabsEditor::button(const QString& objectName) const {
  return toolbar_->findChild<QAbstractButton*>(objectName);
}

bool QuestionTabsEditor::hasDirtyReference(const Problem& problem) const {
  if (!problem.contentId) return false;
  const auto* value = container_.peek(spectrum::editMindmapProvider);
  const auto* state = value ? value->valueOrNull() : nullptr;
  if (!state) return false;
  for (const ProblemContentNodeRef& ref : state->document->problemContentNodeRefs)
    if (ref.dirty && ref.refParentId == *problem.contentId) return true;
  return false;
}

void QuestionTabsEditor::onContent() {
  if (container_.isDisposed()) return;
  const auto* value = container_.peek(node_sessions::editContentProvider(inputs_.owner));
  const NodeContentState* state = value ? value->valueOrNull() : nullptr;
  if (!state) {
    QWidget* stand = nullptr;
    if (value && value->hasError() && !value->isLoading()) {
      stand = new views::ErrorMessageView(value->error(), stackTraceOf(value->error()));
    } else if (!shown_ && !loading_) {
      stand = new views::RichTextBodySkeleton;
      stand->setObjectName(QStringLiteral("question-editor-tabs-skeleton"));
    }
    if (stand) {
      if (loading_) loading_->deleteLater();
      loading_ = stand;
      pages_->addWidget(stand);
      pages_->setCurrentWidget(stand);
    }
    return;
  }
  if (loading_) {
    loading_->deleteLater();
    loading_ = nullptr;
  }
  shown_ = *state;
  const int count = int(state->problems.size());
  const int selected = selectedIndex();
  std::vector<views::TabLabel> labels;
  bool anyDirty = false;
  for (int i = 0; i < count; ++i) {
    const bool dirty = hasDirtyReference(state->problems[size_t(i)]);
    anyDirty = anyDirty || dirty;
    labels.push_back({node_previews::questionTabLabel(state->problems[size_t(i)], i), dirty});
  }
  if (labels.empty()) labels.push_back({QStringLiteral("题目 1"), false});
  tabs_->setTabs(labels, selected);
  if (count > 0) nameControl_->setQuestion(state->problems[size_t(selected)], selected);
  const bool mayChange = spectrum::readMindmapEditorCapabilities(container_).canEditProblemList;
  rebuildToolbar(count, mayChange, anyDirty);
  syncEditors(*state);
  reactToLocate();
}

void QuestionTabsEditor::rebuildToolbar(int count, bool mayChange, bool anyDirty) {
  const auto shape = std::make_tuple(std::min(count, 2), mayChange, anyDirty);
  if (toolbarShape_ != shape) {
    toolbarShape_ = shape;
    while (QLayoutItem* item = toolbarRow_->takeAt(0)) {
      if (QWidget* widget = item->widget(); widget && widget != nameControl_) {
        widget->hide();
        widget->deleteLater();
      }
      delete item;
    }
    toolbarRow_->addWidget(nameControl_);
    if (mayChange) {
      toolbarRow_->addWidget(separator());
      if (count >= 2) {
        auto* back = iconButton(views::AppIcon::chevronLeft, QStringLiteral("problem-move-back"),
                                QStringLiteral("向前移动当前题目排序"));
        connect(back, &QAbstractButton::clicked, this, [this] { moveSelected(-1); });
        toolbarRow_->addWidget(back);
        auto* forward = iconButton(views::AppIcon::chevronRight, QStringLiteral("problem-move-forward"),
                                   QStringLiteral("向后移动当前题目排序"));
        connect(forward, &QAbstractButton::clicked, this, [this] { moveSelected(1); });
        toolbarRow_->addWidget(forward);
      }
      auto* add = iconButton(views::AppIcon::plus, QStringLiteral("problem-add"), QStringLiteral("新增题目"));
      connect(add, &QAbstractButton::clicked, this, &QuestionTabsEditor::addQuestion);
      toolbarRow_->addWidget(add);
      auto* remove = iconButton(views::AppIcon::trash, QStringLiteral("problem-delete"),
                                QStringLiteral("删除当前题目"), views::IconRole::destructive);
      connect(remove, &QAbstractButton::clicked, this, &QuestionTabsEditor::deleteSelected);
      toolbarRow_->addWidget(remove);
    }
    if (anyDirty || mayChange) {
      toolbarRow_->addWidget(separator());
      if (anyDirty) {
        toolbarRow_->addWidget(new shell::HelpPopoverButton(
            {.title = QStringLiteral("为什么会出现红点提示？"),
             .text = QStringLiteral(
                 "带有红点的题目标签表示该题目内引用了某些已被删除或失效的外部数据（如嵌入的节点内容）。"
                 "\n\n请检查对应题目中的引用块，并重新插入有效引用以消除红点。"),
             .topicKey = QStringLiteral("node_editor.problem_dirty_ref"),
             .tooltip = QStringLiteral("为什么会出现红点提示？"),
             .iconSize = style::kTabsHelpIconSize}));
      }
      if (mayChange) {
        toolbarRow_->addWidget(new shell::HelpPopoverButton(
            {.title = QStringLiteral("说明"),
             .text = QStringLiteral("点击「新增题目按钮」新增同类型题目，左右箭头调整题目排序，垃圾桶删除题目"
                                    "。一个题型下可添加多道题目。"),
             .topicKey = QStringLiteral("node_editor.question_tabs"),
             .tooltip = QStringLiteral("查看说明"),
             .iconSize = style::kTabsHelpIconSize}));
      }
    }
    toolbarRow_->addStretch();
  }
  const int selected = selectedIndex();
  if (auto* back = button(QStringLiteral("problem-move-back"))) back->setEnabled(selected > 0);
  if (auto* forward = button(QStringLiteral("problem-move-forward")))
    forward->setEnabled(selected < count - 1);
  if (auto* remove = button(QStringLiteral("problem-delete"))) {
    remove->setEnabled(count >= 2);
    remove->setToolTip(count < 2 ? QStringLiteral("至少保留一题") : QStringLiteral("删除当前题目"));
  }
}

void QuestionTabsEditor::syncEditors(const NodeContentState& state) {
  std::map<QString, QPointer<ProblemEditorView>> kept;
  const int selected = selectedIndex();
  ProblemEditorView* current = nullptr;
  for (size_t i = 0; i < state.problems.size(); ++i) {
    const Problem& problem = state.problems[i];
    const QString key = node_sessions::problemEditorIdentityKey(problem);
    QPointer<ProblemEditorView> editor;
    if (auto found = editors_.find(key); found != editors_.end() && found->second) editor = found->second;
    if (!editor) {
      ProblemEditorViewInputs in;
      in.owner = inputs_.owner;
      in.problem = problem;
      in.problemIndex = int(i);
      in.editorScopeId = inputs_.editorScopeId;
      in.selectedTab = int(i) == selected;
      in.hostActive = inputs_.active;
      in.draftScope = inputs_.draftScope;
      in.onChanged = inputs_.onChanged;
      in.onLocateHandled = inputs_.onLocateHandled;
      in.onInsertImage = inputs_.onInsertImage;
      in.onInsertVideo = inputs_.onInsertVideo;
      in.onImportDocx = inputs_.onImportDocx;
      in.onIntroduceChildNodes = inputs_.onIntroduceChildNodes;
      in.openReferencedNode = inputs_.openReferencedNode;
      in.reportToolbarKey = [self = QPointer<QuestionTabsEditor>(this)](const QString&) {
        if (self) emit self->selectionSettled();
      };
      editor = new ProblemEditorView(container_, std::move(in));
      pages_->addWidget(editor);
    }
    editor->setProblem(problem, int(i));
    editor->setActive(inputs_.active, int(i) == selected);
    if (int(i) == selected) current = editor;
    kept[key] = editor;
  }
  for (auto& [key, editor] : editors_) {
    if (editor && !kept.count(key)) {
      pages_->removeWidget(editor);
      editor->deleteLater();
    }
  }
  editors_ = std::move(kept);
  if (current) pages_->setCurrentWidget(current);
  // Only the question the event names takes it up: another one would report its own field as located.
  const bool belongs = locateEvent_ && !state.problems.empty() &&
                       std::clamp(locateEvent_->problemIndex, 0, int(state.problems.size()) - 1) == selected;
  for (auto& [key, editor] : editors_)
    if (editor) editor->setLocateEvent(editor == current && belongs ? locateEvent_ : std::nullopt);
}

void QuestionTabsEditor::setActive(bool active) {
  if (inputs_.active == active) return;
  inputs_.active = active;
  if (!active && waitingSerial_) {
    const qint64 serial = *waitingSerial_;
    waitingSerial_.reset();
    QPointer<QuestionTabsEditor> self(this);
    frame::addPostFrameCallback([self, serial] {
      if (self && self->inputs_.onLocateHandled) self->inputs_.onLocateHandled(serial);
    });
  }
  if (shown_) syncEditors(*shown_);
  reactToLocate();
}

void QuestionTabsEditor::setLocateEvent(const std::optional<node_fields::IssueLocateEvent>& event) {
  locateEvent_ = event;
  if (ProblemEditorView* editor = selectedEditor()) {
    const bool belongs =
        event && shown_ && !shown_->problems.empty() &&
        std::clamp(event->problemIndex, 0, int(shown_->problems.size()) - 1) == selectedIndex();
    editor->setLocateEvent(belongs ? event : std::nullopt);
  }
  reactToLocate();
}

void QuestionTabsEditor::reactToLocate() {
  if (!inputs_.active || !locateEvent_ || !shown_ || shown_->problems.empty()) return;
  const node_fields::IssueLocateEvent event = *locateEvent_;
  const int count = int(shown_->problems.size());
  const int target = std::clamp(event.problemIndex, 0, count - 1);
  QPointer<QuestionTabsEditor> self(this);
  if (target == selectedIndex() && !node_fields::isLocatableInNodeEditor(event)) {
    if (handledSerial_ == event.serial) return;
    handledSerial_ = event.serial;
    frame::addPostFrameCallback([self, serial = event.serial] {
      if (self && self->inputs_.onLocateHandled) self->inputs_.onLocateHandled(serial);
    });
    return;
  }
  const auto locator = node_fields::locatorForFieldPath(event);
  if (!locator ||
      values::canonicalLocateField(*locator) != std::optional<QString>(QStringLiteral("problem.name")))
    return;
  if (handledSerial_ == event.serial || *busy_) return;
  if (target == selectedIndex()) {
    waitingSerial_.reset();
    openNameDialogFor(event.serial);
    return;
  }
  if (waitingSerial_ == event.serial) return;
  waitingSerial_ = event.serial;
  content().selectProblem(target);
}

void QuestionTabsEditor::openNameDialogFor(qint64 serial) {
  QPointer<QuestionTabsEditor> self(this);
  frame::addPostFrameCallback([self, serial] {
    if (!self || *self->busy_ || self->handledSerial_ == serial) return;
    // Recorded before the dialog runs: a rebuild meanwhile opens nothing more.
    self->handledSerial_ = serial;
    shell::startGuarded(QStringLiteral("QuestionTabsEditor.locateName"), self,
                        [self, serial]() -> QCoro::Task<void> {
                          if (!self) co_return;
                          auto opening = self->nameControl_->openQuestionNameDialog();
                          const bool ran = co_await std::move(opening);
                          if (!self) co_return;
                          if (!ran) {
                            self->handledSerial_.reset();
                            co_return;
                          }
                          self->waitingSerial_.reset();
                          if (self->inputs_.onLocateHandled) self->inputs_.onLocateHandled(serial);
                        });
  });
}

void QuestionTabsEditor::reportChange() {
  if (inputs_.onChanged) inputs_.onChanged();
}

void QuestionTabsEditor::moveSelected(int delta) {
  if (!shown_) return;
  const int selected = selectedIndex();
  content().moveProblem(selected, selected + delta);
  reportChange();
}

void QuestionTabsEditor::addQuestion() {
  QPointer<QuestionTabsEditor> self(this);
  shell::startGuarded(QStringLiteral("QuestionTabsEditor.addProblem"), this, [self]() -> QCoro::Task<void> {
    if (!self) co_return;
    self->content().addProblem();
    self->reportChange();
  });
}

void QuestionTabsEditor::deleteSelected() {
  if (!shown_ || shown_->problems.size() < 2) return;
  QPointer<QuestionTabsEditor> self(this);
  shell::startGuarded(QStringLiteral("QuestionTabsEditor.removeProblem"), this,
                      [self]() -> QCoro::Task<void> {
                        if (!self) co_return;
                        auto asking = views::askToConfirm(self, QStringLiteral("删除当前题目？"),
                                                          QStringLiteral("删除后将无法在此处恢复。"),
                                                          {.label = QStringLiteral("取消"),
                                                           .variant = views::ButtonVariant::outline,
                                                           .objectName = QStringLiteral("cancel")},
                                                          {.label = QStringLiteral("删除"),
                                                           .variant = views::ButtonVariant::outline,
                                                           .objectName = QStringLiteral("delete"),
                                                           .destructiveLabel = true},
                                                          QStringLiteral("problem-delete-dialog"));
                        const bool confirmed = co_await std::move(asking);
                        if (!confirmed || !self || !self->shown_) co_return;
                        self->content().removeProblemAt(self->selectedIndex());
                        self->reportChange();
                      });
}

}  // namespace vorlen::node_editor
