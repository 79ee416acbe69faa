/*
 * Runs the prompt console: one half checks a pasted draft and previews it, the other exports a
 * node's context as a prompt to edit and copy. Each server action is a coroutine that refuses to
 * start while another runs, raises its flag, drops outdated results, refreshes, awaits the answer,
 * stores it or the error, and refreshes again. The results live in optional members, and refresh
 * derives the whole screen from them, so a handler changes state first and then calls it. The same
 * panel and preview widgets move between a wide and a narrow arrangement, which keeps what was
 * typed.
 */
#include "admin/ai_prompt_debug_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedLayout>

#include "admin/admin_inputs.h"
#include "admin/admin_report.h"
#include "admin/admin_style.h"
#include "admin/admin_widgets.h"
#include "admin/ai_debug_preview.h"
#include "admin/ai_debug_rules.h"
#include "admin/seeding_style.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "frame/helpers/app_log.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/kit_button.h"

namespace vorlen::admin {

namespace st = seeding_style;
using views::ButtonVariant;
using views::KitButton;

namespace {

constexpr int kPanelWidth = 460;
constexpr int kWidePreviewHeight = 720;
constexpr int kNarrowPreviewHeight = 640;
constexpr int kGap = 16;

const QString kDraftHint = QStringLiteral(
    R"({"nodes": [{"title": "示例节点", "problemContents": [{"content": {"schemaVersion": 2, "blocks": [{"type": "paragraph", "children": [{"type": "text", "text": "示例题干"}]}]}}]}], "rootNodeOrder": [...]})");

// Turns whatever was thrown into the text for the user; it is called inside a catch block with the
// current exception.
QString messageOf(std::exception_ptr failure) {
  return errors::AppError::from(failure)->userMessage();
}

QWidget* diagnosticRow(const AdminAiDebugDiagnostic& d) {
  // Only the severity "hard" gets the failure look; other severities are shown as plain notices.
  const bool hard = d.severity == u"hard";
  QString text = d.message;
  if (d.path) text += QStringLiteral("\n路径：") + *d.path;
  auto* box = new AdminNoticeBox(d.severity + QStringLiteral(" · ") + d.code, text, hard);
  box->setObjectName(QStringLiteral("ai-debug-diagnostic"));
  return box;
}

// Returns the layout of a new box at the end of the column. Refresh can empty and refill it
// without touching the neighbours, and its rows keep their place between the fixed controls.
QVBoxLayout* slotIn(QVBoxLayout* column) {
  auto* box = new QWidget;
  auto* slot = new QVBoxLayout(box);
  slot->setContentsMargins(0, 0, 0, 0);
  slot->setSpacing(8);
  column->addWidget(box);
  return slot;
}

}  // namespace

AdminAiPromptDebugPage::AdminAiPromptDebugPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("AdminAiPromptDebugPage"));
  // The panel is built without a parent because it changes hosts: the scroll area in the wide
  // form, the narrow column otherwise.
  panel_ = new QWidget;
  panel_->setObjectName(QStringLiteral("AdminAiPromptDebugPanel"));
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kColumnSpacing);
  column->addWidget(st::pageTitle(QStringLiteral("AI 提示词调试")));
  auto* intro =
      mutedText(QStringLiteral("粘贴含 Content IR 的草稿 JSON，先做协议校验，再创建只读预览会话。"));
  intro->setWordWrap(true);
  column->addWidget(intro);
  draft_ = new views::TextArea(12, 18, kDraftHint);
  draft_->setObjectName(QStringLiteral("ai-debug-json-input"));
  column->addWidget(draft_);
  validateButton_ = new KitButton(QStringLiteral("校验 JSON"), ButtonVariant::primary);
  validateButton_->setObjectName(QStringLiteral("ai-debug-validate"));
  previewButton_ = new KitButton(QStringLiteral("真实预览"), ButtonVariant::secondary);
  previewButton_->setObjectName(QStringLiteral("ai-debug-create-preview"));
  sandboxButton_ = new KitButton(QStringLiteral("沙盒保存验证"), ButtonVariant::outline);
  sandboxButton_->setObjectName(QStringLiteral("ai-debug-sandbox"));
  column->addWidget(wrappingRow({validateButton_, previewButton_, sandboxButton_}, 8));
  draftResults_ = slotIn(column);

  column->addWidget(divider());
  column->addWidget(sectionTitle(QStringLiteral("父节点上下文导出")));
  auto* contextIntro = mutedText(
      QStringLiteral("导出现有父节点子树，生成可复制给 AI 的上下文和 AiGenerationDraftEnvelope 输出要求。"));
  contextIntro->setWordWrap(true);
  column->addWidget(contextIntro);
  spectrumId_ = new LineField;
  spectrumId_->setObjectName(QStringLiteral("ai-debug-spectrum-id-input"));
  spectrumId_->setInputMethodHints(Qt::ImhDigitsOnly);
  column->addWidget(labeledField(QStringLiteral("Spectrum.id"), spectrumId_));
  anchor_ = new LineField;
  anchor_->setObjectName(QStringLiteral("ai-debug-anchor-node-id-input"));
  column->addWidget(labeledField(QStringLiteral("父节点 UUID"), anchor_));
  includeContents_ = new CheckBox(QStringLiteral("导出题目正文与答案"));
  includeContents_->setObjectName(QStringLiteral("ai-debug-include-contents"));
  // Set before the toggled signal is connected below, so this first change does not run the
  // handler, which refreshes widgets that do not exist yet.
  includeContents_->setChecked(true);
  column->addWidget(includeContents_);
  column->addWidget(mutedText(QStringLiteral("关闭后会减少上下文，但 AI 不得修改既有题目正文。")));
  parentsButton_ = new KitButton(QStringLiteral("查看父节点列表"), ButtonVariant::outline);
  parentsButton_->setObjectName(QStringLiteral("ai-debug-load-parents"));
  exportButton_ = new KitButton(QStringLiteral("导出父节点上下文"), ButtonVariant::secondary);
  exportButton_->setObjectName(QStringLiteral("ai-debug-export-context"));
  copyButton_ = new KitButton(QStringLiteral("复制完整提示词"), ButtonVariant::outline);
  copyButton_->setObjectName(QStringLiteral("ai-debug-copy-prompt"));
  column->addWidget(wrappingRow({parentsButton_, exportButton_, copyButton_}, 8));
  instructionBox_ = new QWidget;
  auto* instructionColumn = new QVBoxLayout(instructionBox_);
  instructionColumn->setContentsMargins(0, 0, 0, 0);
  instruction_ = new views::TextArea(3, 8, QStringLiteral("在3.2公式法下新增两道练习题，删除3.1配方法..."));
  instruction_->setObjectName(QStringLiteral("ai-debug-additional-instructions-input"));
  instructionColumn->addWidget(labeledField(QStringLiteral("附加指令（模拟老师输入）"), instruction_));
  column->addWidget(instructionBox_);
  contextResults_ = slotIn(column);
  resultBox_ = new QWidget;
  resultBox_->setObjectName(QStringLiteral("ai-debug-context-result"));
  auto* result = new QVBoxLayout(resultBox_);
  result->setContentsMargins(0, 0, 0, 0);
  result->setSpacing(8);
  resultSlot_ = slotIn(result);
  auto* promptHead = new QHBoxLayout;
  promptHead->addWidget(sectionTitle(QStringLiteral("系统提示词")));
  promptHead->addStretch();
  resetButton_ = new KitButton(QStringLiteral("重置"), ButtonVariant::outline);
  resetButton_->setObjectName(QStringLiteral("ai-debug-reset-prompt"));
  promptHead->addWidget(resetButton_);
  result->addLayout(promptHead);
  systemPrompt_ = new views::TextArea(8, 20, QStringLiteral("系统提示词（可编辑）"));
  systemPrompt_->setObjectName(QStringLiteral("ai-debug-system-prompt"));
  QFont mono(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::Monospace);
  mono.setPixelSize(12);
  systemPrompt_->editor()->setFont(mono);
  result->addWidget(systemPrompt_);
  column->addWidget(resultBox_);
  column->addStretch();

  preview_ = new AdminAiDebugPreview;
  wideBox_ = new QWidget;
  auto* row = new QHBoxLayout(wideBox_);
  row->setContentsMargins(style::kPagePadding, style::kPagePadding, style::kPagePadding, style::kPagePadding);
  row->setSpacing(kGap);
  panelScroll_ = new QScrollArea;
  panelScroll_->setObjectName(QStringLiteral("ai-debug-panel-scroll"));
  panelScroll_->setFrameShape(QFrame::NoFrame);
  panelScroll_->setWidgetResizable(true);
  panelScroll_->setFixedWidth(kPanelWidth);
  panelScroll_->setWidget(panel_);
  row->addWidget(panelScroll_);
  row->addWidget(preview_, 1, Qt::AlignTop);
  narrow_ = new ScrollColumn;
  narrow_->setObjectName(QStringLiteral("ai-debug-narrow-column"));
  stack_ = new QStackedLayout(this);
  // The first widget added becomes the current one, so the page starts with the wide box, which
  // already holds the panel and the preview.
  stack_->addWidget(wideBox_);
  stack_->addWidget(narrow_);
  preview_->setFixedHeight(kWidePreviewHeight);

  connect(validateButton_, &QPushButton::clicked, this, [this] {
    start(QStringLiteral("AdminAiPromptDebugPage.validate"), &AdminAiPromptDebugPage::validate);
  });
  connect(previewButton_, &QPushButton::clicked, this, [this] {
    start(QStringLiteral("AdminAiPromptDebugPage.preview"), &AdminAiPromptDebugPage::createPreview);
  });
  connect(sandboxButton_, &QPushButton::clicked, this, [this] {
    start(QStringLiteral("AdminAiPromptDebugPage.sandbox"), &AdminAiPromptDebugPage::sandbox);
  });
  connect(parentsButton_, &QPushButton::clicked, this, [this] {
    start(QStringLiteral("AdminAiPromptDebugPage.parents"), &AdminAiPromptDebugPage::loadParents);
  });
  connect(exportButton_, &QPushButton::clicked, this, [this] {
    start(QStringLiteral("AdminAiPromptDebugPage.export"), &AdminAiPromptDebugPage::exportContext);
  });
  // Copying needs no server, so it runs directly and not through start.
  connect(copyButton_, &QPushButton::clicked, this, &AdminAiPromptDebugPage::copyPrompt);
  connect(resetButton_, &QPushButton::clicked, this, [this] {
    // Puts back the prompt as exported and discards the edits. Without a context there is nothing
    // to restore.
    if (context_) systemPrompt_->setText(context_->promptMarkdown);
  });
  connect(includeContents_, &QCheckBox::toggled, this, [this] {
    // A context exported under the other setting is never copied.
    context_.reset();
    copyNotice_.reset();
    refresh();
  });
  // Sets the first texts, enabled states and visibility; it must come last because it touches the
  // widgets created above.
  refresh();
}

