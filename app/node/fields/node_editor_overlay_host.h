#pragma once
// The area in which node editors are shown, with one floating copy of the toolbar of the field the
// author works in. It owns the overlay host state and hands it (and its toolbar flag) to the editors
// below through its own scope container: build the editors with `container()`, then `setContent`.
// When the served field starts above the host's top line while it has the focus, the toolbar card
// appears there at once; its handle collapses and expands it (kept per field controller), and it slides
// away when the field loses the focus or comes back into view.
#include <QPointer>
#include <QSet>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>

#include "frame/state/state.h"
#include "node/fields/overlay_host_state.h"
#include "node/fields/toolbar_target.h"

class QGraphicsOpacityEffect;

namespace vorlen::toolbar {
class NodeRichToolbar;
}
namespace vorlen::views {
class IconButton;
}

namespace vorlen::node_fields {

class NodeEditorOverlayHost : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSlideMs = 240;
  static constexpr int kFadeMs = 160;

  // The host's scope also takes the opener's overrides for the editors below.
  NodeEditorOverlayHost(state::StateContainer& container, bool toolbarEnabled, QWidget* parent = nullptr,
                        std::vector<state::Override> scopeOverrides = {});
  ~NodeEditorOverlayHost() override;

  // The container the editors below are built with.
  state::StateContainer& container() const { return *scope_; }
  NodeEditorOverlayHostState& hostState() const { return *state_; }
  void setContent(QWidget* content);

  // What the floating toolbar shows now.
  const ToolbarTarget& target() const { return target_; }
  const ToolbarPlacement& placement() const { return placement_; }
  bool isTargetFocused() const { return focused_; }
  // The card while the toolbar is on screen (also while it slides), else null.
  toolbar::NodeRichToolbar* card() const { return card_; }
  QWidget* cardFrame() const { return cardFrame_; }
  views::IconButton* handle() const { return handle_; }
  // 0 hidden, 1 shown, through the slide curve.
  double curveValue() const;
  double animationValue() const { return value_; }
  double handleOpacity() const { return handleOpacity_; }
  bool isCollapsed(const QString& fieldKey) const { return collapsed_.contains(fieldKey); }

  // The handle's action and the card's activate and engage actions.
  void toggleCollapse();
  void activateTarget();
  void engageTarget(bool engaged);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void makeHandle(bool collapses);
  void requestRebuild();
  void rebuild();
  void updateView();
  void ensureCard();
  void runAnimation(double to);
  std::optional<QPointF> toHost(QPointF global) const;

  std::unique_ptr<NodeEditorOverlayHostState> state_;
  std::unique_ptr<state::StateContainer> scope_;
  bool toolbarEnabled_;
  QPointer<QWidget> content_;
  ToolbarTargetResolver resolver_;
  ToolbarPlacer placer_;
  ToolbarTarget target_;
  ToolbarPlacement placement_;
  bool focused_ = false;
  std::optional<QString> lastTargetKey_;
  bool lastShowable_ = false;
  QSet<QString> collapsed_;
  std::optional<int> token_;
  double value_ = 0;
  QVariantAnimation* slide_ = nullptr;
  QVariantAnimation* fade_ = nullptr;
  double handleOpacity_ = 0;
  bool rebuildPending_ = false;
  QWidget* layer_ = nullptr;
  QWidget* cardFrame_ = nullptr;
  toolbar::NodeRichToolbar* card_ = nullptr;
  QPointer<richtext::editor::RichTextController> cardController_;
  AppFocusScope cardScope_ = AppFocusScope::none;
  views::IconButton* handle_ = nullptr;
  bool handleCollapses_ = true;
  QGraphicsOpacityEffect* handleEffect_ = nullptr;
};

}  // namespace vorlen::node_fields
