#pragma once
// The outlined box around a rich-text editor in a form; its border takes the primary colour while the
// editor has the focus.
#include <QPointer>
#include <QWidget>

#include "richtext/editor/rich_text_editor.h"

namespace vorlen::editor_views {

class OutlinedEditorBox : public QWidget {
 public:
  OutlinedEditorBox(richtext::editor::RichTextEditor* editor, int padding, double radius,
                    QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<richtext::editor::RichTextEditor> editor_;
  double radius_;
};

}  // namespace vorlen::editor_views
