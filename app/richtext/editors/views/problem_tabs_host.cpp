/*
 * Places a factory-built editor in a margin-free layout and relays its reports into a shared key
 * object. Watchers of the key hear of a change at once, the settled callback only later.
 */
#include "richtext/editors/views/problem_tabs_host.h"

#include <QTimer>
#include <QVBoxLayout>

namespace vorlen::editor_views {

void ActiveEditorKey::setValue(const QString& value) {
  if (value_ == value) return;
  value_ = value;
  emit changed(value_);
}

ProblemTabsHost::ProblemTabsHost(const ProblemTabsEditorFactory& buildEditor,
                                 ActiveEditorKey* activeEditorKey,
                                 std::function<void()> onActiveEditorSettled, QWidget* parent)
    : QWidget(parent),
      activeEditorKey_(activeEditorKey),
      onActiveEditorSettled_(std::move(onActiveEditorSettled)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (!buildEditor) return;
  // The editor may keep the report beyond the host: a report after the host went does nothing.
  editor_ = buildEditor([host = QPointer<ProblemTabsHost>(this)](const QString& key) {
    // A report made while the factory is still running is taken too, though editor() is null until
    // the factory returns.
    if (host) host->reportActiveEditor(key);
  });
  if (editor_) layout->addWidget(editor_);
}

void ProblemTabsHost::reportActiveEditor(const QString& editorKey) {
  // The key starts empty, so a first report of an empty key does nothing.
  if (!activeEditorKey_ || activeEditorKey_->value() == editorKey) return;
  activeEditorKey_->setValue(editorKey);
  // Runs once control is back in the event loop; as the timer's context, the host cancels the call
  // by being destroyed.
  QTimer::singleShot(0, this, [this] {
    if (onActiveEditorSettled_) onActiveEditorSettled_();
  });
}

}  // namespace vorlen::editor_views