// One running action blocks the other four, so two answers can never compete for the same results.
bool AdminAiPromptDebugPage::busy() const {
  return validating_ || creating_ || sandboxing_ || loadingParents_ || exporting_;
}

void AdminAiPromptDebugPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A width of exactly kWideFrom already counts as wide.
  applyLayout(event->size().width() >= kWideFrom);
}

void AdminAiPromptDebugPage::applyLayout(bool wide) {
  // Resize events come in long runs while dragging; the widgets move only when the threshold is
  // crossed.
  if (wide == wide_) return;
  wide_ = wide;
  if (wide) {
    // Both widgets leave the narrow column's layout before they get their new hosts.
    narrow_->column()->removeWidget(panel_);
    narrow_->column()->removeWidget(preview_);
    panelScroll_->setWidget(panel_);
    // The cast holds because the constructor gave wideBox_ a QHBoxLayout. The stretch of 1 gives
    // the preview the width left beside the fixed panel.
    static_cast<QHBoxLayout*>(wideBox_->layout())->addWidget(preview_, 1, Qt::AlignTop);
    preview_->setFixedHeight(kWidePreviewHeight);
    stack_->setCurrentWidget(wideBox_);
  } else {
    // Releases the panel without deleting it; the scroll area owns its widget and would otherwise
    // keep it.
    panelScroll_->takeWidget();
    narrow_->column()->addWidget(panel_);
    narrow_->column()->addWidget(preview_);
    preview_->setFixedHeight(kNarrowPreviewHeight);
    stack_->setCurrentWidget(narrow_);
  }
  // Qt hides a widget when its parent changes, so both have to be shown again after the move.
  panel_->show();
  preview_->show();
}

