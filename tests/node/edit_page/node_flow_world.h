#pragma once
// Solution flows edited from the node edit page against the stand-in, as their tests drive them: the seed
// with one stored question in "运动" and the lecture "单调", and a world whose pending media live in a
// cache folder of its own with picks handed out in place of the file dialog.
#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "../../richtext/media_embeds/media_embed_fixtures.h"
#include "flow/editor/views/solution_flow_editor_page.h"
#include "flow/model/flow_graph.h"
#include "frame/errors/error_views.h"
#include "frame/views/page_navigator.h"
#include "learning/node_preview_page.h"
#include "learning/preview/preview_content.h"
#include "media/pending_media.h"
#include "media/pending_media_cache_file.h"
#include "node/edit_page/nested_node_edit.h"
#include "node/edit_page/node_edit_page.h"
#include "node/editor/body_media_actions.h"
#include "node/editor/problem_editor_view.h"
#include "node/editor/question_tabs_editor.h"
#include "node/editor/solution_flow_launch.h"
#include "node/fields/intro_body_editor.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/pending_media_port.h"
#include "node/sessions/solution_flow_draft_bridge.h"
#include "node_edit_page_world.h"
#include "richtext/plain_text.h"
#include "social/user_guide_controller.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/workspace/child_node_panel.h"
#include "stand_in_guides.h"
#include "stand_in_spectrum.h"
#include "view_checks.h"
#include "workspace_fixture.h"

