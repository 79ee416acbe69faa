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
  // The options an image tap offers: their dialog's title and tiles (resize and copy as above).
  QString imageOptions;
  QString removeImage;
  QString saveImage;
  QString zoomImage;
  // The menu of a medium without picture (a video waiting for its upload).
  QString mediaMenu;
};

const EditorTexts& editorTexts();

}  // namespace vorlen::richtext::editor
