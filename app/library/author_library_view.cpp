/*
 * Shows the author's spectra as cards and keeps them in step with two providers, one for the list
 * and one for the selection. A list change rebuilds the whole body, while a selection change only
 * repaints the existing cards. Cards hold no logic of their own: they emit signals, and the view
 * answers by selecting, opening or showing information. Selecting writes to the selection
 * provider, whose change then comes back to mark the card. Opening, creating and the information
 * dialog run as detached coroutines that hold the view through guarded pointers.
 */
#include "library/author_library_view.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "delta_json.h"
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/spectrum_card_grid.h"
#include "frame/views/themed_label.h"
#include "library/library_style.h"
#include "library/published_products.h"
#include "library/spectrum_basic_info_dialog.h"
#include "library/spectrum_list.h"
#include "node/cards/spectrum_card_cover.h"
#include "node/cards/spectrum_card_title.h"
#include "plain_text.h"
#include "spectrum/document/guarded_open.h"

namespace vorlen::library {

namespace {

// Stretches above and below keep the child in the vertical middle. The layout reparents the child
// to the box, so a child created without a parent is owned from here on.
QWidget* centred(QWidget* child, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->addStretch();
  layout->addWidget(child, 0, Qt::AlignHCenter);
  layout->addStretch();
  return box;
}

}  // namespace

SpectrumCard::SpectrumCard(qint64 spectrumId, const QString& name, const QString& description,
                           QWidget* parent)
    : QWidget(parent), spectrumId_(spectrumId) {
  build(name, description, true);
}

// A spectrum without an id gets card id 0. This form has neither description nor information
// button.
SpectrumCard::SpectrumCard(state::StateContainer& container, const Spectrum& spectrum, bool singleCard,
                           QWidget* parent)
    : QWidget(parent), spectrumId_(spectrum.id.value_or(0)), singleCard_(singleCard) {
  build(spectrum.spectrumName, QString(), false);
  // Must follow build(), which installs the layout that setCover() inserts into.
  setCover(new node_cards::SpectrumCardCover(container, spectrum, this));
}

void SpectrumCard::build(const QString& name, const QString& description, bool withInfo) {
  // AuthorLibraryView::cardOf() finds the card by this exact name, so both patterns must change
  // together.
  setObjectName(QStringLiteral("spectrumCard_%1").arg(spectrumId_));
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(style::kCardMinHeight);
  setAccessibleName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(style::kCardPadding, style::kCardPadding, style::kCardPadding,
                             style::kCardPadding);
  layout->setSpacing(style::kCardSpacing);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(new node_cards::SpectrumCardTitle(name, this), 1);
  if (withInfo) {
    auto* info = new views::KitButton(QStringLiteral("基本信息"), views::ButtonVariant::ghost, this);
    info->setObjectName(QStringLiteral("spectrumInfo_%1").arg(spectrumId_));
    connect(info, &QPushButton::clicked, this, [this] { emit infoRequested(spectrumId_); });
    top->addWidget(info, 0, Qt::AlignTop);
  }
  layout->addLayout(top);
  if (!description.isEmpty()) {
    auto* text =
        new views::ThemedLabel(description, views::TextRole::mutedForeground, views::TextSize::small12, this);
    text->setWordWrap(true);
    layout->addWidget(text);
  }
  layout->addStretch();
}

// Relies on build() having installed a QVBoxLayout, hence the unchecked cast. Index 0 places the
// cover above the title row; a second call would add another cover above the first, not replace
// it.
void SpectrumCard::setCover(QWidget* cover) {
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, cover, 0, Qt::AlignHCenter);
}

void SpectrumCard::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void SpectrumCard::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

// Only Return and Enter are handled here. Other keys go to the base class, which lets them travel
// on to the parent, where the view handles the arrows.
void SpectrumCard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit activated(spectrumId_);
    return;
  }
  QWidget::keyPressEvent(event);
}

