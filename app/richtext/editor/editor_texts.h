#pragma once
// The editor component's own texts, in the app's one language: its context menu and the dialogs that
// come with its embeds. Views of the component take them from here, never as literals of their own.
#include <QString>

namespace vorlen::richtext::editor {

struct EditorTexts {
  // Context menu.
  QString undo;
  QString redo;
  QString cut;
  QString copy;
  QString paste;
  QString selectAll;
  // Image embeds: the resize entry (also the size dialog's title), its two rows and the confirmation.
  QString resize;
  QString width;
  QString height;
  QString ok;
};

const EditorTexts& editorTexts();

}  // namespace vorlen::richtext::editor
