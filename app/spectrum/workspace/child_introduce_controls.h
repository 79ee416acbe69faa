#pragma once
// The introduce controls of a child's row: "引入" while the body holds no block of the child, else the
// badge "已引入" with "定位" (the caret on the first block) and "再次引入". They follow the body's
// changes on their own.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "records.h"
#include "richtext/editor/rich_text_controller.h"

class QHBoxLayout;

namespace vorlen::workspace {

class ChildIntroduceControls : public QWidget {
  Q_OBJECT
 public:
  ChildIntroduceControls(std::shared_ptr<richtext::editor::RichTextController> body, ServerNode child,
                         std::function<void(const ServerNode&)> introduce,
                         std::function<void(const ServerNode&)> locate, QWidget* parent = nullptr);
  bool introduced() const { return introduced_; }

 private:
  void rebuild();
  std::weak_ptr<richtext::editor::RichTextController> body_;
  ServerNode child_;
  std::function<void(const ServerNode&)> introduce_;
  std::function<void(const ServerNode&)> locate_;
  QHBoxLayout* row_;
  std::optional<bool> shown_;
  bool introduced_ = false;
};

// The secondary badge of a row.
class RowBadge : public QWidget {
  Q_OBJECT
 public:
  explicit RowBadge(QString text, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

}  // namespace vorlen::workspace
