#pragma once
// The pieces an editor document is made of: leaves (a run of text in one set of attributes, or one embed)
// that keep their identity while the document changes around them, the selection, and what a change
// tells its listeners.
#include <QMetaType>
#include <QString>
#include <memory>
#include <vector>

#include "delta.h"
#include "runtime/json.h"

namespace vorlen::richtext::editor {

class Leaf {
 public:
  // Unique in the process; a leaf keeps it as long as it lives in a document.
  quint64 id() const { return id_; }
  bool isEmbed() const { return embed_.is_object(); }
  // A text leaf's text (never holding "\n"); empty for an embed.
  const QString& text() const { return text_; }
  // An embed leaf's insert value; null for text.
  const Json& embed() const { return embed_; }
  // A non-empty object, or null.
  const Json& attributes() const { return attributes_; }
  qint64 length() const { return isEmbed() ? 1 : text_.size(); }

 private:
  friend class DocumentModel;
  Leaf(QString text, Json embed, Json attributes);

  quint64 id_;
  QString text_;
  Json embed_;
  Json attributes_;
};

using LeafRef = std::shared_ptr<const Leaf>;

// A leaf and the document offset it starts at.
struct LeafHit {
  LeafRef leaf;
  qint64 offset = 0;
  explicit operator bool() const { return leaf != nullptr; }
};

enum class TextAffinity { upstream, downstream };

struct TextSelection {
  qint64 base = 0;
  qint64 extent = 0;
  TextAffinity affinity = TextAffinity::downstream;

  static TextSelection collapsed(qint64 offset, TextAffinity affinity = TextAffinity::downstream) {
    return {offset, offset, affinity};
  }
  qint64 start() const { return std::min(base, extent); }
  qint64 end() const { return std::max(base, extent); }
  bool isCollapsed() const { return base == extent; }
  bool operator==(const TextSelection&) const = default;
};

// Who made a change: the person at the keyboard (typing, deleting, pasting, dropping), the program, or the
// undo history replaying one.
enum class ChangeSource { user, api, history };

struct DocumentChange {
  // The change applied, and the change that takes it back.
  Delta change;
  Delta inverse;
  ChangeSource source = ChangeSource::api;
  // The document was replaced as a whole (change and inverse then swap whole documents).
  bool wholeReplace = false;
  // The embed leaves the change took out of the document.
  std::vector<LeafRef> removedEmbeds;
};

}  // namespace vorlen::richtext::editor

Q_DECLARE_METATYPE(vorlen::richtext::editor::TextSelection)
Q_DECLARE_METATYPE(vorlen::richtext::editor::ChangeSource)
Q_DECLARE_METATYPE(vorlen::richtext::editor::DocumentChange)