// Wraps a member coroutine for the guarded runner, which receives the label with it. The page is
// held through a QPointer, and the action is not called once the page is gone.
void AdminAiPromptDebugPage::start(const QString& label,
                                   QCoro::Task<void> (AdminAiPromptDebugPage::*action)()) {
  QPointer<AdminAiPromptDebugPage> self(this);
  shell::startGuarded(label, this, [self, action]() -> QCoro::Task<void> {
    if (!self) co_return;
    auto running = (self.data()->*action)();
    co_await std::move(running);
  });
}

// Common start of validate and createPreview: raises the caller's flag, clears the earlier results
// and returns the text to send. The caller must have checked busy() before, since the flag makes
// it true.
QString AdminAiPromptDebugPage::beginDraftRequest(bool& running) {
  // Whatever the last check or preview found belongs to an older draft.
  running = true;
  requestError_.reset();
  validation_.reset();
  session_.reset();
  sandbox_.reset();
  // With validation and session gone the refresh below passes no payload, so the preview falls
  // back to its placeholder.
  ++payloadGeneration_;
  refresh();
  // The refresh has already disabled the editor, so the user cannot change the draft while its
  // request runs.
  return draft_->text();
}

// Sends the draft for checking and keeps the answer. A draft that fails the check is a normal
// result with diagnostics, while requestError_ holds failures of the request itself.
QCoro::Task<void> AdminAiPromptDebugPage::validate() {
  if (busy()) co_return;
  // The page can be destroyed during any await, so self is tested after each one before a member
  // is touched.
  QPointer<AdminAiPromptDebugPage> self(this);
  const QString raw = beginDraftRequest(validating_);
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminAiDraftValidationResult result = co_await client.endpoints().adminAiDebug.validateDraftJson(raw);
    if (!self) co_return;
    validation_ = std::move(result);
    // Beginning the request already used up one number with an empty preview; the new payload
    // needs another, or its tree would not be built.
    ++payloadGeneration_;
  } catch (...) {
    // An exception also arrives after a suspension, so the same test is needed here.
    if (!self) co_return;
    requestError_ = messageOf(std::current_exception());
  }
  // Reached after success and failure alike. The flag falls before the refresh, which would
  // otherwise leave the controls disabled.
  validating_ = false;
  refresh();
}