// The base returns -1 when the layout has no width-dependent height; the maximum turns that into
// the minimum card height.
int SpectrumCard::heightForWidth(int width) const {
  return std::max(style::kCardMinHeight, QWidget::heightForWidth(width));
}

void SpectrumCard::setSelected(bool selected) {
  selected_ = selected;
  update();
}

void SpectrumCard::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(hovered_ ? theme.colors.muted : theme.colors.card);
  p.setPen(QPen(selected_ ? theme.colors.primary : theme.colors.border, selected_ ? 2 : theme.borderWidth));
  // The inset of 1 leaves room for the selected border: a pen of width 2 is centred on the edge
  // and reaches 1 outwards, which would otherwise be clipped.
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), theme.radius * 2, theme.radius * 2);
}

// Reacts to the press, not the release, and to whichever mouse button. The base is not called, so
// the event stays accepted and does not reach the widgets behind.
void SpectrumCard::mousePressEvent(QMouseEvent*) {
  emit clicked(spectrumId_);
}

// Qt delivers the first press before the double click, so clicked has already been emitted when
// activated follows.
void SpectrumCard::mouseDoubleClickEvent(QMouseEvent*) {
  emit activated(spectrumId_);
}

AuthorLibraryView::AuthorLibraryView(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("authorLibrary"));
  // The view needs keyboard focus for its arrow and Enter handling.
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(style::kPadding, 0, style::kPadding, 0);
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* create = new views::KitButton(QStringLiteral("新建题谱"), views::ButtonVariant::primary, this);
  create->setObjectName(QStringLiteral("createSpectrumButton"));
  connect(create, &QPushButton::clicked, this, &AuthorLibraryView::createSpectrum);
  actions->addWidget(create);
  layout->addLayout(actions);
  layout->addWidget(new PublishedProductsRow(container, this));
  body_ = new QStackedWidget(this);
  layout->addWidget(body_, 1);
  connect(container.watch(spectrumListProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  connect(container.watch(spectrumSelectionProvider, this), &state::Subscription::changed, this,
          [this] { showSelection(); });
  // Fills the body at once from the provider's current state instead of waiting for the first
  // change.
  rebuild();
}

// Empty when the container is gone or disposed, when the provider has no state yet, or when
// nothing is selected.
std::optional<qint64> AuthorLibraryView::selectedId() const {
  if (!container_ || container_->isDisposed()) return std::nullopt;
  const SpectrumSelectionState* selection = container_->peek(spectrumSelectionProvider);
  return selection ? selection->selectedSpectrumId : std::nullopt;
}

void AuthorLibraryView::showSelection() {
  if (!grid_) return;
  const std::optional<qint64> id = selectedId();
  // An empty selection equals no card id, so this also clears the previous mark.
  for (SpectrumCard* card : grid_->findChildren<SpectrumCard*>()) card->setSelected(card->spectrumId() == id);
}

// Shows one of four pages: error with retry, progress bar, empty notice or card grid. The old page
// is dropped first, whatever comes next.
void AuthorLibraryView::rebuild() {
  if (!container_) return;
  while (body_->count() > 0) {
    QWidget* old = body_->widget(0);
    body_->removeWidget(old);
    // Deletion is deferred because a rebuild may be triggered from a button on the old page, whose
    // click handler must be able to finish. Once the grid is deleted, grid_ becomes null by
    // itself.
    old->deleteLater();
  }
  const auto* value = container_->peek(spectrumListProvider);
  const SpectrumListState* list = value ? value->valueOrNull() : nullptr;
  // The error page appears only if there is no list to show; an error that still carries a list
  // leaves the cards visible.
  if (!list && value && value->hasError()) {
    auto* box = new QWidget(body_);
    auto* column = new QVBoxLayout(box);
    column->addStretch();
    column->addWidget(new views::ErrorMessageView(value->error(), std::nullopt, box));
    auto* retry = new views::KitButton(QStringLiteral("重试"), views::ButtonVariant::outline, box);
    connect(retry, &QPushButton::clicked, this, [this] {
      if (container_) container_->notifier(spectrumListProvider).refresh();
    });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch();
    body_->addWidget(box);
    return;
  }
  if (!list) {
    auto* bar = new QProgressBar;
    // An equal minimum and maximum of 0 makes Qt show a busy indicator without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(160, 4);
    body_->addWidget(centred(bar, body_));
    return;
  }
  if (list->spectra.empty()) {
    // One block of its own height in the middle of the tab, not a panel spread over it.
    auto* empty = new views::EmptyStateView(QStringLiteral("还没有题谱"),
                                            QStringLiteral("点击“新建题谱”开始搭建第一棵题谱"));
    empty->setObjectName(QStringLiteral("author-library-empty"));
    body_->addWidget(views::centredEmptyBlock(empty, body_));
    return;
  }
  // The card builder below keeps its own copy, so it does not depend on the provider's state
  // staying in place.
  const std::vector<EditSpectrum> spectra = list->spectra;
  QPointer<AuthorLibraryView> self(this);
  grid_ = new views::SpectrumCardGrid(
      [self, spectra](QWidget*, int index) -> QWidget* {
        const EditSpectrum& e = spectra[size_t(index)];
        // Takes the entry's own id, then the id of the nested spectrum, then 0. An entry without
        // the first but with a nested id of 7 becomes card 7.
        const qint64 id = e.spectrumId.value_or(e.spectrum && e.spectrum->id ? *e.spectrum->id : 0);
        const QString description =
            e.spectrum ? richtext::deltaPlainTextWithPlaceholders(e.spectrum->description).trimmed()
                       : QString();
        auto* card = new SpectrumCard(id, spectrumNameOf(e), description);
        // The cover needs both a live container and the spectrum itself; otherwise the card shows
        // only its text.
        if (self && self->container_ && e.spectrum)
          card->setCover(new node_cards::SpectrumCardCover(*self->container_, *e.spectrum, card));
        if (self) {
          // A fresh card has no mark, so after a rebuild the current selection is applied here
          // rather than by showSelection().
          card->setSelected(self->selectedId() == id);
          // The view is the connection's context object, so the connection ends with the view.
          QObject::connect(card, &SpectrumCard::clicked, self, [self](qint64 id) { self->select(id); });
          QObject::connect(card, &SpectrumCard::activated, self, [self](qint64 id) { self->open(id); });
          QObject::connect(card, &SpectrumCard::infoRequested, self,
                           [self](qint64 id) { self->showInfo(id); });
        }
        return card;
      },
      int(spectra.size()), QMargins(0, 8, 0, 8), true, false, QStringLiteral("author-library-grid"), body_);
  body_->addWidget(grid_);
}

// Null while no grid exists or when it holds no card with this id.
SpectrumCard* AuthorLibraryView::cardOf(qint64 spectrumId) const {
  return grid_ ? grid_->findChild<SpectrumCard*>(QStringLiteral("spectrumCard_%1").arg(spectrumId)) : nullptr;
}

void AuthorLibraryView::select(qint64 spectrumId) {
  // Moves focus from the card to the view, so that the arrow keys work right after a click.
  setFocus(Qt::MouseFocusReason);
  if (!container_ || container_->isDisposed()) return;
  const auto* value = container_->peek(spectrumListProvider);
  const SpectrumListState* list = value ? value->valueOrNull() : nullptr;
  // Stays 0 if the list is not loaded or does not contain the id. The index is stored with the
  // selection because keyboard movement starts from it.
  int index = 0;
  if (list) {
    for (size_t i = 0; i < list->spectra.size(); ++i)
      if (spectrumIdOf(list->spectra[i]) == spectrumId) index = int(i);
  }
  container_->notifier(spectrumSelectionProvider).select(spectrumId, index);
}

void AuthorLibraryView::open(qint64 spectrumId) {
  if (!container_) return;
  select(spectrumId);
  auto checker = container_->read(spectrum::mindmapOpenLockCheckerProvider);
  // The lambda captures nothing and takes everything as parameters, which are copied into the
  // coroutine frame. Captures would dangle after the first suspension, as the lambda object dies
  // at the end of this statement.
  [](QPointer<QWidget> context, std::shared_ptr<spectrum::MindmapOpenLockChecker> checker,
     qint64 id) -> QCoro::Task<void> {
    try {
      co_await spectrum::navigateToMindmapEditGuarded(context, checker, id);
    } catch (...) {
      // Nobody awaits this task, so a failure has to be reported here or it would go unnoticed.
      errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("AuthorLibraryView.open"),
                             errors::ErrorDisplayMode::toast, context);
    }
  }(this, checker, spectrumId);
}

