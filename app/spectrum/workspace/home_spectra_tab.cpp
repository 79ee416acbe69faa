#include "spectrum/workspace/home_spectra_tab.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "frame/app_state/app_sources.h"
#include "frame/app_state/is_author.h"
#include "frame/hub/home_location.h"
#include "frame/hub/home_tab_pages.h"
#include "frame/hub/signed_home_page.h"
#include "frame/router/router.h"
#include "frame/views/kit_button.h"
#include "learning/reader_spectrum_list.h"
#include "library/author_library_view.h"

namespace vorlen::workspace {

HomeSpectraTab::HomeSpectraTab(state::StateContainer& container,
                               std::function<void(QWidget*)> openAccountMenu, QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName(QStringLiteral("spectraTab"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  header_ = new hub::RoleTabHeader(
      container, QStringLiteral("我的题谱"),
      [this](bool isAuthor) {
        // The reader side has no published list: the link parameter goes.
        const QString location = hub::pageLocationOf(this);
        if (isAuthor || !hub::opensPublishedSpectra(location)) return;
        if (auto* router = router::Router::of(this)) router->go(hub::withoutPublishedAuthorTab(location));
      },
      this);
  if (openAccountMenu) header_->addAccountButton(std::move(openAccountMenu));
  auto* find = new views::KitButton(QStringLiteral("找题谱"), views::ButtonVariant::outline, header_);
  find->setObjectName(QStringLiteral("findSpectraButton"));
  find->setToolTip(QStringLiteral("找题谱"));
  find->setAccessibleName(QStringLiteral("找题谱"));
  connect(find, &QPushButton::clicked, this, [this] {
    if (auto* router = router::Router::of(this)) router->push(QStringLiteral("/search"));
  });
  header_->addAction(find);
  findSpectra_ = find;
  layout->addWidget(header_);
  body_ = new QStackedWidget(this);
  layout->addWidget(body_, 1);
  for (auto* sub : {container.watch(app_state::userRecordSourceProvider, this),
                    container.watch(app_state::isAuthorProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { rebuild(); });
  }
  rebuild();
}

bool HomeSpectraTab::authorMode() const {
  if (!container_ || !hub::signedInUserIsAuthor(*container_)) return false;
  const bool* side = container_->peek(app_state::isAuthorProvider);
  return side ? *side : true;
}

QWidget* HomeSpectraTab::currentBody() const {
  return body_->currentWidget();
}

void HomeSpectraTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  rebuild();
}

void HomeSpectraTab::rebuild() {
  if (!container_) return;
  const bool author = authorMode();
  header_->titleLabel()->setVisible(!author);
  findSpectra_->setVisible(!author);
  if (author && !library_) {
    library_ = new library::AuthorLibraryView(*container_, body_);
    body_->addWidget(library_);
  }
  // The reader's list asks for the accesses: only once the reader side is shown.
  if (!author && !reader_) {
    reader_ = new learning::ReaderSpectrumList(*container_, body_);
    body_->addWidget(reader_);
  }
  body_->setCurrentWidget(author ? library_ : reader_);
}

}  // namespace vorlen::workspace
