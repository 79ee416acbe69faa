/*
 * Strips an editor of frame, scroll bars, margin and background fill; the Fixed vertical policy
 * means a layout won't stretch it, so its height has to be set from outside.
 */
#include "richtext/editor/fitted_text_editor.h"

#include <QTextDocument>

namespace vorlen::richtext::editor {

void showAsFittedText(RichTextEditor* editor) {
  editor->setFrameShape(QFrame::NoFrame);
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor->document()->setDocumentMargin(0);
  editor->viewport()->setAutoFillBackground(false);
  editor->setAutoFillBackground(false);
  editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

}  // namespace vorlen::richtext::editor
