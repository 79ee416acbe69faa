#include "frame/learning_route/learning_page.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vorlen::learning_route {

const state::NotifierHolder<RouteLearningAccessId> routeLearningAccessIdProvider(
    QStringLiteral("routeLearningAccessIdProvider"), state::Life::keepAlive);

namespace {
LearningPage::LearningViewFactory& installedFactory() {
  static LearningPage::LearningViewFactory factory;
  return factory;
}

QWidget* makeLearningView(state::StateContainer& container) {
  if (installedFactory()) return installedFactory()(container);
  auto* stand = new QLabel(QStringLiteral("该页面暂不可用"));
  stand->setAlignment(Qt::AlignCenter);
  return stand;
}

QWidget* makeSpinnerPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* spinner = new QProgressBar(page);
  spinner->setObjectName(QStringLiteral("spinner"));
  spinner->setRange(0, 0);  // busy
  spinner->setTextVisible(false);
  spinner->setFixedWidth(120);
  layout->addStretch();
  layout->addWidget(spinner, 0, Qt::AlignHCenter);
  layout->addStretch();
  return page;
}
}  // namespace

void LearningPage::setLearningViewFactory(LearningViewFactory factory) {
  installedFactory() = std::move(factory);
}

LearningPage::LearningPage(qint64 accessId, QWidget* parent) : QWidget(parent), accessId_(accessId) {
  setObjectName(QStringLiteral("LearningPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  attach();
}

void LearningPage::setAccessId(qint64 accessId) {
  if (accessId == accessId_) return;
  accessId_ = accessId;
  scheduled_.reset();
  rebuild();
}

bool LearningPage::showsLearningView() const {
  return learningView_ && content_ == learningView_;
}

bool LearningPage::showsSpinner() const {
  return content_ && content_ != learningView_;
}

bool LearningPage::event(QEvent* event) {
  // The container is reachable once the page is inside a state scope.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) attach();
  return QWidget::event(event);
}

void LearningPage::attach() {
  if (container_) return;
  container_ = state::StateScope::containerOf(this);
  if (!container_) return;
  auto* subscription = container_->watch(routeLearningAccessIdProvider, this);
  connect(subscription, &state::Subscription::changed, this, [this] { rebuild(); });
  rebuild();
}

void LearningPage::rebuild() {
  if (!container_) return;
  const std::optional<qint64>* held = container_->peek(routeLearningAccessIdProvider);
  if (held && *held == accessId_) {
    scheduled_.reset();
    if (!learningView_) learningView_ = makeLearningView(*container_);
    showContent(learningView_);
    return;
  }
  if (scheduled_ != accessId_) {
    scheduled_ = accessId_;
    const qint64 id = accessId_;
    QTimer::singleShot(0, this, [this, id] { copy(id); });
  }
  if (!showsSpinner()) showContent(makeSpinnerPage());
}

void LearningPage::copy(qint64 id) {
  if (accessId_ != id || !container_) return;
  const std::optional<qint64>* held = container_->peek(routeLearningAccessIdProvider);
  if (!held || *held != id) container_->notifier(routeLearningAccessIdProvider).set(id);
  scheduled_.reset();
  // Setting the holder rebuilds through the subscription; an unchanged holder needs a nudge.
  rebuild();
}

void LearningPage::showContent(QWidget* content) {
  if (content_ == content) return;
  if (content_ && content_ != learningView_) content_->deleteLater();
  if (content_) content_->hide();
  content_ = content;
  layout()->addWidget(content);
  content->show();
}

}  // namespace vorlen::learning_route
