/*
 * Shows a segment's clues as cards, with an editable draft below them while one is pending. New
 * inputs are compared with the previous ones to decide how much is made anew, so that unrelated
 * updates leave the cards and the author's typing alone. The column has a fixed order that the
 * insert positions rely on: title, empty hint, cards, draft. Confirming or cancelling only calls
 * the host back; the draft card goes away when the host sends inputs without a draft.
 */
#include "flow/editor/views/stem_clue_list.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "flow/editor/views/proposition_cards.h"
#include "flow/editor/views/stem_step_editor_style.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "richtext/embed_views/clue_card_tone.h"

namespace vorlen::flow_editor {

namespace style = stem_style;

PendingPropositionDraftCard::PendingPropositionDraftCard(QString draftText, int focusNonce,
                                                         std::function<void(const QString&)> onConfirm,
                                                         std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent),
      draftText_(std::move(draftText)),
      focusNonce_(focusNonce),
      onConfirm_(std::move(onConfirm)),
      onCancel_(std::move(onCancel)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kDraftGap);
  auto* note = new views::ThemedLabel(QString::fromUtf8(style::kDraftNote), views::TextRole::mutedForeground,
                                      views::TextSize::small12);
  note->setPixelSize(style::kDraftNoteSize);
  note->setWordWrap(true);
  column->addWidget(note);
  field_ = new QLineEdit(draftText_);
  field_->setObjectName(QStringLiteral("stem-pending-proposition-draft-field"));
  column->addWidget(field_);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kDraftButtonGap);
  confirm_ = new views::KitButton(QString::fromUtf8(style::kConfirm), views::ButtonVariant::primary);
  confirm_->setObjectName(QStringLiteral("stem-pending-proposition-draft-confirm"));
  cancel_ = new views::KitButton(QString::fromUtf8(style::kCancel), views::ButtonVariant::outline);
  cancel_->setObjectName(QStringLiteral("stem-pending-proposition-draft-cancel"));
  row->addWidget(confirm_);
  row->addWidget(cancel_);
  row->addStretch(1);
  column->addLayout(row);
  // Text such as "   " disables the button and " a " enables it. The direct call below covers the
  // initial text, which was set before the connection existed.
  const auto follow = [this] { confirm_->setEnabled(!field_->text().trimmed().isEmpty()); };
  connect(field_, &QLineEdit::textChanged, this, follow);
  follow();
  // Return does not pass through the button, so its disabled state does not hold back a blank
  // text; confirm() checks for that itself.
  connect(field_, &QLineEdit::returnPressed, this, &PendingPropositionDraftCard::confirm);
  connect(confirm_, &QPushButton::clicked, this, &PendingPropositionDraftCard::confirm);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (onCancel_) onCancel_();
  });
  // The card is not yet in a visible window while it is being constructed, so the focus has to
  // wait for a frame. The first time the text is not selected.
  focusAfterFrame(false);
}

void PendingPropositionDraftCard::setInputs(const QString& draftText, int focusNonce,
                                            std::function<void(const QString&)> onConfirm,
                                            std::function<void()> onCancel) {
  // The callbacks are replaced on each call, even when text and nonce stay the same, so that the
  // buttons reach the host's latest ones.
  onConfirm_ = std::move(onConfirm);
  onCancel_ = std::move(onCancel);
  // The comparison is with the text last handed in, not with what the field holds. If the draft
  // was "AB" and the author typed "ABC", another "AB" from the host leaves "ABC" alone, while "AD"
  // overwrites it.
  if (draftText != draftText_) {
    draftText_ = draftText;
    field_->setText(draftText);
    field_->deselect();
  }
  if (focusNonce != focusNonce_) {
    focusNonce_ = focusNonce;
    focusAfterFrame(true);
  }
}

void PendingPropositionDraftCard::confirm() {
  // The text goes as typed; the host trims it.
  const QString typed = field_->text();
  if (typed.trimmed().isEmpty() || !onConfirm_) return;
  onConfirm_(typed);
}

void PendingPropositionDraftCard::focusAfterFrame(bool selectAll) {
  // The card can be deleted or hidden before the frame ends, so the field is held through a
  // QPointer and its state is checked only when the callback runs.
  frame::addPostFrameCallback([field = QPointer<QLineEdit>(field_), selectAll] {
    if (!field || !field->isVisible() || !field->isEnabled()) return;
    field->setFocus(Qt::OtherFocusReason);
    if (selectAll) field->selectAll();
  });
}

