#pragma once
// The question's stem as the stem step shows it: read-only but selectable, with "提取为线索" (enabled only
// while a range is selected) that turns the selection into a clue draft; a stem without visible content
// shows "当前题目暂无可用题干内容。" and no button.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "richtext/editor/embed_builder.h"
#include "richtext/editor/key_bindings.h"
#include "richtext/editor/rich_text_controller.h"

class QPushButton;
class QVBoxLayout;

namespace vorlen::richtext::editor {
class RichTextEditor;
}

namespace vorlen::flow_editor {

struct StemCardInputs {
  std::optional<QString> stemContent;
  // The host's read-only controller, never disposed by the card; none: the card makes its own.
  QPointer<richtext::editor::RichTextController> controller;
  richtext::editor::EmbedBuilders embedBuilders;
  std::optional<richtext::editor::RichTextKeyBindings> keyBindings;
  bool showExtractButton = false;
  std::function<void()> onExtract;
};

// A math builder first unless one is there.
richtext::editor::EmbedBuilders withMathEmbedBuilder(const richtext::editor::EmbedBuilders& builders);
// A non-blank text or any embed.
bool documentHasVisibleContent(const richtext::Delta& document);

class StemCard : public QWidget {
  Q_OBJECT
 public:
  explicit StemCard(StemCardInputs inputs, QWidget* parent = nullptr);
  ~StemCard() override;
  void setInputs(StemCardInputs inputs);

  richtext::editor::RichTextController* controller() const;
  // Null while the stem shows nothing.
  richtext::editor::RichTextEditor* view() const { return view_; }
  // Null without the button.
  QPushButton* extractButton() const { return extract_; }
  bool showsStem() const { return view_ != nullptr; }

 private:
  void rebuild();
  void followSelection();

  StemCardInputs inputs_;
  std::unique_ptr<richtext::editor::RichTextController> own_;
  std::optional<QString> ownContent_;
  QMetaObject::Connection watch_;
  QVBoxLayout* column_;
  QWidget* content_ = nullptr;
  richtext::editor::RichTextEditor* view_ = nullptr;
  QPushButton* extract_ = nullptr;
};

}  // namespace vorlen::flow_editor
