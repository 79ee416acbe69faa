#pragma once
// The node edit page in the workspace over the stand-in, as its tests drive it: the seeds, a world with
// the app and its window, and one whose pending media live in a cache folder of its own with picks
// handed out in place of the file dialog.
#include <QAbstractButton>
#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "../../richtext/media_embeds/media_embed_fixtures.h"
#include "dialogs.h"
#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/feature_holders/editor_holders.h"
#include "frame/helpers/app_log.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/views/back_header.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "learning/node_preview_page.h"
#include "learning/preview/preview_content.h"
#include "media/pending_media.h"
#include "media/pending_media_cache_file.h"
#include "node/edit_page/nested_node_edit.h"
#include "node/edit_page/node_edit_page.h"
#include "node/editor/body_media_actions.h"
#include "node/editor/problem_editor_view.h"
#include "node/editor/problem_media_insertion.h"
#include "node/editor/question_tabs_editor.h"
#include "node/fields/intro_body_editor.h"
#include "node/fields/node_editor_overlay_host.h"
#include "node/fields/node_title_field.h"
#include "node/sessions/history_bridge.h"
#include "node/sessions/pending_media_port.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/toolbar/node_rich_toolbar.h"
#include "richtext/media_embeds/media_image_box.h"
#include "richtext/media_embeds/pending_upload_embed_view.h"
#include "richtext/plain_text.h"
#include "social/user_guide_controller.h"
#include "spectrum/workspace/workspace_sheet.h"
#include "stand_in_doc_import.h"
#include "stand_in_guides.h"
#include "stand_in_media.h"
#include "workspace_fixture.h"

