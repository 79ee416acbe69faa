#pragma once
// "管理待办类型": the author's type list to choose from, with a delete button on every own type and the
// way to a new one.
#include <qcoro/qcorotask.h>
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "richtext/editors/todo/todo_types.h"

class QVBoxLayout;

namespace vorlen::todo {

// One type of the list: glyph, name and kind; pressing it chooses the type.
class TodoTypeRow : public QAbstractButton {
  Q_OBJECT
 public:
  TodoTypeRow(const TodoTypeView& type, bool selected, QWidget* parent = nullptr);
  const TodoTypeView& type() const { return type_; }
  bool isSelectedType() const { return selected_; }
  QSize sizeHint() const override;

 signals:
  void deleteRequested(qint64 typeId);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  TodoTypeView type_;
  bool selected_;
  bool hovered_ = false;
};

class TodoTypeManagerDialog : public QWidget {
  Q_OBJECT
 public:
  TodoTypeManagerDialog(state::StateContainer& container, qint64 selectedTypeId, QWidget* parent = nullptr);

  QList<TodoTypeRow*> rows() const;

 private:
  void rebuildRows();
  void addType();
  static QCoro::Task<void> removeType(QPointer<TodoTypeManagerDialog> self,
                                      QPointer<state::StateContainer> container, qint64 typeId);
  static QCoro::Task<void> openEditor(QPointer<TodoTypeManagerDialog> self,
                                      QPointer<state::StateContainer> container);

  QPointer<state::StateContainer> container_;
  qint64 selectedTypeId_;
  QWidget* list_;
  QVBoxLayout* listLayout_;
};

// Shows the manager for the selected type; the id of the type chosen or created, none when closed.
QCoro::Task<std::optional<qint64>> showTodoTypeManager(QWidget* context, state::StateContainer& container,
                                                       qint64 selectedTypeId);

}  // namespace vorlen::todo