SegmentPropositionList::SegmentPropositionList(SegmentPropositionListInputs inputs, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("segment-proposition-list"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(style::kListGap);
  auto* title = new views::ThemedLabel(QString::fromUtf8(style::kListTitle), views::TextRole::mutedForeground,
                                       views::TextSize::small12);
  title->setWeight(600);
  column_->addWidget(title);
  setInputs(std::move(inputs));
}

void SegmentPropositionList::setInputs(SegmentPropositionListInputs inputs) {
  // These comparisons need the previous inputs and so come before the move into inputs_. A missing
  // hint label marks the first call, which builds the list even when the inputs equal the
  // defaults. Of the flow only the ledger is compared.
  const bool cardsChanged = !empty_ || inputs.propositions != inputs_.propositions ||
                            inputs.segmentId != inputs_.segmentId ||
                            inputs.flow.propositionLedger != inputs_.flow.propositionLedger;
  // A draft that appears, disappears or carries a new nonce ends the present card. A new text
  // under the same nonce goes into the existing card instead.
  const bool draftRenewed = inputs.pendingDraftText.has_value() != inputs_.pendingDraftText.has_value() ||
                            inputs.draftFocusNonce != inputs_.draftFocusNonce;
  inputs_ = std::move(inputs);
  if (cardsChanged) rebuildCards();
  // Deleting the card at once would destroy a button whose click is still being handled. Hiding it
  // takes it out of sight now and also makes a focus request still waiting for its frame give up.
  // Clearing the pointer lets the code below make a new card in the same call.
  if (draft_ && (draftRenewed || !inputs_.pendingDraftText)) {
    // Possibly from inside the card's own button.
    draft_->hide();
    draft_->deleteLater();
    draft_ = nullptr;
  }
  if (inputs_.pendingDraftText) {
    if (!draft_) {
      // Each extraction gets a fresh card.
      draft_ = new PendingPropositionDraftCard(*inputs_.pendingDraftText, inputs_.draftFocusNonce,
                                               inputs_.onConfirmDraft, inputs_.onCancelDraft);
      draft_->setObjectName(QStringLiteral("stem-pending-draft-") + QString::number(inputs_.draftFocusNonce));
      column_->addWidget(draft_);
    } else {
      draft_->setInputs(*inputs_.pendingDraftText, inputs_.draftFocusNonce, inputs_.onConfirmDraft,
                        inputs_.onCancelDraft);
    }
  }
  // The hint would contradict a pending draft, so it shows only when there are neither clues nor a
  // draft.
  if (empty_) empty_->setVisible(inputs_.propositions.empty() && !inputs_.pendingDraftText);
}

void SegmentPropositionList::rebuildCards() {
  for (QWidget* card : cards_) delete card;
  cards_.clear();
  // The hint label is made once and then kept, so the cards' positions after it stay valid; the
  // cards themselves are made anew each time.
  if (!empty_) {
    auto* empty =
        new views::ThemedLabel(inputs_.emptyHint, views::TextRole::mutedForeground, views::TextSize::small12);
    QFont italic = empty->font();
    italic.setItalic(true);
    empty->setFont(italic);
    empty->setWordWrap(true);
    empty->setObjectName(QStringLiteral("segment-proposition-list-empty"));
    column_->insertWidget(1, empty);
    empty_ = empty;
  } else {
    static_cast<views::ThemedLabel*>(empty_)->setText(inputs_.emptyHint);
  }
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  // The title is at 0 and the hint at 1, hidden or not. Three clues land at 2, 3 and 4 and push a
  // draft card already in the column down, so it stays last.
  int at = 2;
  for (const SolutionProposition& clue : inputs_.propositions) {
    PropositionCardInputs card;
    card.proposition = clue;
    card.surface = PropositionCardSurface::segmentList;
    // The tone is asked for with the clue's origin segment and the segment of this list, which is
    // why a change of segment or ledger rebuilds the cards.
    const richtext::PropositionCardTone tone = richtext::propositionCardToneFor(
        richtext::originSegmentOfClue(inputs_.flow, clue), inputs_.segmentId);
    card.colors =
        richtext::propositionCardColors(theme.colors, false, tone, PropositionCardSurface::segmentList);
    QFont font = this->font();
    font.setPixelSize(style::kListTextSize);
    card.font = font;
    card.placeholder = QString::fromUtf8(style::kEmptyClue);
    auto* view = new PropositionCard(std::move(card));
    view->setObjectName(QStringLiteral("stem-proposition-") + clue.id.text());
    column_->insertWidget(at++, view);
    cards_.push_back(view);
  }
}

void SegmentPropositionList::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The cards take their colours from the theme when they are made.
  if (event->type() == QEvent::PaletteChange && !cards_.empty()) rebuildCards();
}

}  // namespace vorlen::flow_editor
