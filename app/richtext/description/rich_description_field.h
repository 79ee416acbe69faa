#pragma once
// A spectrum's title and rich description in one form: an optional notice, the caller's leading view
// (the cover), the single-line title, then the description with its formatting toolbar (font and size
// menus, check lists), the formula and symbol buttons and the editor. The form holds no state: the title
// and description controllers belong to the screen that shows it, which also saves them.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "richtext/editor/rich_text_controller.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/toolbar/toolbar_buttons.h"

namespace vorlen::toolbar {
class RichFormattingToolbar;
}

namespace vorlen::richtext {

// The plain text of a single-line title, shared by the form's field and the screen that saves it.
class PlainTextController : public QObject {
  Q_OBJECT
 public:
  explicit PlainTextController(QString text = {}, QObject* parent = nullptr)
      : QObject(parent), text_(std::move(text)) {}
  const QString& text() const { return text_; }
  void setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged(text_);
  }

 signals:
  void textChanged(const QString& text);

 private:
  QString text_;
};

struct RichDescriptionFieldInputs {
  QWidget* leading = nullptr;  // taken over by the form
  PlainTextController* titleController = nullptr;
  editor::RichTextController* descriptionController = nullptr;
  QWidget* notice = nullptr;  // shown first when given; taken over
  QString titleLabel;
  QString titleHint;
  QString descriptionPlaceholder;
  QString titleFieldKey;
  QString descriptionEditorKey;
  bool scrollable = false;

  // The two label sets of the library's dialogs.
  static RichDescriptionFieldInputs basicInformation();
  static RichDescriptionFieldInputs metadataErrata();
};

// The description's font menu: "默认" clears the font, then five families (a family this system lacks is
// drawn in the app's font).
std::vector<toolbar::ToolbarChoice> descriptionFontChoices();

class RichDescriptionField : public QWidget {
  Q_OBJECT
 public:
  explicit RichDescriptionField(RichDescriptionFieldInputs inputs, QWidget* parent = nullptr);

  QLineEdit* titleField() const { return title_; }
  editor::RichTextEditor* descriptionEditor() const { return editor_; }
  toolbar::RichFormattingToolbar* toolbar() const { return toolbar_; }
  // The form's rows, top to bottom (notice, leading, title, label, toolbar, insert row, editor box).
  const std::vector<QWidget*>& rows() const { return rows_; }

 private:
  QPointer<PlainTextController> titleController_;
  QLineEdit* title_ = nullptr;
  editor::RichTextEditor* editor_ = nullptr;
  toolbar::RichFormattingToolbar* toolbar_ = nullptr;
  std::vector<QWidget*> rows_;
};

}  // namespace vorlen::richtext
