#pragma once
// Read-only renderings of node content, for the preview page, the workspace's preview drawer and other
// viewers:
// - NodeContentPreview: a node's title, then its lecture body (lecture nodes) or one tab per question,
//   starting at the selected question; its content comes from previewContentProvider, "重试" reloads it.
// - NodeLecturePreview: a lecture body read-only ("精讲内容解析失败，请稍后重试" when it is no Delta).
// - ReadonlyRichTextBody: one stored rich text read-only ("内容暂时无法展示" when it is no Delta).
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "frame/views/tab_strip.h"
#include "node/sessions/edit_content.h"
#include "node/sessions/node_embed_context.h"
#include "richtext/editor/rich_text_editor.h"

class QVBoxLayout;

namespace vorlen::node_previews {

class NodeContentPreview : public QWidget {
  Q_OBJECT
 public:
  // Without a container the preview keeps one of its own (read-only contexts need nothing else).
  explicit NodeContentPreview(state::StateContainer* container, node_sessions::NodeEmbedContext context,
                              QWidget* parent = nullptr);
  ~NodeContentPreview() override;

  const node_sessions::NodeEmbedContext& context() const { return context_; }
  // The question tabs; null unless question tabs are shown.
  views::TabStrip* tabs() const { return tabs_; }

 signals:
  // A new state (loading, error or data) is on screen.
  void stateShown();

 private:
  void onContent();
  void show(QWidget* view);
  QWidget* loadingView();
  QWidget* errorView(std::exception_ptr error);
  QWidget* dataView(const node_sessions::NodeContentState& state);
  void showProblem(const node_sessions::NodeContentState& state, int index);

  std::unique_ptr<state::StateContainer> ownContainer_;
  state::StateContainer* container_;
  node_sessions::NodeEmbedContext context_;
  QVBoxLayout* column_ = nullptr;
  QPointer<QWidget> shown_;
  QPointer<views::TabStrip> tabs_;
  QPointer<QWidget> problemArea_;
  std::optional<node_sessions::NodeContentState> shownState_;
};

class NodeLecturePreview : public QWidget {
  Q_OBJECT
 public:
  NodeLecturePreview(const node_sessions::NodeEmbedContext& context,
                     const node_sessions::NodeContentState& state, QWidget* parent = nullptr);
  ~NodeLecturePreview() override;
  // Null when the body gave no document.
  richtext::editor::RichTextEditor* view() const { return view_; }

 private:
  std::shared_ptr<richtext::editor::RichTextController> controller_;
  richtext::editor::RichTextEditor* view_ = nullptr;
};

struct ReadonlyRichTextBodyInputs {
  // A Delta operation list, or an object whose "ops" member is one.
  QString content;
  // Where relative media addresses resolve (the server's address).
  std::optional<QString> mediaBase;
  bool drillDown = false;
  std::function<void(const QString& nodeId)> onDrillDown;
};

class ReadonlyRichTextBody : public QWidget {
  Q_OBJECT
 public:
  explicit ReadonlyRichTextBody(ReadonlyRichTextBodyInputs inputs, QWidget* parent = nullptr);
  ~ReadonlyRichTextBody() override;
  richtext::editor::RichTextEditor* view() const { return view_; }

 private:
  std::shared_ptr<richtext::editor::RichTextController> controller_;
  richtext::editor::RichTextEditor* view_ = nullptr;
};

// The read-only controller of a stored Delta: a list of operations, or (when `acceptOps`) an object with
// an "ops" list; none for anything else, including an empty list.
std::shared_ptr<richtext::editor::RichTextController> readonlyControllerOf(const QString& stored,
                                                                           bool acceptOps);

// "题目 " and the 1-based position for a question without a name.
QString questionTabLabel(const Problem& problem, int index);

}  // namespace vorlen::node_previews
