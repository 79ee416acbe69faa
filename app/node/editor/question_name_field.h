#pragma once
// The question name field: one line for a question's optional name (the label of its tab), at most 30
// user-perceived characters typed (a longer stored name stays as it is until edited), a counter line
// under it, "取消" and "确认" in a dialog headed "题目名称 · " and the name (or "题目 " and the position).
// Enter confirms like "确认"; confirm and cancel take effect once, whichever comes first.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "records.h"

class QLineEdit;

namespace vorlen::views {
class ThemedLabel;
}

namespace vorlen::node_editor {

// The host's answer to a confirmed text (not trimmed): true when it stored a name.
using QuestionNameConfirm = std::function<QCoro::Task<bool>(QString text)>;

class QuestionNameField : public QWidget {
  Q_OBJECT
 public:
  QuestionNameField(const Problem& question, QuestionNameConfirm onConfirm, QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QString counterText() const;
  // "确认" and Enter; "取消". Each closes the dialog once.
  void confirm();
  void cancel();

 private:
  void refreshCounter();

  QuestionNameConfirm onConfirm_;
  bool overLong_ = false;
  bool closed_ = false;
  QLineEdit* field_ = nullptr;
  views::ThemedLabel* counter_ = nullptr;
};

// "题目名称 · " and the stored name, or "题目 " and the position when it has none.
QString questionNameHeading(const Problem& question, int index);

// Shows the field as a dialog of the fixed width over the context; false on cancel, else the host's
// answer.
QCoro::Task<bool> showQuestionNameDialog(QWidget* context, Problem question, int index,
                                         QuestionNameConfirm onConfirm);

}  // namespace vorlen::node_editor
