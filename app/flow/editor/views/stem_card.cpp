/*
 * Shows a stem read-only and rebuilds its whole body each time inputs arrive. The rebuild first
 * settles which controller is in force, the host's or one made here from the stem text, and then
 * lays out either an editor as tall as its document or a short notice. The view works on a
 * controller it does not own, so the view is deleted before the card disposes its own. The
 * selection in the controller in force decides whether the extract button is enabled.
 */
#include "flow/editor/views/stem_card.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

#include "flow/editor/views/stem_step_editor_style.h"
#include "flow/model/clue_embed_controllers.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "richtext/clipboard/rich_copy.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/embed_views/math_embed_view.h"

namespace vorlen::flow_editor {

using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;
namespace style = stem_style;

// A builder with the key "math" in the list is left to do the job, wherever it stands; otherwise
// one is put in front. So {a, math} comes back unchanged and {a} becomes {math, a}. Null entries
// are passed over in the search.
richtext::editor::EmbedBuilders withMathEmbedBuilder(const richtext::editor::EmbedBuilders& builders) {
  for (const auto& builder : builders)
    if (builder && builder->key() == u"math") return builders;
  richtext::editor::EmbedBuilders out{richtext::makeMathEmbedBuilder()};
  out.insert(out.end(), builders.begin(), builders.end());
  return out;
}

// A document holding only "\n" counts as empty, as does one without operations. Blank text
// followed by a formula counts as visible, since an embed settles it at once.
bool documentHasVisibleContent(const richtext::Delta& document) {
  for (const richtext::DeltaOp& op : document.ops()) {
    if (!op.isInsert()) continue;
    if (!op.isTextInsert()) return true;
    if (!op.text().trimmed().isEmpty()) return true;
  }
  return false;
}

StemCard::StemCard(StemCardInputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs)) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(style::kExtractGap);
  rebuild();
}

StemCard::~StemCard() {
  // The view goes before the controller it shows.
  delete content_;
  if (own_) own_->dispose();
}

// The host's controller is held through a QPointer, which turns null when that object is
// destroyed. The result then falls back to the card's own, which is null if the host's was in use,
// so callers check it.
RichTextController* StemCard::controller() const {
  return inputs_.controller ? inputs_.controller.data() : own_.get();
}

void StemCard::setInputs(StemCardInputs inputs) {
  inputs_ = std::move(inputs);
  rebuild();
}

void StemCard::rebuild() {
  // The card's own controller is kept while the stem text stays the same, so a change of only the
  // button or the builders does not parse the text again. An absent text and an empty one count as
  // different here.
  if (!inputs_.controller && (!own_ || ownContent_ != inputs_.stemContent)) {
    // One controller of its own per stem text.
    delete content_;
    content_ = nullptr;
    view_ = nullptr;
    if (own_) own_->dispose();
    own_ = flow::readOnlyControllerFromDelta(inputs_.stemContent);
    own_->setReadOnly(true);
    ownContent_ = inputs_.stemContent;
  } else if (inputs_.controller && own_) {
    // The host now supplies a controller, so the card's own is released, again after the view that
    // shows it.
    delete content_;
    content_ = nullptr;
    view_ = nullptr;
    own_->dispose();
    own_.reset();
  }
  RichTextController* controller = this->controller();
  delete content_;
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kExtractGap);
  view_ = nullptr;
  extract_ = nullptr;
  // The receiver of this connection is the card, which outlives each body. Without the disconnect
  // a controller kept over several rebuilds would gain one more connection each time.
  QObject::disconnect(watch_);
  const bool visible = controller && documentHasVisibleContent(controller->document());
  if (visible) {
    richtext::editor::RichTextKeyBindings bindings =
        inputs_.keyBindings ? *inputs_.keyBindings
                            : richtext::clipboard::buildRichTextCopyBindings(controller, std::nullopt);
    view_ = new RichTextEditor(controller,
                               {withMathEmbedBuilder(inputs_.embedBuilders), std::move(bindings), {}});
    view_->setObjectName(QStringLiteral("stem-card-view"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setReadOnly(true);
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font = view_->font();
    font.setPixelSize(style::kStemTextSize);
    view_->setFont(font);
    // The stem shows whole: the step's pane scrolls, not the stem.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The lambda holds this very view and the connection has it as context, so both end with the
    // view. A document 61.2 high gives 62, plus the frame on both sides, plus 4 spare pixels.
    RichTextEditor* grown = view_;
    const auto fit = [grown](const QSizeF& size) {
      grown->setFixedHeight(int(std::ceil(size.height())) + 2 * grown->frameWidth() + 4);
    };
    connect(grown->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, grown,
            fit);
    // The signal tells only of later changes, so the present size is applied by hand.
    fit(grown->document()->documentLayout()->documentSize());
    column->addWidget(view_);
    if (inputs_.showExtractButton) {
      extract_ = new views::KitButton(QString::fromUtf8(style::kExtract), views::ButtonVariant::outline);
      extract_->setObjectName(QStringLiteral("stem-extract-proposition"));
      connect(extract_, &QPushButton::clicked, this, [this] {
        if (inputs_.onExtract) inputs_.onExtract();
      });
      auto* row = new QHBoxLayout;
      row->setContentsMargins(0, 0, 0, 0);
      row->addWidget(extract_);
      row->addStretch(1);
      column->addLayout(row);
      watch_ = connect(controller, &RichTextController::selectionChanged, this, &StemCard::followSelection);
      // Sets the button's first state, as the signal comes only with the next change of selection.
      followSelection();
    }
  } else {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style::kNoStemGap);
    auto* icon = new QLabel;
    icon->setPixmap(views::iconPixmap(views::AppIcon::info, style::kNoStemIconSize,
                                      theme::ThemeScope::themeOf(this).colors.mutedForeground,
                                      devicePixelRatioF()));
    row->addWidget(icon);
    auto* text = new views::ThemedLabel(QString::fromUtf8(style::kNoStem), views::TextRole::mutedForeground,
                                        views::TextSize::body14);
    text->setObjectName(QStringLiteral("stem-card-empty"));
    text->setPixelSize(style::kStemTextSize);
    row->addWidget(text);
    row->addStretch(1);
    column->addLayout(row);
  }
  column_->addWidget(content_);
}

void StemCard::followSelection() {
  RichTextController* controller = this->controller();
  if (extract_) extract_->setEnabled(controller && !controller->selection().isCollapsed());
}

}  // namespace vorlen::flow_editor
