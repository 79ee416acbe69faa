/*
 * Shows the reader's spectra as one content widget that is swapped whenever the watched accesses
 * holder changes. refresh reads the holder's value, picks the case (error, loading, empty, one
 * card, grid), builds its widget and passes it to show, which retires the old one and records the
 * case in shown_. Cards come from cardOf in both the single and the grid case, so they open the
 * learning page in the same way.
 */
#include "learning/reader_spectrum_list.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include "frame/app_state/server_holders.h"
#include "frame/router/router.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/spectrum_card_grid.h"
#include "learning/learning_style.h"
#include "library/author_library_view.h"

namespace vorlen::learning {

namespace {

void openLearning(QWidget* context, qint64 accessId) {
  if (auto* router = router::Router::of(context)) router->push(QStringLiteral("/learning/%1").arg(accessId));
}

// An access without its spectrum still gets a card, drawn from a blank Spectrum. The card is the
// context of both connections, so they end with it, and the id is copied because the access may be
// replaced while the card lives.
library::SpectrumCard* cardOf(state::StateContainer& container, const LearningSpectrum& access, bool single,
                              QWidget* parent) {
  auto* card =
      new library::SpectrumCard(container, access.spectrum ? *access.spectrum : Spectrum{}, single, parent);
  const qint64 id = access.id.value_or(0);
  QObject::connect(card, &library::SpectrumCard::clicked, card, [card, id] { openLearning(card, id); });
  QObject::connect(card, &library::SpectrumCard::activated, card, [card, id] { openLearning(card, id); });
  return card;
}

// The one card of the list, at the top, as wide as the place allows.
class SingleCardBox : public QWidget {
 public:
  SingleCardBox(QWidget* card, QWidget* parent) : QWidget(parent), card_(card) {
    setObjectName(QStringLiteral("viewer-client-single-spectrum"));
    // The card arrives without a parent; from here the box owns it.
    card->setParent(this);
  }

 protected:
  // The box has no layout, so the card is placed by hand at each resize. Its height is worked out
  // from the width it is about to get, since a narrower card may need more height.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    const ReaderSpectrumList::SingleCardPlace place = ReaderSpectrumList::singleCardPlace(width());
    const int height =
        card_->hasHeightForWidth() ? card_->heightForWidth(place.width) : card_->sizeHint().height();
    card_->setGeometry(place.margin, style::kSingleCardMarginY, place.width, height);
  }

 private:
  QWidget* card_;
};

}  // namespace

// The margin is taken off both sides first and the cap is applied to what remains. With nothing
// available the difference is negative and the width becomes 0.
ReaderSpectrumList::SingleCardPlace ReaderSpectrumList::singleCardPlace(int available) {
  const int margin =
      available >= style::kSingleCardWideFrom ? style::kSingleCardWideMargin : style::kSingleCardMargin;
  int width = std::max(0, available - 2 * margin);
  if (available >= style::kSingleCardCapFrom) width = std::min(width, style::kSingleCardMaxWidth);
  return {margin, width};
}

ReaderSpectrumList::ReaderSpectrumList(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("readerSpectra"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(container.watch(app_state::viewerClientProvider, this), &state::Subscription::changed, this,
          [this] { refresh(); });
  // Draws what the holder has now; the connection above covers later changes.
  refresh();
}

void ReaderSpectrumList::show(QWidget* content, Shown shown) {
  if (content_) {
    // deleteLater leaves the old widget in the layout until the event loop runs, so it is hidden
    // at once to keep the two from sharing the space.
    content_->hide();
    content_->deleteLater();
  }
  content_ = content;
  shown_ = shown;
  layout()->addWidget(content);
  content->show();
}

void ReaderSpectrumList::refresh() {
  if (!container_) return;
  const auto* value = container_->peek(app_state::viewerClientProvider);
  // The error is tested first, so it is shown even when the holder still has an older value.
  if (value && value->hasError()) {
    show(new views::ErrorMessageView(value->error()), Shown::error);
    return;
  }
  // A refresh goes on showing the list it had.
  const app_state::ViewerClient* client = value ? value->valueOrNull() : nullptr;
  if (!client) {
    // Skeletons already on screen are kept rather than rebuilt. shown_ starts as loading, so the
    // first call is recognised by the missing content_.
    if (shown_ != Shown::loading || !content_) show(new views::SpectrumGridSkeleton, Shown::loading);
    return;
  }
  const std::vector<LearningSpectrum>& spectra = client->learningSpectra;
  if (spectra.empty()) {
    auto* find = new views::KitButton(QStringLiteral("找题谱"), views::ButtonVariant::primary);
    find->setObjectName(QStringLiteral("reader-find-spectra"));
    find->setAppIcon(views::AppIcon::search, 16);
    // The router is looked up at the click, because the button is not yet inside the page when it
    // is built.
    connect(find, &QPushButton::clicked, find, [find] {
      if (auto* router = router::Router::of(find)) router->push(QStringLiteral("/search"));
    });
    auto* empty = new views::EmptyStateView(QStringLiteral("您目前还没有任何题谱"),
                                            QStringLiteral("搜索并添加题谱后即可开始学习"), nullptr, find);
    auto* centred = new QWidget;
    auto* box = new QVBoxLayout(centred);
    box->addStretch();
    box->addWidget(empty, 0, Qt::AlignHCenter);
    box->addStretch();
    show(centred, Shown::empty);
    return;
  }
  if (spectra.size() == 1) {
    auto* box = new SingleCardBox(cardOf(*container_, spectra.front(), true, nullptr), nullptr);
    show(box, Shown::single);
    return;
  }
  QPointer<state::StateContainer> container = container_;
  const std::vector<LearningSpectrum> list = spectra;
  // The grid keeps this builder, so it owns a copy of the list instead of a reference into the
  // holder's value, which a reload replaces. The container is held weakly, and without it a card's
  // place gets an empty widget.
  auto* grid = new views::SpectrumCardGrid(
      [container, list](QWidget* context, int index) -> QWidget* {
        if (!container) return new QWidget(context);
        return cardOf(*container, list[size_t(index)], false, context);
      },
      int(list.size()), QMargins(style::kSingleCardMargin, 8, style::kSingleCardMargin, 8), true, false,
      QStringLiteral("viewer-client-spectrum-grid"));
  show(grid, Shown::grid);
}

}  // namespace vorlen::learning
