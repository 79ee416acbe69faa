/*
 * Shows a stored rich text read-only under a small heading, and takes no room at all when the text
 * holds nothing to see. The constructor and setInputs store the inputs and tell rebuild what
 * changed; rebuild then creates, updates or tears down the two child widgets. The visible_ flag
 * that rebuild sets also decides both size hints, so a hidden section asks its parent layout for
 * zero space.
 */
#include "flow/canvas/clues/stem_explanation_view.h"

#include <QVBoxLayout>

#include "flow/canvas/card_embed_builders.h"
#include "flow/model/clue_reference_kinds.h"
#include "frame/views/themed_label.h"
#include "normalisation.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/views/readonly_delta_view.h"

namespace vorlen::flow_clues {

bool explanationHasVisibleContent(const std::optional<QString>& explanationDelta) {
  if (!explanationDelta || explanationDelta->trimmed().isEmpty()) return false;
  // A text that isn't blank can still parse to blank content, such as a document of nothing but
  // line breaks, so the parsed ops decide. One embed is enough, even with no text around it.
  const richtext::Delta document = richtext::documentFromStoredText(*explanationDelta);
  for (const richtext::DeltaOp& op : document.ops()) {
    if (!op.embed().is_null()) return true;
    if (!op.text().trimmed().isEmpty()) return true;
  }
  return false;
}

namespace {

// Read-only clue cards for the segment's narrative, and formulas typeset when no builder draws them.
richtext::editor::EmbedBuilders explanationBuilders(const richtext::editor::EmbedBuilders& host,
                                                    const Uuid& segmentId) {
  richtext::editor::EmbedBuilders builders =
      flow_canvas::withPropositionFieldKind(flow_canvas::withPropositionEmbedBuilder(host, segmentId, true),
                                            flow::PropositionRefFieldKind::narrative);
  // Entries may be null, hence the check before key(). A math builder from the host is kept; the
  // default one goes in when none is there.
  const bool drawsMath = std::any_of(builders.begin(), builders.end(), [](const auto& builder) {
    return builder && builder->key() == QLatin1String("math");
  });
  if (!drawsMath) builders.insert(builders.begin(), richtext::builders::mathEmbedBuilder());
  return builders;
}

}  // namespace

StemExplanationView::StemExplanationView(std::optional<QString> explanationDelta, Uuid segmentId,
                                         richtext::editor::EmbedBuilders embedBuilders, QWidget* parent)
    : QWidget(parent),
      explanation_(std::move(explanationDelta)),
      segmentId_(segmentId),
      builders_(std::move(embedBuilders)) {
  setObjectName(QStringLiteral("stem-explanation-view"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  rebuild(true, true);
}

void StemExplanationView::setInputs(std::optional<QString> explanationDelta, Uuid segmentId,
                                    richtext::editor::EmbedBuilders embedBuilders) {
  // Both comparisons must run before the moves below, which overwrite the old values they compare
  // with.
  const bool textChanged = explanationDelta != explanation_;
  const bool buildersChanged = segmentId != segmentId_ || embedBuilders != builders_;
  explanation_ = std::move(explanationDelta);
  segmentId_ = segmentId;
  builders_ = std::move(embedBuilders);
  rebuild(textChanged, buildersChanged);
}

void StemExplanationView::rebuild(bool textChanged, bool buildersChanged) {
  if (textChanged) visible_ = explanationHasVisibleContent(explanation_);
  auto* column = static_cast<QVBoxLayout*>(layout());
  if (!visible_) {
    // takeAt hands over the layout item but not its widget, so each is released separately;
    // deleteLater lets events already under way for the widget finish first.
    while (QLayoutItem* item = column->takeAt(0)) {
      if (QWidget* widget = item->widget()) widget->deleteLater();
      delete item;
    }
    view_ = nullptr;
    setVisible(false);
    updateGeometry();
    return;
  }
  if (!view_) {
    auto* label = new views::ThemedLabel(QStringLiteral("线索说明"), views::TextRole::mutedForeground,
                                         views::TextSize::small12, this);
    label->setWeight(600);
    column->addWidget(label);
    view_ = new editor_views::ReadonlyDeltaView(QString(), this);
    column->addWidget(view_);
    // A new view has no builders from here yet, so they are installed whatever the caller's flag
    // says. This also picks up builders that changed while the section was hidden.
    buildersChanged = true;
  }
  // The same text keeps its controller (and the reader's selection).
  view_->setStoredDelta(*explanation_);
  if (buildersChanged && view_->editor())
    view_->editor()->setBuilders(explanationBuilders(builders_, segmentId_));
  setVisible(true);
  updateGeometry();
}

QSize StemExplanationView::sizeHint() const {
  return visible_ ? QWidget::sizeHint() : QSize(0, 0);
}

QSize StemExplanationView::minimumSizeHint() const {
  return visible_ ? QWidget::minimumSizeHint() : QSize(0, 0);
}

}  // namespace vorlen::flow_clues
