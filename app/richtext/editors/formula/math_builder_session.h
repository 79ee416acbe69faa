#pragma once
// The visual mode's session: the formula tree being built, the path from its root to the level being
// edited, and the layer editor that shows that level (texts as typed, every template or grid node as one
// formula). Typing reaches the tree 300 ms after the last change, or at once before every navigation,
// grid operation and submit, so nothing typed is lost; caret moves alone never start the timer.
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/formula/math_tree.h"
#include "richtext/embed_views/math_embed_edits.h"

namespace vorlen::formula {

// The text of the dialog's code field.
class MathCodeInput : public QObject {
  Q_OBJECT
 public:
  explicit MathCodeInput(QObject* parent = nullptr) : QObject(parent) {}
  const QString& text() const { return text_; }
  void setText(const QString& text);

 signals:
  void textChanged(const QString& text);

 private:
  QString text_;
};

inline constexpr int kLayerSyncDelayMs = 300;

class MathBuilderSession : public QObject {
  Q_OBJECT
 public:
  using PathEntry = std::variant<MathSequence*, MathCompositeNode*>;

  MathBuilderSession(MathCodeInput* code, const std::optional<QString>& initialLatex,
                     const std::optional<Json>& initialVisual, QObject* parent = nullptr);
  ~MathBuilderSession() override;

  MathSequence& root() { return root_; }
  const std::vector<PathEntry>& path() const { return path_; }
  const QStringList& pathLabels() const { return pathLabels_; }
  int revision() const { return revision_; }
  richtext::editor::RichTextController* layerController() const { return controller_.get(); }
  std::shared_ptr<richtext::editor::RichTextController> sharedLayerController() const { return controller_; }
  bool isOpen() const { return open_; }
  // A change of the layer editor waits for its synchronisation.
  bool syncPending() const { return timer_.isActive(); }

  MathSequence* currentSequence() const;
  MathCompositeNode* currentCompositeNode() const;

  // How the session reaches the layer editor's focus; the view sets them.
  struct FocusHooks {
    std::function<bool()> hasFocus;
    std::function<void()> request;
    std::function<void()> release;
  };
  void setFocusHooks(FocusHooks hooks) { focus_ = std::move(hooks); }

  void openNode(MathCompositeNode* node);
  void openSlot(MathCompositeNode* node, int index);
  void goUp();
  void goToLevel(int index);

  void insertTemplate(MathTemplateKind kind);
  void clearCurrentLayer();
  void addGridRow(MathGridNode* grid);
  void removeLastGridRow(MathGridNode* grid);
  void addGridColumn(MathGridNode* grid);
  void removeLastGridColumn(MathGridNode* grid);

  void commitLayerEditor();
  void loadLayerEditor(MathSequence& sequence);
  void syncLayerEditor();
  void onLayerEditorChanged();
  void onLayerEmbedTap(const richtext::LocatedMathEmbed& formula);
  void bumpRevision();

  // The dialog closed: the listener goes, the layer editor's controller is released.
  void close();

 signals:
  void revisionChanged(int revision);

 private:
  void afterRemoval();
  void cutPathBackTo(const MathCompositeNode* node, const std::vector<const MathSequence*>& cells);
  qint64 documentSignature() const;
  bool layerHasFocus() const { return focus_.hasFocus && focus_.hasFocus(); }
  void afterFrame(std::function<void()> step);

  MathSequence root_;
  std::vector<PathEntry> path_;
  QStringList pathLabels_;
  int revision_ = 0;
  std::shared_ptr<richtext::editor::RichTextController> controller_;
  bool open_ = true;
  bool loading_ = false;
  bool listenerAttached_ = false;
  QTimer timer_;
  qint64 contentSignature_ = 0;
  std::vector<QMetaObject::Connection> listeners_;
  FocusHooks focus_;
};

}  // namespace vorlen::formula
