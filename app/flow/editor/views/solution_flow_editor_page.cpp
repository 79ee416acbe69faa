#include "flow/editor/views/solution_flow_editor_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "flow/editor/views/solution_flow_editor_page_style.h"
#include "flow/model/flow_steps.h"
#include "frame/helpers/app_log.h"
#include "frame/phase/completion.h"
#include "frame/shell/guarded_action.h"
#include "frame/state/state_scope.h"
#include "frame/views/active_scope.h"
#include "frame/views/back_header.h"
#include "frame/views/kit_button.h"
#include "frame/views/outlined_box.h"
#include "frame/views/page_navigator.h"
#include "frame/views/themed_label.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/delta_json.h"
#include "richtext/embed_views/node_embed_views.h"

namespace vorlen::flow_editor {

using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;
namespace style = page_style;

struct SolutionFlowEditorPage::Outcome {
  SolutionFlowEditorResult result;
  frame::Completion gone;
};

struct SolutionFlowEditorPage::Field {
  Uuid segmentId;
  // Which text of the segment the field holds.
  bool narrative = false;
  QString label;
  // Shared: a Word import holds it while it runs.
  std::shared_ptr<RichTextController> controller;
  RichTextEditor* editor = nullptr;
  QWidget* box = nullptr;
};

namespace {

bool isNarrative(const SolutionSegment& segment) {
  return segment.type == SolutionSegmentType::narrative;
}

}  // namespace

SolutionFlowEditorPage::SolutionFlowEditorPage(SolutionFlowEditorLaunch launch, QWidget* parent)
    : QWidget(parent), launch_(std::move(launch)), outcome_(std::make_shared<Outcome>()) {
  setObjectName(QStringLiteral("SolutionFlowEditorPage"));
  docxImport_ = new docx_import::DocxImportRun(this);
  connect(docxImport_, &docx_import::DocxImportRun::runningChanged, this,
          &SolutionFlowEditorPage::setImporting);
  flow_ = launch_.locate.flow ? *launch_.locate.flow
                              : flow::newSolutionFlow(launch_.scopeKind, launch_.scopeRefId);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(style::kPagePadding, style::kPagePadding, style::kPagePadding,
                             style::kPagePadding);
  layout->setSpacing(style::kHeaderGap);

  auto* header = new QWidget;
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(0, 0, 0, 0);
  QPointer<SolutionFlowEditorPage> self(this);
  // Back leaves this page only, without its leave action.
  auto* back = new views::HeaderBackButton([self]() -> QCoro::Task<> {
    if (!self) co_return;
    if (views::PageNavigator* navigator = views::PageNavigator::of(self)) navigator->maybePop();
  });
  back->setObjectName(QStringLiteral("flow-editor-back"));
  headerLayout->addWidget(back);
  auto* title = new views::ThemedLabel(QString::fromUtf8(style::kTitle), views::TextRole::foreground,
                                       views::TextSize::large16);
  title->setWeight(600);
  headerLayout->addWidget(title, 1);
  auto* discard = new views::KitButton(QString::fromUtf8(style::kDiscard), views::ButtonVariant::outline);
  discard->setObjectName(QStringLiteral("flow-editor-discard"));
  auto* save = new views::KitButton(QString::fromUtf8(style::kSave), views::ButtonVariant::primary);
  save->setObjectName(QStringLiteral("flow-editor-save"));
  headerLayout->addWidget(discard);
  headerLayout->addWidget(save);
  for (auto [button, discarding] : {std::pair{discard, true}, std::pair{save, false}}) {
    connect(button, &QPushButton::clicked, this, [self, discarding] {
      if (!self || self->leaving_) return;
      shell::startGuarded(QStringLiteral("SolutionFlowEditorPage.leave"), self,
                          [self, discarding]() -> QCoro::Task<void> {
                            if (!self) co_return;
                            co_await self->leave(discarding);
                          });
    });
  }
  layout->addWidget(header);
  if (launch_.services.draftNotice)
    if (QWidget* notice = launch_.services.draftNotice()) layout->addWidget(notice);

  toolbarSlot_ = new QWidget;
  toolbarSlot_->setObjectName(QStringLiteral("flow-editor-toolbar-slot"));
  auto* slotLayout = new QVBoxLayout(toolbarSlot_);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(toolbarSlot_);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("flow-editor-scroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* column = new QWidget;
  column->setMaximumWidth(style::kContentMaxWidth);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->setSpacing(style::kFieldGap);
  scroll->setWidget(column);
  auto* row = new QHBoxLayout;
  row->setSpacing(style::kFieldGap);
  row->addWidget(scroll, 1);
  layout->addLayout(row, 1);
  buildFields();
  for (const auto& field : fields_) {
    auto* captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->setSpacing(style::kLabelGap);
    auto* caption =
        new views::ThemedLabel(field->label, views::TextRole::foreground, views::TextSize::body14);
    caption->setWeight(600);
    captionRow->addWidget(caption);
    // While a Word import into the field runs.
    captionRow->addWidget(docx_import::docxImportSpinner(docxImport_, field->editor));
    captionRow->addStretch(1);
    columnLayout->addLayout(captionRow);
    columnLayout->addSpacing(style::kLabelGap - style::kFieldGap);
    columnLayout->addWidget(field->box);
  }
  columnLayout->addStretch(1);
  if (launch_.services.sidePanel && (sidePanel_ = launch_.services.sidePanel())) {
    sidePanel_->setFixedWidth(style::kSidePanelWidth);
    row->addWidget(sidePanel_);
  }
  if (launch_.services.refreshBuilders)
    *launch_.services.refreshBuilders = [self] {
      if (!self || !self->launch_.services.embedBuilders) return;
      for (const auto& field : self->fields_) field->editor->setBuilders(self->fieldBuilders());
    };
  openAtTarget();
}

SolutionFlowEditorPage::~SolutionFlowEditorPage() {
  for (auto& field : fields_) {
    if (field->editor) field->editor->removeEventFilter(this);
  }
  if (launch_.services.refreshBuilders) *launch_.services.refreshBuilders = nullptr;
  if (state::StateContainer* container = state::StateScope::containerOf(this);
      container && !container->isDisposed())
    views::releaseAppFocusScope(*container, this);
  outcome_->gone.complete();
}

void SolutionFlowEditorPage::buildFields() {
  const auto order = flow::labelledSegments(flow_);
  QPointer<SolutionFlowEditorPage> self(this);
  for (const auto& labelled : order) {
    if (!labelled.segment) continue;
    const SolutionSegment& segment = *labelled.segment;
    auto field = std::make_unique<Field>();
    field->segmentId = segment.id;
    field->narrative = isNarrative(segment);
    field->label = labelled.label;
    const std::optional<QString>& text = field->narrative ? segment.narrativeDelta : segment.derivationDelta;
    field->controller = richtext::clipboard::createRichTextController(
        richtext::deltaFromJsonLenient(text.value_or(QString())));
    field->editor =
        new RichTextEditor(field->controller.get(),
                           {fieldBuilders(), std::nullopt, QString::fromUtf8(style::kFieldPlaceholder)});
    field->editor->setObjectName(QStringLiteral("flow-field-") + segment.id.text());
    field->editor->setFrameShape(QFrame::NoFrame);
    field->editor->setMinimumHeight(style::kFieldMinHeight);
    field->editor->installEventFilter(this);
    auto* box = new views::OutlinedBox(style::kFieldRadius);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(style::kFieldPadding, style::kFieldPadding, style::kFieldPadding,
                                  style::kFieldPadding);
    boxLayout->addWidget(field->editor);
    field->box = box;
    connect(field->controller.get(), &RichTextController::changed, this, [self] {
      if (self) self->fieldChanged();
    });
    fields_.push_back(std::move(field));
  }
}

richtext::editor::EmbedBuilders SolutionFlowEditorPage::fieldBuilders() const {
  richtext::editor::EmbedBuilders builders;
  // Node references first: the host's chip wins over any other builder of theirs.
  const auto& open = launch_.services.openNodePreview;
  const auto& resolve = launch_.services.resolveNodeReference;
  if (open || resolve) {
    richtext::ChildReferenceEmbedBuilder::Tap tap;
    if (open) tap = [open](QWidget* tapped, const QString& nodeKey) { open(nodeKey, tapped); };
    builders.push_back(std::make_shared<richtext::ChildReferenceEmbedBuilder>(resolve, std::move(tap)));
  }
  if (launch_.services.embedBuilders)
    for (auto& builder : launch_.services.embedBuilders()) builders.push_back(std::move(builder));
  return builders;
}

SolutionFlow SolutionFlowEditorPage::currentFlow() const {
  SolutionFlow flow = flow_;
  for (const auto& field : fields_) {
    for (SolutionSegment& segment : flow.segments) {
      if (segment.id != field->segmentId) continue;
      const QString text = field->controller->document().toJsonText();
      (field->narrative ? segment.narrativeDelta : segment.derivationDelta) = text;
    }
  }
  return flow;
}

void SolutionFlowEditorPage::fieldChanged() {
  if (leaving_ || !launch_.callbacks.changed) return;
  launch_.callbacks.changed(currentFlow());
}

RichTextEditor* SolutionFlowEditorPage::fieldOf(const Uuid& segmentId) const {
  for (const auto& field : fields_)
    if (field->segmentId == segmentId) return field->editor;
  return nullptr;
}

std::vector<RichTextEditor*> SolutionFlowEditorPage::fields() const {
  std::vector<RichTextEditor*> out;
  for (const auto& field : fields_) out.push_back(field->editor);
  return out;
}

void SolutionFlowEditorPage::showToolbarFor(const Field& field) {
  if (toolbarField_ == &field || !launch_.toolbarFactory) return;
  if (toolbar_) {
    toolbar_->hide();
    toolbar_->deleteLater();
  }
  toolbarField_ = &field;
  FlowFieldToolbarInputs inputs{field.controller.get(), field.editor, {}};
  if (launch_.services.importDocx) {
    QPointer<SolutionFlowEditorPage> self(this);
    QPointer<RichTextEditor> editor(field.editor);
    inputs.importDocx = [self, editor] {
      if (self && editor) self->importDocx(editor);
    };
  }
  toolbar_ = launch_.toolbarFactory(inputs);
  if (!toolbar_) return;
  toolbarSlot_->layout()->addWidget(toolbar_);
  setImporting(docxImport_->isRunning());
}

RichTextEditor* SolutionFlowEditorPage::importingField() const {
  return qobject_cast<RichTextEditor*>(docxImport_->field());
}

void SolutionFlowEditorPage::importDocx(RichTextEditor* editor) {
  if (docxImport_->isRunning() || leaving_ || !launch_.services.importDocx) return;
  const Field* field = nullptr;
  for (const auto& f : fields_)
    if (f->editor == editor) field = f.get();
  if (!field) return;
  QPointer<SolutionFlowEditorPage> self(this);
  docxImport_->start(
      this, QStringLiteral("SolutionFlowEditorPage.importDocx"),
      [self, run = launch_.services.importDocx, controller = field->controller]() -> QCoro::Task<bool> {
        if (!self) co_return false;
        // Its dialogs belong to the page.
        auto importing = run(controller, self.data());
        co_return co_await std::move(importing);
      },
      field->editor);
}

void SolutionFlowEditorPage::setImporting(bool importing) {
  // One run at a time: the toolbar's import waits for the run to end.
  if (toolbar_)
    if (auto* action = toolbar_->findChild<QWidget*>(QString::fromLatin1(style::kImportActionName)))
      action->setEnabled(!importing);
}

bool SolutionFlowEditorPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (const auto& field : fields_) {
      if (field->editor != watched) continue;
      showToolbarFor(*field);
      if (state::StateContainer* container = state::StateScope::containerOf(this))
        container->notifier(views::activeScopeProvider)
            .enter(views::AppFocusScope::solutionFlowEditor, field->controller.get(), this);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SolutionFlowEditorPage::openAtTarget() {
  const auto& target = launch_.locate.target;
  if (!target || !target->segmentId) return;
  if (RichTextEditor* editor = fieldOf(*target->segmentId)) {
    located_ = target->segmentId;
    editor->setFocus(Qt::OtherFocusReason);
    if (launch_.locate.locator && launch_.services.revealLocate)
      launch_.services.revealLocate(editor->controller(), editor, *launch_.locate.locator);
  }
}

QCoro::Task<void> SolutionFlowEditorPage::leave(bool discard) {
  if (leaving_) co_return;
  leaving_ = true;
  QPointer<SolutionFlowEditorPage> self(this);
  const std::shared_ptr<Outcome> outcome = outcome_;
  // Copies in this frame: the callbacks' captures must outlive the page.
  const SolutionFlowDraftCallbacks callbacks = launch_.callbacks;
  try {
    if (discard) {
      if (callbacks.clearSessionTracker) callbacks.clearSessionTracker();
      if (callbacks.discard) co_await callbacks.discard();
    } else if (callbacks.saveNow) {
      co_await callbacks.saveNow(currentFlow());
    }
  } catch (...) {
    if (self) self->leaving_ = false;
    throw;
  }
  if (!self) co_return;
  outcome->result = SolutionFlowEditorResult{true, discard};
  if (views::PageNavigator* navigator = views::PageNavigator::of(self)) navigator->maybePop();
}

QCoro::Task<SolutionFlowEditorResult> openSolutionFlowEditorPage(QWidget* context,
                                                                 SolutionFlowEditorLaunch launch) {
  if (!context) co_return SolutionFlowEditorResult{};
  state::StateContainer* container = state::StateScope::containerOf(context);
  auto* page = new SolutionFlowEditorPage(std::move(launch));
  const std::shared_ptr<SolutionFlowEditorPage::Outcome> outcome = page->outcome();
  if (!views::pushOverlayPage(context, page)) co_return SolutionFlowEditorResult{};
  if (container && !container->isDisposed())
    container->notifier(views::activeScopeProvider)
        .enter(views::AppFocusScope::solutionFlowEditor, nullptr, page);
  frame::Completion gone = outcome->gone;
  co_await gone;
  co_return outcome->result;
}

}  // namespace vorlen::flow_editor
