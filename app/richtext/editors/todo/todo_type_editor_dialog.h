#pragma once
// "新增待办类型": name, icon and colour of a new to-do type with a live preview; saving creates it on the
// server and closes with its id.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "frame/state/state.h"

namespace vorlen::views {
class KitButton;
}

namespace vorlen::todo {

class ColorSwatch;
class TodoLineField;
class TodoSelect;
class TodoTypeBadge;

class TodoTypeEditorDialog : public QWidget {
  Q_OBJECT
 public:
  explicit TodoTypeEditorDialog(state::StateContainer& container, QWidget* parent = nullptr);

  const QString& iconKey() const { return iconKey_; }
  const QString& colorText() const { return color_; }
  bool isSaving() const { return saving_; }
  // The save action: refuses a blank name with a toast; a second press while saving does nothing.
  void save();

 private:
  void chooseIcon(const QString& key);
  void chooseColor(const QString& color);
  void refreshPreview();
  void setSaving(bool saving);
  static QCoro::Task<void> create(QPointer<TodoTypeEditorDialog> self,
                                  QPointer<state::StateContainer> container, QString name, QString icon,
                                  QString color);

  QPointer<state::StateContainer> container_;
  QString iconKey_;
  QString color_;
  bool saving_ = false;
  TodoTypeBadge* preview_;
  TodoLineField* name_;
  TodoSelect* icon_;
  std::vector<ColorSwatch*> swatches_;
  views::KitButton* cancel_;
  views::KitButton* save_;
};

// Shows the dialog; the id of the type it created, or none when it was closed without one.
QCoro::Task<std::optional<qint64>> showTodoTypeEditor(QWidget* context, state::StateContainer& container);

}  // namespace vorlen::todo
