#pragma once
// The toolbar above a node's full rich-text editors: the formatting toolbar with the size and font
// pickers and, as its last section, the insert actions (to-do, formula, symbol, table, image, video, Word
// import, child nodes) gated by the kind of text and where it sits; in the flow editor's segments the
// clue drawer under it. The host decides which optional actions exist by the callbacks it gives.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "flow/editor/proposition_picker_data.h"
#include "frame/views/active_scope.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/toolbar/toolbar_buttons.h"

namespace vorlen::toolbar {

class ClueDrawer;
class RichFormattingToolbar;

// Which text the toolbar edits: a question's answer, a question's content, a node's own text.
enum class NodeRichToolbarVariant { answer, content, section };

struct NodeRichToolbarSettings {
  richtext::editor::RichTextController* controller = nullptr;
  std::vector<ToolbarChoice> sizeChoices;
  std::vector<ToolbarChoice> fontChoices;
  NodeRichToolbarVariant variant = NodeRichToolbarVariant::content;
  std::optional<views::AppFocusScope> focusScope;
  std::function<void(richtext::editor::RichTextController*)> onPickImage;
  std::function<void(richtext::editor::RichTextController*)> onPickVideo;
  std::function<void()> onImportDocx;
  std::function<void()> onIntroduceChildNodes;
  // Image, video, Word import and child nodes as icon-only buttons.
  bool compactMediaButtons = false;
  bool dense = false;
  // To-do, formula, symbol and table as icon-only buttons.
  bool compactInsertButtons = false;
  // The clues the plain clue list offers, and the flow editor's picker data of the field; either one
  // brings the drawer. With picker data the drawer holds the host's picker (`makeCluePicker`), else the
  // plain list.
  std::optional<std::vector<SolutionProposition>> clueChoices;
  std::optional<flow::PropositionPickerData> pickerData;
  std::function<QWidget*()> makeCluePicker;
  // Runs first on every action and on a press on the toolbar outside its controls.
  std::function<void()> onBeforeAction;
  std::function<void()> onSymbolPickerDismissed;
  std::function<void(bool open)> onSymbolPickerOpenChanged;
  // The drawer's open state when the host keeps it (both given), else the toolbar keeps its own.
  std::optional<bool> cluePanelOpen;
  std::function<void(bool open)> onCluePanelOpenChanged;
  QString editorKey;
};

// Tables go only into a question's content or a node's text edited in its own editor (or where the
// scope is not known): not into answers, dialogs or the flow editor.
bool isTableInsertAllowed(NodeRichToolbarVariant variant, std::optional<views::AppFocusScope> focusScope);

class NodeRichToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit NodeRichToolbar(NodeRichToolbarSettings settings, QWidget* parent = nullptr);

  // The host rebuilt: the toolbar takes the new settings; only its own drawer state stays.
  void setSettings(NodeRichToolbarSettings settings);
  const NodeRichToolbarSettings& settings() const { return settings_; }
  // The flow changed: the strip takes the field's new picker data (the host updates its picker).
  void setPickerData(std::optional<flow::PropositionPickerData> data);
  // The host's new drawer state, without building the toolbar again.
  void setCluePanelOpen(bool open);

  RichFormattingToolbar* formatting() const { return formatting_; }
  // The insert actions shown, in their order.
  const std::vector<QWidget*>& insertActions() const { return actions_; }
  // Null without clue fields.
  ClueDrawer* drawer() const { return drawer_; }
  bool isDrawerOpen() const;
  bool hostKeepsDrawerState() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void rebuild();
  void buildInsertActions();
  void toggleDrawer();
  void beforeAction() const;

  NodeRichToolbarSettings settings_;
  bool ownDrawerOpen_ = false;
  RichFormattingToolbar* formatting_ = nullptr;
  ClueDrawer* drawer_ = nullptr;
  std::vector<QWidget*> actions_;
};

}  // namespace vorlen::toolbar