// Makes two requests: one creates the session and returns the validation, the second fetches the
// session. Starting at generation 4, the clearing gives 5, the validation 6 and the session 7, so
// the preview is redrawn at each step.
QCoro::Task<void> AdminAiPromptDebugPage::createPreview() {
  if (busy()) co_return;
  QPointer<AdminAiPromptDebugPage> self(this);
  const QString raw = beginDraftRequest(creating_);
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminAiDebugPreviewResponse created = co_await client.endpoints().adminAiDebug.createPreviewSession(raw);
    if (!self) co_return;
    validation_ = *created.validation;
    ++payloadGeneration_;
    // Shows the validation while the session is still being fetched; creating_ stays set, so the
    // buttons remain disabled.
    refresh();
    // An invalid draft or an empty id ends here without an error; the diagnostics tell the user
    // why there is no session.
    if (created.validation->valid && !created.debugPreviewId.isEmpty()) {
      AdminAiDebugPreviewSession session =
          co_await client.endpoints().adminAiDebug.getPreviewSession(created.debugPreviewId);
      if (!self) co_return;
      session_ = std::move(session);
      ++payloadGeneration_;
    }
  } catch (...) {
    if (!self) co_return;
    // If only the second request failed, the validation and its payload stay on screen beside the
    // error, but without a session the sandbox button remains disabled.
    requestError_ = messageOf(std::current_exception());
  }
  creating_ = false;
  refresh();
}