namespace vorlen::test::node_flow {

using namespace vorlen::test;
using flow_editor::SolutionFlowEditorPage;
using node_edit::NodeEditPage;
using node_sessions::NodeEditorConfirmPressSemantics;

inline constexpr char kContentId[] = "7a1b2c3d-0000-4000-8000-000000000001";
inline constexpr char kStepId[] = "7a1b2c3d-0000-4000-8000-0000000000f1";

// The question's stored flow: the stem step, then one logical step with nothing written yet.
inline SolutionFlow seededQuestionFlow() {
  const Uuid stem = Uuid::generate();
  const Uuid step = Uuid::fromText(QString::fromLatin1(kStepId));
  return SolutionFlow{
      .scopeKind = SolutionFlowScopeKind::problem,
      .scopeRefId = QString::fromLatin1(kContentId),
      .segments = {SolutionSegment{.id = stem,
                                   .role = SolutionSegmentRole::main,
                                   .type = SolutionSegmentType::logical,
                                   .matchClaims = {},
                                   .stepKey = flow::newStemAnalysisKey()},
                   SolutionSegment{.id = step,
                                   .role = SolutionSegmentRole::main,
                                   .type = SolutionSegmentType::logical,
                                   .matchClaims = {}}},
      .edges = {SolutionSegmentEdge{
          .fromSegmentId = stem, .toSegmentId = step, .edgeType = SolutionSegmentEdgeType::next}},
      .refs = {}};
}

inline const Uuid kAuthorId = Uuid::fromText(QStringLiteral("3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d"));

inline Json seed() {
  Json seed = parseJson(R"({
    "users": [{"authUserId": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d", "scopeNames": ["author"]}],
    "spectra": [{"id": 1, "spectrumVersion": 3, "owner": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d",
                 "spectrumName": "测试题谱",
                 "tree": [{"title": "运动", "kind": "problem", "contents": ["7a1b2c3d-0000-4000-8000-000000000001"]},
                          {"title": "单调", "kind": "section", "body": "开口向上时在对称轴左侧递减。"}]}]})");
  Json content = Json::object();
  content["id"] = kContentId;
  content["spectrumId"] = 1;
  content["content"] = R"([{"insert":"小车加速\n"}])";
  content["answer"] = R"([{"insert":"3 m/s\n"}])";
  seed["problemContents"] = Json::array({content});
  return seed;
}

// The same world with two child nodes under "运动" for its steps to target.
inline Json seedWithChildren() {
  Json out = seed();
  out["spectra"][0]["tree"][0]["children"] =
      parseJson(R"([{"title": "匀加速", "kind": "problem"}, {"title": "受力精讲", "kind": "section"}])");
  return out;
}

inline bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // A page popped from the test's own call (outside any event loop) goes with the deferred deletes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

inline media::MediaGateOutcome pickedImage() {
  media::MediaGateOutcome outcome;
  outcome.kind = media::MediaGateOutcome::Kind::accepted;
  outcome.media =
      media::AcceptedMedia{media::PendingMediaKind::image, test::pngBytes({48, 32}, QColor(40, 120, 200)),
                           "image/png", "受力.png", "/home/a/受力.png"};
  return outcome;
}

inline QString plainOf(const std::optional<QString>& deltaJson) {
  return deltaJson ? richtext::deltaPlainTextWithPlaceholders(*deltaJson).trimmed() : QString();
}

struct RecordedToasts : spectrum::MindmapToasts {
  QStringList texts;
  void show(const QPointer<QWidget>&, const QString& title, const QString& description) override {
    texts << title + u'/' + description;
  }
};

struct FlowWorld {
  std::shared_ptr<RecordedToasts> toasts = std::make_shared<RecordedToasts>();
  StandInHost host{seed()};
  QTemporaryDir pendingFolder;
  AuthorApp app{host.server, host.folder.path()};
  std::shared_ptr<std::vector<media::MediaGateOutcome>> picks =
      std::make_shared<std::vector<media::MediaGateOutcome>>();
  std::unique_ptr<WorkspaceWindow> w;

  explicit FlowWorld(bool dark = false) : FlowWorld(seed(), dark) {}
  FlowWorld(Json seedJson, bool dark, std::vector<SolutionFlow> flows = {seededQuestionFlow()})
      : host{std::move(seedJson)}, dark(dark) {
    host.stored(1).flows = std::move(flows);
    // The editor's first-enter guide is a dialog of its own that opens whenever its check answers: seen
    // already, so that it never takes the focus scope in the middle of a test.
    standin::guideDataOf(host.server)
        .completed[kAuthorId]
        .insert(QString::fromUtf8(social::kSolutionFlowGuide));
    // As the app's start-up does: a question's flow page shows the node's child node management.
    workspace::installChildNodeSection();
    start();
  }
  bool dark = false;
  void start() {
    const node_editor::GatedMediaPickFactory pick = test::node_edit_page::queuedPicks(picks);
    app.start({node_editor::gatedMediaPickProvider.overrideWithValue(pick),
               media::pendingMediaCacheFileProvider.overrideWithValue(
                   std::make_shared<media::PendingMediaCacheFile>(pendingFolder.path())),
               node_sessions::pendingMediaStoreOverride(),
               spectrum::mindmapToastsProvider.overrideWithValue(
                   std::static_pointer_cast<spectrum::MindmapToasts>(toasts))});
    w = std::make_unique<WorkspaceWindow>(app, dark);
  }
  // A new run of the app on the same stand-in and local folder.
  void restart() {
    w.reset();
    app.stop();
    start();
  }
  NodeEditPage* open(const QString& title) {
    if (!w->page()) return nullptr;
    const ServerNode* node = nodeTitled(app.state(), title);
    if (!node || !w->clickNode(node->id, Qt::LeftButton, true)) return nullptr;
    return w->editPage();
  }
  node_editor::ProblemEditorView* question(NodeEditPage* page) {
    if (!page) return nullptr;
    auto* tabs = page->findChild<node_editor::QuestionTabsEditor*>();
    auto* editor = tabs ? tabs->selectedEditor() : nullptr;
    return editor && editor->contentEditor() ? editor : nullptr;
  }
  node_editor::ProblemEditorView* openQuestion() {
    NodeEditPage* page = open(QStringLiteral("运动"));
    if (!page || !waitFor([&] { return question(page) != nullptr; })) return nullptr;
    return question(page);
  }
  SolutionFlowEditorPage* flowPage() { return w->window.findChild<SolutionFlowEditorPage*>(); }
  // Presses the flow section's edit button and waits for the flow editor page.
  SolutionFlowEditorPage* editFlow(node_editor::ProblemEditorView* editor) {
    auto* edit = editor->flowSection()->findChild<QAbstractButton*>(QStringLiteral("flow-preview-edit"));
    if (!edit) return nullptr;
    edit->click();
    waitFor([&] { return flowPage() != nullptr; });
    // The stem step has nothing to type into: the stored step is the one edited.
    const Uuid step = Uuid::fromText(QString::fromLatin1(kStepId));
    if (SolutionFlowEditorPage* page = flowPage(); page && page->model()->segmentById(step))
      page->select(step);
    return flowPage();
  }
  // Back saves; "flow-editor-discard" answers its question with "放弃修改并离开".
  bool leave(SolutionFlowEditorPage* page, const char* button) {
    QPointer<SolutionFlowEditorPage> held(page);
    page->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
    if (QByteArray(button) == "flow-editor-discard") {
      const auto confirm = [&] {
        return w->window.findChild<QAbstractButton*>(QStringLiteral("flow-discard-confirm"));
      };
      if (!waitFor([&] { return confirm() != nullptr; })) return false;
      confirm()->click();
    }
    return waitFor([&] { return held.isNull(); });
  }
  std::shared_ptr<node_sessions::PendingChildLinks> scopeOf(const ServerNode& node) {
    const auto* session =
        app.container->read(node_sessions::nodeEditSessionStackProvider).sessionFor(node.id);
    return session ? session->links : nullptr;
  }
  const SolutionFlow* draftOf(const ServerNode& node, SolutionFlowScopeKind kind, const QString& ref) {
    const auto scope = scopeOf(node);
    return scope ? richtext::findSolutionFlowForScope(scope->pendingSolutionFlowDrafts, kind, ref) : nullptr;
  }
  media::PendingMedia& media() { return app.container->notifier(media::pendingMediaProvider); }
  // The keys of the media records of the editor's question content now.
  QStringList recordsOf(node_editor::ProblemEditorView* editor) {
    QStringList keys;
    const auto* value = app.container->peek(node_sessions::problemEditorProvider(editor->args()));
    if (const auto* state = value ? value->valueOrNull() : nullptr)
      for (const CosIndex& record : state->content.cosIndexes) keys << record.stringUuidKey;
    return keys;
  }
  QString recordTypeOf(node_editor::ProblemEditorView* editor, const QString& key) {
    const auto* value = app.container->peek(node_sessions::problemEditorProvider(editor->args()));
    if (const auto* state = value ? value->valueOrNull() : nullptr)
      for (const CosIndex& record : state->content.cosIndexes)
        if (record.stringUuidKey == key) return record.contentType;
    return {};
  }
  const ServerNode& node(const QString& title) { return *nodeTitled(app.state(), title); }
  // The stand-in's stored flow of the question in "运动", under the id its content has in the app now (a
  // sync gives an edited content a new one).
  const SolutionFlow* storedQuestionFlow() {
    const ServerNode& question = node(QStringLiteral("运动"));
    if (question.problems.empty() || !question.problems.front().contentId) return nullptr;
    return richtext::findSolutionFlowForScope(host.stored(1).flows, SolutionFlowScopeKind::problem,
                                              question.problems.front().contentId->text());
  }
};

// Presses the page's "确定" once the edit made it a save.
inline bool pressConfirmOnceChanged(NodeEditPage* page) {
  if (!waitFor([&] {
        return page->body()->confirmDecision().press == NodeEditorConfirmPressSemantics::commitSave &&
               page->body()->confirmButton()->isEnabled();
      }))
    return false;
  page->body()->confirmButton()->click();
  return true;
}

// The stored step has no match claim yet: the save asks first, and goes on.
inline bool saveDespiteHints(WorkspaceWindow& w) {
  const auto proceed = [&]() -> QAbstractButton* {
    for (auto* button : w.window.findChildren<QAbstractButton*>())
      if (button->isVisible() && button->text() == QStringLiteral("继续保存")) return button;
    return nullptr;
  };
  if (!waitFor([&] { return proceed() != nullptr || !w.editPage(); })) return false;
  if (QAbstractButton* button = proceed()) button->click();
  return w.waitForEditPageGone();
}

inline void typeInto(richtext::editor::RichTextEditor* field, const QString& text) {
  auto* controller = field->controller();
  controller->replaceText(controller->length() - 1, 0, text);
}

}  // namespace vorlen::test::node_flow
