/*
 * Shows a short text over a page and removes it after a time. showMessage looks upward from a
 * widget for a page marked by a dynamic property and shows the bar there, falling back to a toast.
 * The bar is a plain child of the host outside any layout, so it watches the host's resizes and
 * positions itself.
 */
#include "frame/views/snack_bar.h"

#include <QEvent>
#include <QTimer>

#include "frame/errors/error_views.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

namespace {
constexpr char kHostProperty[] = "vorlenMessageHost";
}  // namespace

void setMessageHost(QWidget* page, bool host) {
  if (page) page->setProperty(kHostProperty, host);
}

QWidget* messageHostOf(const QWidget* widget) {
  // A widget never marked yields an invalid variant, which reads as false.
  for (auto* w = const_cast<QWidget*>(widget); w; w = w->parentWidget())
    if (w->property(kHostProperty).toBool()) return w;
  return nullptr;
}

SnackBar::SnackBar(const QString& text, QWidget* host) : QLabel(text, host), host_(host) {
  setObjectName(QStringLiteral("SnackBar"));
  setWordWrap(true);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const auto& theme = theme::ThemeScope::themeOf(host);
  QFont f = theme.font(theme.typography.body);
  setFont(f);
  setContentsMargins(style::kSnackBarPaddingX, style::kSnackBarPaddingY, style::kSnackBarPaddingX,
                     style::kSnackBarPaddingY);
  // The selector matches the object name set above, so renaming one without the other loses the
  // colours.
  setStyleSheet(QStringLiteral("QLabel#SnackBar { background-color: %1; color: %2; border-radius: %3px; }")
                    .arg(theme.colors.foreground.name(), theme.colors.background.name())
                    .arg(style::kSnackBarRadius));
  host->installEventFilter(this);
}

SnackBar* SnackBar::current(const QWidget* host) {
  if (!host) return nullptr;
  const auto bars = host->findChildren<SnackBar*>(Qt::FindDirectChildrenOnly);
  // Searched from the newest child back. A leaving bar stays a child until its deferred deletion
  // runs, so the flag is what rules it out.
  for (auto it = bars.rbegin(); it != bars.rend(); ++it)
    if (!(*it)->leaving_) return *it;
  return nullptr;
}

void SnackBar::leave() {
  leaving_ = true;
  hide();
  deleteLater();
}

SnackBar* SnackBar::show(QWidget* host, const QString& text, int durationMs) {
  if (SnackBar* previous = current(host)) previous->leave();
  auto* bar = new SnackBar(text, host);
  bar->place();
  bar->raise();
  // Qualified because the static show of this class hides the inherited one.
  bar->QLabel::show();
  // With the bar as context the timer does nothing if the bar was replaced and deleted earlier.
  QTimer::singleShot(durationMs, bar, &SnackBar::leave);
  return bar;
}

void SnackBar::place() {
  if (!host_) return;
  const int room = host_->width() - 2 * style::kSnackBarMargin;
  // A host narrower than its two margins gives a width of 0 instead of a negative one.
  const int w = std::max(0, std::min(room, style::kSnackBarMaxWidth));
  // The height follows from the wrapped text at this width, so the width must be settled first;
  // the bar then grows upward from the bottom margin.
  const int h = heightForWidth(w);
  setGeometry((host_->width() - w) / 2, host_->height() - style::kSnackBarMargin - h, w, h);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) place();
  return QLabel::eventFilter(watched, event);
}

void showMessage(QWidget* context, const QString& text) {
  if (!context || !context->isVisible()) return;
  if (QWidget* host = messageHostOf(context)) {
    SnackBar::show(host, text, style::kSnackBarDurationMs);
    return;
  }
  errors::ErrorToast::show(context, text);
}

}  // namespace vorlen::views