// Runs the check on the session stored by the server and sends only its id, not the text in the
// editor. Edits made after the preview count only once a new preview is created.
QCoro::Task<void> AdminAiPromptDebugPage::sandbox() {
  if (busy()) co_return;
  // Repeats the button's condition about the session, so a call by another way ends with a message
  // and never reads an empty optional.
  if (!session_ || session_->debugPreviewId.isEmpty()) {
    requestError_ = QStringLiteral("请先创建真实预览会话。");
    sandbox_.reset();
    refresh();
    co_return;
  }
  QPointer<AdminAiPromptDebugPage> self(this);
  sandboxing_ = true;
  requestError_.reset();
  // Only the earlier sandbox result is dropped. Validation, session and generation stay, so the
  // preview keeps its tree.
  sandbox_.reset();
  refresh();
  const QString id = session_->debugPreviewId;
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminAiSandboxSyncResult result = co_await client.endpoints().adminAiDebug.runSandboxSync(id);
    if (!self) co_return;
    sandbox_ = std::move(result);
  } catch (...) {
    if (!self) co_return;
    requestError_ = messageOf(std::current_exception());
  }
  sandboxing_ = false;
  refresh();
}

// Lists the nodes of the entered spectrum as a help for choosing a parent. A context exported
// earlier is left alone.
QCoro::Task<void> AdminAiPromptDebugPage::loadParents() {
  if (busy()) co_return;
  const std::optional<qint64> id = parseSpectrumId(spectrumId_->text());
  if (!id) {
    contextError_ = QStringLiteral("请先输入有效的 Spectrum.id。");
    // The old list goes too, as it belonged to another id than the one now in the field.
    parents_.clear();
    refresh();
    co_return;
  }
  QPointer<AdminAiPromptDebugPage> self(this);
  loadingParents_ = true;
  contextError_.reset();
  copyNotice_.reset();
  parents_.clear();
  refresh();
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    std::vector<AdminSpectrumNodeSummary> nodes =
        co_await client.endpoints().adminSpectrumExport.getSpectrumNodeSummaries(*id);
    if (!self) co_return;
    parents_ = std::move(nodes);
  } catch (...) {
    if (!self) co_return;
    contextError_ = messageOf(std::current_exception());
  }
  loadingParents_ = false;
  refresh();
}

