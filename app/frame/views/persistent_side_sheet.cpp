#include "frame/views/persistent_side_sheet.h"

#include <qcoro/qcorosignal.h>
#include <QEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "frame/views/overlay_host.h"
#include "frame/views/sheet_constraints.h"

namespace vorlen::views {

namespace {
constexpr int kSlideMs = 250;
}  // namespace

PersistentSideSheet::PersistentSideSheet(const QString& key, QWidget* content, QWidget* host)
    : QWidget(host), content_(content) {
  setObjectName(key);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(content);
  host->installEventFilter(this);
}

bool PersistentSideSheet::eventFilter(QObject* watched, QEvent* event) {
  // The sheet follows its host's height and keeps its share of the width.
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    if (auto* controller = findChild<PersistentSideSheetController*>(QString(), Qt::FindDirectChildrenOnly))
      emit controller->animationChanged();
  }
  return QWidget::eventFilter(watched, event);
}

PersistentSideSheet* persistentSideSheetOf(const QWidget* context, const QString& key) {
  if (!context) return nullptr;
  return overlayHostFor(const_cast<QWidget*>(context))
      ->findChild<PersistentSideSheet*>(key, Qt::FindDirectChildrenOnly);
}

PersistentSideSheetController::PersistentSideSheetController(PersistentSideSheet* sheet, SheetSide side,
                                                             std::function<void()> onDismiss)
    : QObject(sheet), sheet_(sheet), side_(side), onDismiss_(std::move(onDismiss)) {
  slide_ = new QVariantAnimation(this);
  slide_->setDuration(kSlideMs);
  slide_->setEasingCurve(QEasingCurve::OutCubic);
  connect(slide_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { place(value.toDouble()); });
  connect(slide_, &QVariantAnimation::finished, this, [this] {
    animation_ = animation_ == Animation::forward ? Animation::completed : Animation::dismissed;
    if (animation_ == Animation::dismissed && sheet_) sheet_->hide();
    emit animationChanged();
  });
  connect(this, &PersistentSideSheetController::animationChanged, this, [this] {
    if (animation_ == Animation::completed) place(1);
  });
  connect(sheet, &QObject::destroyed, this, [this] {
    if (!disposing_ && onDismiss_) onDismiss_();
  });
}

PersistentSideSheet* PersistentSideSheetController::sheet() const {
  return sheet_;
}

void PersistentSideSheetController::place(double shown) {
  if (!sheet_ || !sheet_->parentWidget()) return;
  const QWidget* host = sheet_->parentWidget();
  const int width = int(std::floor(modalSheetConstraints(QSizeF(host->size()), side_).maxWidth));
  const int hidden = int(std::round(width * (1 - shown)));
  const int x = side_ == SheetSide::left ? -hidden : host->width() - width + hidden;
  sheet_->setGeometry(x, 0, width, host->height());
}

void PersistentSideSheetController::run(bool in) {
  const double from =
      slide_->state() == QAbstractAnimation::Running ? slide_->currentValue().toDouble() : (in ? 0.0 : 1.0);
  slide_->stop();
  animation_ = in ? Animation::forward : Animation::reverse;
  slide_->setStartValue(from);
  slide_->setEndValue(in ? 1.0 : 0.0);
  slide_->start();
  emit animationChanged();
}

QCoro::Task<void> PersistentSideSheetController::close() {
  QPointer<PersistentSideSheetController> self(this);
  if (animation_ == Animation::dismissed) co_return;
  if (animation_ != Animation::reverse) run(false);
  while (self && self->animation_ == Animation::reverse)
    co_await qCoro(self.data(), &PersistentSideSheetController::animationChanged);
}

void PersistentSideSheetController::dispose() {
  disposing_ = true;
  slide_->stop();
  if (!sheet_) return;
  // Its key is free at once, before the deferred delete.
  sheet_->setObjectName(QString());
  sheet_->hide();
  sheet_->deleteLater();
}

PersistentSideSheetController* showPersistentSideSheet(QWidget* context, const QString& key, QWidget* content,
                                                       SheetSide side, std::function<void()> onDismiss) {
  if (!context || persistentSideSheetOf(context, key)) {
    delete content;
    return nullptr;
  }
  auto* sheet = new PersistentSideSheet(key, content, overlayHostFor(context));
  auto* controller = new PersistentSideSheetController(sheet, side, std::move(onDismiss));
  controller->place(0);
  sheet->show();
  sheet->raise();
  controller->run(true);
  return controller;
}

}  // namespace vorlen::views
