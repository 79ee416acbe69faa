#pragma once
// A stored rich-text field shown read-only in the editor component: selectable and copyable like the
// editors, formulas typeset, other embeds in their place. One read-only controller per distinct text; a
// text that gives no document leaves the view empty (no size, no error).
#include <QPointer>
#include <QWidget>
#include <memory>

#include "richtext/editor/readonly_controller.h"
#include "richtext/editor/rich_text_editor.h"

namespace vorlen::editor_views {

class ReadonlyDeltaView : public QWidget {
  Q_OBJECT
 public:
  explicit ReadonlyDeltaView(const QString& storedDelta = {}, QWidget* parent = nullptr);

  // The same text keeps the controller (and its selection); another one disposes it for a new one.
  void setStoredDelta(const QString& storedDelta);
  const QString& storedDelta() const { return storedDelta_; }

  // Null while the text gives no document.
  richtext::editor::RichTextController* controller() const { return controller_.get(); }
  richtext::editor::RichTextEditor* editor() const { return editor_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void bind(std::shared_ptr<richtext::editor::RichTextController> controller);
  void applyTextStyle();
  void fitHeight();

  QString storedDelta_;
  richtext::editor::ReadonlyControllerMemo memo_;
  std::shared_ptr<richtext::editor::RichTextController> controller_;
  richtext::editor::RichTextEditor* editor_ = nullptr;
  bool styling_ = false;
};

}  // namespace vorlen::editor_views
