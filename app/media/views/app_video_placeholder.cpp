#include "media/views/app_video_placeholder.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"
#include "media/views/busy_spinner.h"
#include "media/views/media_icons.h"
#include "media/views/media_views_style.h"

namespace vorlen::media {

QString textForm(AppVideoPlaceholderMode mode) {
  static const char* const kNames[] = {"loading", "neutral", "error"};
  return QStringLiteral("AppVideoPlaceholderMode.") + QLatin1String(kNames[int(mode)]);
}

AppVideoPlaceholder::AppVideoPlaceholder(AppVideoPlaceholderMode mode, std::optional<QString> text,
                                         bool showLabel, bool fill, QWidget* parent)
    : QWidget(parent), mode_(mode), fill_(fill) {
  setObjectName(QStringLiteral("app-video-placeholder"));
  if (fill) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(style::kPlaceholderHeight);
  } else {
    setFixedSize(style::kPlaceholderWidth, style::kPlaceholderHeight);
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(style::kPlaceholderPaddingX, 0, style::kPlaceholderPaddingX, 0);
  column->setSpacing(style::kPlaceholderGap);
  column->addStretch();
  QString line;
  if (mode == AppVideoPlaceholderMode::loading) {
    column->addWidget(new BusySpinner(style::kPlaceholderSpinnerSize, std::nullopt, this), 0,
                      Qt::AlignHCenter);
    if (showLabel) line = QString::fromUtf8(kVideoLoadingText);
  } else {
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("placeholder-icon"));
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    line = text.value_or(QString());
    applyIcon();
  }
  if (mode != AppVideoPlaceholderMode::loading || showLabel) {
    label_ = new views::ThemedLabel(line, views::TextRole::mutedForeground, views::TextSize::body14, this);
    label_->setObjectName(QStringLiteral("placeholder-text"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    column->addWidget(label_);
  }
  column->addStretch();
}

QString AppVideoPlaceholder::shownText() const {
  return label_ ? label_->text() : QString();
}

QSize AppVideoPlaceholder::sizeHint() const {
  return {style::kPlaceholderWidth, style::kPlaceholderHeight};
}

void AppVideoPlaceholder::applyIcon() {
  if (!icon_) return;
  const auto& colors = theme::ThemeScope::themeOf(this).colors;
  const bool failed = mode_ == AppVideoPlaceholderMode::error;
  icon_->setPixmap(mediaIconPixmap(failed ? MediaIcon::error : MediaIcon::video, style::kPlaceholderIconSize,
                                   failed ? colors.destructive : colors.mutedForeground,
                                   devicePixelRatioF()));
}

void AppVideoPlaceholder::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) applyIcon();
}

void AppVideoPlaceholder::paintEvent(QPaintEvent*) {
  if (fill_ || mode_ == AppVideoPlaceholderMode::loading) return;
  QPainter(this).fillRect(rect(), theme::ThemeScope::themeOf(this).colors.muted);
}

}  // namespace vorlen::media