void AuthorLibraryView::createSpectrum() {
  [](QPointer<AuthorLibraryView> self) -> QCoro::Task<void> {
    if (!self || !self->container_) co_return;
    const std::optional<NewSpectrumInfo> chosen =
        co_await askForNewSpectrumInfo(self, *self->container_, self->pickCover_);
    // The view or its container may have gone while the dialog was open, so both are checked again
    // before use. No answer from the dialog ends the creation without a message.
    if (!chosen || !self || !self->container_) co_return;
    try {
      SpectrumList& list = self->container_->notifier(spectrumListProvider);
      const EditSpectrum created = co_await list.create(chosen->name, chosen->description);
      // Checked once more after the request. If the answer carries no id, the spectrum is not
      // opened and no error is raised.
      if (self && created.spectrumId) self->open(*created.spectrumId);
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt,
                             QStringLiteral("AuthorLibraryView.create"), errors::ErrorDisplayMode::toast,
                             QPointer<QWidget>(self.data()));
    }
  }(this);
}

void AuthorLibraryView::showInfo(qint64 spectrumId) {
  if (!container_) return;
  // Selects first, so the card behind the dialog is the one it describes.
  select(spectrumId);
  [](QPointer<AuthorLibraryView> self, qint64 id) -> QCoro::Task<void> {
    if (!self || !self->container_) co_return;
    co_await showSpectrumBasicInfoDialog(self, *self->container_, id);
  }(this, spectrumId);
}