namespace vorlen::test::node_edit_page {

using namespace vorlen::test;
using node_edit::NodeEditPage;
using node_sessions::NodeEditorConfirmPressSemantics;
using richtext::editor::RichTextController;

// The seed with one stored question in "运动".
inline Json questionSeed() {
  Json seed = parseJson(R"({
    "users": [{"authUserId": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d", "scopeNames": ["author"]}],
    "spectra": [{"id": 1, "spectrumVersion": 3, "owner": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d",
                 "spectrumName": "测试题谱",
                 "tree": [{"title": "运动", "kind": "problem", "contents": ["7a1b2c3d-0000-4000-8000-000000000001"]}]}]})");
  Json content = Json::object();
  content["id"] = "7a1b2c3d-0000-4000-8000-000000000001";
  content["spectrumId"] = 1;
  content["content"] = R"([{"insert":"小车加速\n"}])";
  content["answer"] = R"([{"insert":"3 m/s\n"}])";
  seed["problemContents"] = Json::array({content});
  return seed;
}

inline Json pageSeed() {
  return parseJson(R"({
    "users": [{"authUserId": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d", "scopeNames": ["author"]}],
    "spectra": [{"id": 1, "spectrumVersion": 3, "owner": "3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d",
                 "spectrumName": "测试题谱",
                 "tree": [{"title": "函数", "kind": "directory", "children": [
                            {"title": "最值", "kind": "problem", "children": [{"title": "配方", "kind": "section"}]},
                            {"title": "单调", "kind": "section", "body": "开口向上时在对称轴左侧递减。"}]},
                          {"title": "运动", "kind": "problem"}]}]})");
}

inline QString plainOf(const std::optional<QString>& deltaJson) {
  return deltaJson ? richtext::deltaPlainTextWithPlaceholders(*deltaJson).trimmed() : QString();
}

inline RichTextController* titleOf(NodeEditPage* page) {
  return page->body()->editors().titleController.get();
}
inline RichTextController* bodyOf(NodeEditPage* page) {
  return page->body()->editors().bodyController.get();
}
inline void append(RichTextController* controller, const QString& text) {
  controller->replaceText(controller->length() - 1, 0, text);
}

inline bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

struct PageWorld {
  StandInHost host{pageSeed()};
  AuthorApp app{host.server, host.folder.path()};
  std::unique_ptr<WorkspaceWindow> w;
  explicit PageWorld(bool dark = false) { w = std::make_unique<WorkspaceWindow>(app, dark); }

  const ServerNode& node(const QString& title) { return *nodeTitled(app.state(), title); }
  // Opens the node's page as the node command does.
  NodeEditPage* open(const QString& title) {
    if (!w->page()) return nullptr;
    if (!w->clickNode(node(title).id, Qt::LeftButton, true)) return nullptr;
    return w->editPage();
  }
  bool dirty(NodeEditPage* page) {
    return app.container->read(node_sessions::nodeEditorSessionDirtyProvider(*page->body()->nodeId())).dirty;
  }
  void press(NodeEditPage* page) {
    QVERIFY(waitFor(
        [page] { return page->body()->confirmButton() && page->body()->confirmButton()->isEnabled(); }));
    page->body()->confirmButton()->click();
  }
  // Waits until the edit changed the confirm decision to a save.
  bool waitDirty(NodeEditPage* page) {
    return waitFor([page] {
      return page->body()->confirmDecision().press == NodeEditorConfirmPressSemantics::commitSave;
    });
  }
  bool pageGone() { return w->waitForEditPageGone(); }
  media::PendingMedia& media() { return app.container->notifier(media::pendingMediaProvider); }
  void addUpload(const QString& key, media::PendingMediaStatus status) {
    media::PendingMediaUpload upload;
    upload.embedUuid = key;
    upload.node = node(QStringLiteral("单调")).id;
    upload.spectrumId = 1;
    upload.deltaType = DeltaType::introBody;
    upload.status = status;
    media().registerUpload(upload);
  }
};

inline QCoro::Task<media::MediaGateOutcome> pickedNow(media::MediaGateOutcome outcome) {
  co_return outcome;
}

// A picker that answers each pick with the next queued outcome (a cancel once the queue is empty).
inline node_editor::GatedMediaPickFactory queuedPicks(
    std::shared_ptr<std::vector<media::MediaGateOutcome>> queue) {
  return [queue](QPointer<QWidget>, state::StateContainer&) {
    return [queue](bool) {
      media::MediaGateOutcome next;
      if (!queue->empty()) {
        next = queue->front();
        queue->erase(queue->begin());
      }
      return pickedNow(next);
    };
  };
}

inline media::MediaGateOutcome picked(media::PendingMediaKind kind, QByteArray bytes, QString type,
                                      QString name) {
  media::MediaGateOutcome outcome;
  outcome.kind = media::MediaGateOutcome::Kind::accepted;
  outcome.media = media::AcceptedMedia{kind, std::move(bytes), std::move(type), name, "/home/a/" + name};
  return outcome;
}

// The selected question's editor once its fields are there.
inline node_editor::ProblemEditorView* editorOf(NodeEditPage* page) {
  if (!page) return nullptr;
  auto* tabs = page->findChild<node_editor::QuestionTabsEditor*>();
  auto* editor = tabs ? tabs->selectedEditor() : nullptr;
  return editor && editor->contentEditor() ? editor : nullptr;
}

// The selected question's editor in the workspace pane's entry, once its fields are there; null after
// the bound.
inline node_editor::ProblemEditorView* paneQuestionOf(workspace::PanelEntryView* entry) {
  node_editor::ProblemEditorView* editor = nullptr;
  (void)waitFor([&] {
    auto* tabs = entry ? entry->findChild<node_editor::QuestionTabsEditor*>() : nullptr;
    editor = tabs ? tabs->selectedEditor() : nullptr;
    return editor && editor->contentEditor();
  });
  return editor && editor->contentEditor() ? editor : nullptr;
}

// The shown widget of that type and name in any window.
template <typename T>
T* shownWidget(const QString& name) {
  T* found = nullptr;
  (void)waitFor([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (T* widget : top->findChildren<T*>(name))
        if (widget->isVisible()) found = widget;
    }
    return found != nullptr;
  });
  return found;
}

// Taps a node reference's chip and waits for the node's preview on top: editable, at its first question,
// with its one "编辑节点"; null otherwise.
inline learning::NodePreviewPage* previewByTap(WorkspaceWindow& w, QWidget* chip, const Uuid& node) {
  QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
  learning::NodePreviewPage* preview = nullptr;
  if (!waitFor(
          [&] { return (preview = qobject_cast<learning::NodePreviewPage*>(w.navigator->currentWidget())); }))
    return nullptr;
  const node_sessions::NodeEmbedContext& context = preview->context();
  const auto buttons = preview->findChildren<node_edit::EditNodeButton*>();
  const bool editable = context.node && context.node->id == node && context.problemIndex == 0 &&
                        !context.readOnly && buttons.size() == 1 &&
                        buttons.front()->toolTip() == QStringLiteral("编辑节点");
  return editable ? preview : nullptr;
}

// Presses the preview's "编辑节点" and waits for the nested editor of its node to take its baseline.
inline NodeEditPage* nestedEditFrom(WorkspaceWindow& w, learning::NodePreviewPage* preview) {
  auto* button = preview->findChild<node_edit::EditNodeButton*>();
  if (!button) return nullptr;
  button->click();
  NodeEditPage* nested = nullptr;
  if (!waitFor([&] {
        nested = qobject_cast<NodeEditPage*>(w.navigator->currentWidget());
        return nested && nested->body()->confirmDecision().enabled;
      }))
    return nullptr;
  const auto& node = nested->inputs().context.node;
  return node && node->id == preview->context().node->id ? nested : nullptr;
}

// The title the preview's content shows now.
inline QString previewTitle(AuthorApp& app, const node_sessions::NodeEmbedContext& context) {
  const auto* value = app.container->peek(learning::previewContentProvider(context));
  const auto* content = value ? value->valueOrNull() : nullptr;
  return content ? plainOf(content->node.title) : QString();
}

// The page world with the pending media of a real run: a cache folder of its own, the store behind the
// working copy, and the picks the test hands out in place of the file dialog (or the real file dialog).
struct MediaPageWorld {
  StandInHost host;
  QTemporaryDir pendingFolder;
  AuthorApp app{host.server, host.folder.path()};
  std::shared_ptr<std::vector<media::MediaGateOutcome>> picks =
      std::make_shared<std::vector<media::MediaGateOutcome>>();
  std::unique_ptr<WorkspaceWindow> w;
  bool realPicker = false;

  explicit MediaPageWorld(Json seed = pageSeed(), bool withRealPicker = false)
      : host(std::move(seed)), realPicker(withRealPicker) {
    restart();
  }
  void restart() {
    w.reset();
    app.stop();
    const node_editor::GatedMediaPickFactory pick =
        realPicker ? node_editor::GatedMediaPickFactory(&node_editor::appGatedMediaPick) : queuedPicks(picks);
    app.start({node_editor::gatedMediaPickProvider.overrideWithValue(pick),
               media::pendingMediaCacheFileProvider.overrideWithValue(
                   std::make_shared<media::PendingMediaCacheFile>(pendingFolder.path())),
               node_sessions::pendingMediaStoreOverride()});
    w = std::make_unique<WorkspaceWindow>(app);
  }
  NodeEditPage* open(const QString& title) {
    if (!w->page()) return nullptr;
    const ServerNode* node = nodeTitled(app.state(), title);
    if (!node || !w->clickNode(node->id, Qt::LeftButton, true)) return nullptr;
    return w->editPage();
  }
  media::PendingMedia& media() { return app.container->notifier(media::pendingMediaProvider); }
  // Presses the body toolbar's image or video button.
  bool press(node_fields::IntroBodyEditor* body, const char* button) {
    body->editor()->setFocus();
    if (!waitFor([body] { return body->isToolbarShown(); })) return false;
    auto* found = body->inlineToolbar()->findChild<QAbstractButton*>(QString::fromLatin1(button));
    if (!found) return false;
    found->click();
    return true;
  }
};

}  // namespace vorlen::test::node_edit_page
