#pragma once
// The "线索说明" section of the stem card: the stem segment's explanation shown read-only, with its clue
// cards read-only for the segment; nothing at all while the explanation shows nothing.
#include <QWidget>
#include <optional>

#include "records.h"
#include "richtext/editor/embed_builder.h"

namespace vorlen::editor_views {
class ReadonlyDeltaView;
}

namespace vorlen::flow_clues {

// Not blank, and its document holds a non-blank text or any embed.
bool explanationHasVisibleContent(const std::optional<QString>& explanationDelta);

class StemExplanationView : public QWidget {
  Q_OBJECT
 public:
  StemExplanationView(std::optional<QString> explanationDelta, Uuid segmentId,
                      richtext::editor::EmbedBuilders embedBuilders, QWidget* parent = nullptr);

  void setInputs(std::optional<QString> explanationDelta, Uuid segmentId,
                 richtext::editor::EmbedBuilders embedBuilders);
  bool showsContent() const { return visible_; }
  // Null while nothing shows.
  editor_views::ReadonlyDeltaView* deltaView() const { return view_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  void rebuild(bool textChanged, bool buildersChanged);

  std::optional<QString> explanation_;
  Uuid segmentId_;
  richtext::editor::EmbedBuilders builders_;
  bool visible_ = false;
  editor_views::ReadonlyDeltaView* view_ = nullptr;
};

}  // namespace vorlen::flow_clues