// Checks the input in the order of the fields and reports the first problem only: with both fields
// empty the message is about the Spectrum.id.
QCoro::Task<void> AdminAiPromptDebugPage::exportContext() {
  if (busy()) co_return;
  const std::optional<qint64> id = parseSpectrumId(spectrumId_->text());
  std::optional<QString> refused;
  const QString anchorText = anchor_->text().trimmed();
  const std::optional<QString> anchor = standardUuidText(anchorText);
  if (!id) {
    refused = QStringLiteral("请先输入有效的 Spectrum.id。");
  } else if (anchorText.isEmpty()) {
    refused = QStringLiteral("请先输入父节点 UUID。");
  } else if (!anchor) {
    refused = QStringLiteral("父节点 UUID 格式不正确。");
  }
  if (refused) {
    // A refusal touches nothing else, so a context exported before stays visible and can still be
    // copied.
    contextError_ = refused;
    refresh();
    co_return;
  }
  QPointer<AdminAiPromptDebugPage> self(this);
  exporting_ = true;
  contextError_.reset();
  copyNotice_.reset();
  // Dropped before the request, so a failed export leaves no older prompt to be copied by mistake.
  context_.reset();
  refresh();
  // Both optionals are filled here, as the checks above returned otherwise. The fields are locked
  // during the request, so the answer matches the settings on screen.
  const AdminAiPromptContextRequest request{.spectrumId = *id,
                                            .anchorNodeId = Uuid::fromText(*anchor),
                                            .includeProblemContents = includeContents_->isChecked()};
  ApiClient& client = container_.read(app_state::serverAccessProvider).requireClient();
  try {
    AdminAiPromptContextResponse context =
        co_await client.endpoints().adminAiPromptContext.createPromptContext(request);
    if (!self) co_return;
    // The text is read before the context is moved into the member; afterwards the local one may
    // be empty. Edits to an earlier prompt are overwritten.
    systemPrompt_->setText(context.promptMarkdown);
    context_ = std::move(context);
  } catch (...) {
    if (!self) co_return;
    contextError_ = messageOf(std::current_exception());
  }
  exporting_ = false;
  refresh();
}

// Tests the same conditions as the copy button's enabled state, so a prompt with a hard warning is
// not copied by another way either.
void AdminAiPromptDebugPage::copyPrompt() {
  if (!context_ || context_->hasHardWarning || busy()) return;
  const QString instruction = instruction_->text().trimmed();
  // Copies the prompt as edited in the field, not as exported.
  const QString text = fullPromptText(systemPrompt_->text(), instruction);
  try {
    promptClipboard()(text);
    copyFailed_ = false;
    copyNotice_ = instruction.isEmpty() ? QStringLiteral("提示词上下文已复制。")
                                        : QStringLiteral("提示词上下文（含用户指令）已复制。");
  } catch (...) {
    // The flag selects the notice's look and title; the message itself is in copyNotice_ in both
    // cases.
    copyFailed_ = true;
    copyNotice_ = QStringLiteral("复制失败：") + errorText(std::current_exception());
  }
  refresh();
}