// Moves through the spectra in list order, so Down equals Right and Up equals Left. Without a
// loaded, non-empty list every key goes to the base class, which keeps the index arithmetic below
// from running on an empty vector.
void AuthorLibraryView::keyPressEvent(QKeyEvent* event) {
  const auto* value = container_ ? container_->peek(spectrumListProvider) : nullptr;
  const SpectrumListState* list = value ? value->valueOrNull() : nullptr;
  if (!list || list->spectra.empty()) {
    QWidget::keyPressEvent(event);
    return;
  }
  std::vector<qint64> ids;
  for (const EditSpectrum& e : list->spectra) ids.push_back(spectrumIdOf(e));
  // Without a selection the first move lands on the first spectrum.
  const std::optional<qint64> selected = selectedId();
  // With -1, Down gives index 0 and Up gives max(0, -2), also 0. With three spectra and index 2,
  // Down gives min(2, 3) and stays on the last one.
  const int i = selected ? container_->read(spectrumListPageIndexProvider) : -1;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Without a selection Enter opens nothing, but the key still counts as handled.
      if (selected) open(*selected);
      break;
    case Qt::Key_Down:
    case Qt::Key_Right:
      select(ids[size_t(std::min(int(ids.size()) - 1, i + 1))]);
      break;
    case Qt::Key_Up:
    case Qt::Key_Left:
      select(ids[size_t(std::max(0, i - 1))]);
      break;
    default:
      QWidget::keyPressEvent(event);
      // Returns before accept(), so the base class decides whether the parent gets the key.
      return;
  }
  event->accept();
}

}  // namespace vorlen::library
