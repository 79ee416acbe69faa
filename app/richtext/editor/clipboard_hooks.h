#pragma once
// What the editor component asks the application while it pastes: the hooks it calls, in its fixed order,
// and the image that an image embed's own copy action left for the next paste.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "delta.h"

namespace vorlen::richtext::editor {

struct PasteHooks {
  // First, for every paste into an editable editor: true when it pasted.
  std::function<QCoro::Task<bool>()> mainPaste;
  // A Delta about to be pasted (external true for converted HTML and Markdown, false for the
  // component's own copies): the Delta to insert instead, or nothing to insert the given one.
  std::function<std::optional<Delta>(const Delta& delta, bool external)> delta;
  // The clipboard's image bytes: an image source to insert as an "image" embed, or nothing.
  std::function<std::optional<QString>(const QByteArray& bytes)> imageBytes;
  // The clipboard's plain text: the text to paste.
  std::function<QString(const QString& text)> plainText;
  // When the clipboard offers no plain text at all: true when it pasted.
  std::function<QCoro::Task<bool>()> unprocessed;
  // The copy of an editor with rich copy (a cut when cut is set), run instead of the component's own
  // copy step.
  std::function<QCoro::Task<void>(bool cut)> copy;
};

struct CopiedImage {
  QString source;
  // The embed's "style" attribute (its display size), when it had one.
  std::optional<QString> style;
  bool operator==(const CopiedImage&) const = default;
};

}  // namespace vorlen::richtext::editor
