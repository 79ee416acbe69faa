#pragma once
// An editor shown as a piece of text: no frame, no scroll bars, no margin, no background of its own, as
// wide as its place and exactly as high as its document (the owner fixes the height as the layout says).
#include "richtext/editor/rich_text_editor.h"

namespace vorlen::richtext::editor {

void showAsFittedText(RichTextEditor* editor);

}  // namespace vorlen::richtext::editor
