#pragma once
// Hosts the problem tabs editor of a question node inside the node editor panel and keeps the panel told
// which problem's editor is the active one. The editor comes from a factory the node editor pages give,
// with everything it needs bound in; the host only adds the report of the active editor.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace vorlen::editor_views {

// The identity key of the active problem editor, owned by the panel and shared with whoever watches it;
// empty at first.
class ActiveEditorKey : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  const QString& value() const { return value_; }
  void setValue(const QString& value);

 signals:
  void changed(const QString& value);

 private:
  QString value_;
};

// What the problem editor calls, after the frame, each time its editor becomes the selected one.
using ReportActiveEditor = std::function<void(const QString& editorKey)>;
using ProblemTabsEditorFactory = std::function<QWidget*(ReportActiveEditor report)>;

class ProblemTabsHost : public QWidget {
  Q_OBJECT
 public:
  ProblemTabsHost(const ProblemTabsEditorFactory& buildEditor, ActiveEditorKey* activeEditorKey,
                  std::function<void()> onActiveEditorSettled, QWidget* parent = nullptr);

  QWidget* editor() const { return editor_; }
  // A key already held changes nothing; a new one is taken at once, and the panel is told after the
  // current frame, provided the host is still there.
  void reportActiveEditor(const QString& editorKey);

 private:
  QPointer<ActiveEditorKey> activeEditorKey_;
  std::function<void()> onActiveEditorSettled_;
  QWidget* editor_ = nullptr;
};

}  // namespace vorlen::editor_views