// Brings every control in line with the members and rebuilds the result rows from nothing, so
// calling it again without a change gives the same screen. It starts no request and changes none
// of the results.
void AdminAiPromptDebugPage::refresh() {
  const bool isBusy = busy();
  draft_->setEnabled(!isBusy);
  validateButton_->setText(validating_ ? QStringLiteral("校验中...") : QStringLiteral("校验 JSON"));
  previewButton_->setText(creating_ ? QStringLiteral("创建中...") : QStringLiteral("真实预览"));
  sandboxButton_->setText(sandboxing_ ? QStringLiteral("验证中...") : QStringLiteral("沙盒保存验证"));
  validateButton_->setEnabled(!isBusy);
  previewButton_->setEnabled(!isBusy);
  // The sandbox needs a valid draft and a session with an id. An invalid draft or a failed session
  // request leaves the button disabled.
  const bool sandboxAllowed =
      validation_ && validation_->valid && session_ && !session_->debugPreviewId.isEmpty();
  sandboxButton_->setEnabled(!isBusy && sandboxAllowed);

  clearLayout(draftResults_);
  if (requestError_)
    draftResults_->addWidget(new AdminNoticeBox(QStringLiteral("请求失败"), *requestError_, true));
  if (validation_) {
    // Diagnostics are listed only for a draft that failed; a valid one shows the success notice
    // alone.
    if (validation_->valid) {
      draftResults_->addWidget(new AdminNoticeBox(
          QStringLiteral("校验通过"), QStringLiteral("JSON 已通过协议归一化与脏数据检查。"), false));
    } else {
      draftResults_->addWidget(sectionTitle(QStringLiteral("诊断结果")));
      for (const AdminAiDebugDiagnostic& d : validation_->diagnostics)
        draftResults_->addWidget(diagnosticRow(d));
    }
  }
  if (sandbox_) {
    draftResults_->addWidget(new AdminNoticeBox(
        sandbox_->success ? QStringLiteral("沙盒保存验证通过") : QStringLiteral("沙盒保存验证失败"),
        sandboxText(*sandbox_), !sandbox_->success));
    // Unlike above, these diagnostics are shown after a success too.
    if (!sandbox_->diagnostics.empty()) {
      draftResults_->addWidget(sectionTitle(QStringLiteral("沙盒诊断")));
      for (const AdminAiDebugDiagnostic& d : sandbox_->diagnostics)
        draftResults_->addWidget(diagnosticRow(d));
    }
  }

  spectrumId_->setEnabled(!isBusy);
  anchor_->setEnabled(!isBusy);
  includeContents_->setEnabled(!isBusy);
  parentsButton_->setText(loadingParents_ ? QStringLiteral("加载中...") : QStringLiteral("查看父节点列表"));
  exportButton_->setText(exporting_ ? QStringLiteral("导出中...") : QStringLiteral("导出父节点上下文"));
  parentsButton_->setEnabled(!isBusy);
  exportButton_->setEnabled(!isBusy);
  copyButton_->setEnabled(context_ && !context_->hasHardWarning && !isBusy);
  instructionBox_->setVisible(context_.has_value());
  instruction_->setEnabled(!isBusy);
  clearLayout(contextResults_);
  if (!parents_.empty()) {
    contextResults_->addWidget(sectionTitle(QStringLiteral("父节点列表")));
    for (const QString& line : parentListLines(parents_)) {
      auto* entry = selectableText(line, views::TextRole::foreground, views::TextSize::small12);
      entry->setObjectName(QStringLiteral("ai-debug-parent-entry"));
      contextResults_->addWidget(entry);
    }
  }
  if (contextError_)
    contextResults_->addWidget(new AdminNoticeBox(QStringLiteral("上下文导出失败"), *contextError_, true));
  if (copyNotice_) {
    // The failure text already begins with its own heading, so the title stays empty in that case.
    auto* notice =
        new AdminNoticeBox(copyFailed_ ? QString() : QStringLiteral("复制成功"), *copyNotice_, copyFailed_);
    notice->setObjectName(QStringLiteral("ai-debug-copy-notice"));
    contextResults_->addWidget(notice);
  }
  resultBox_->setVisible(context_.has_value());
  // Emptied even when there is no context, so that stats of a dropped export do not linger in the
  // hidden box.
  clearLayout(resultSlot_);
  if (context_) {
    auto* box = new AdminNoticeBox(
        context_->hasHardWarning ? QStringLiteral("上下文过大") : QStringLiteral("上下文已生成"),
        contextStatsText(*context_), context_->hasHardWarning);
    box->setObjectName(QStringLiteral("ai-debug-context-stats"));
    resultSlot_->addWidget(box);
    for (const QString& warning : context_->warnings)
      resultSlot_->addWidget(mutedText(QStringLiteral("warning: ") + warning));
  }
  resetButton_->setEnabled(!isBusy);
  systemPrompt_->setEnabled(!isBusy);

  const AiGenerationDraftPayload* payload = nullptr;
  // A session takes precedence over the validation, even when it carries no payload; then the
  // placeholder is shown. The validation's payload serves while no session exists.
  if (session_) {
    payload = session_->payload.get();
  } else if (validation_ && validation_->payload) {
    payload = &*validation_->payload;
  }
  // The pointer borrows from session_ or validation_, which stay unchanged during the call. An
  // unchanged generation keeps this cheap on refreshes that only concern buttons or notices.
  preview_->showPayload(payload, session_ ? std::optional(session_->debugPreviewId) : std::nullopt,
                        payloadGeneration_);
}

}  // namespace vorlen::admin
