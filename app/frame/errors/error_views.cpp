/*
 * Shows error text as a child widget of the window, either a toast that times out or a
 * modal-looking layer that stays until closed. A toast is fitted to its text first and placed
 * afterwards, since placeToast needs its final size. Placement tries a list of heights against the
 * open panels and the registered clearances, and runs again whenever placeToastsAnew asks for it.
 * The dialog fills its host, follows the host's resizes through an event filter and leaves by
 * close(), which also deletes it.
 */
#include "frame/errors/error_views.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/errors/error_view_style.h"
#include "frame/errors/toast_clearance.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::errors {

ErrorToast::ErrorToast(const QString& title, QWidget* window) : QLabel(title, window), message_(title) {
  setObjectName(QStringLiteral("AppErrorToast"));
  setWordWrap(true);
  setAlignment(Qt::AlignCenter);
  setMargin(style::kToastPadding);
  // Clicks go through the toast to the page below, so it blocks no control while it is up.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setStyleSheet(QStringLiteral("background-color: %1; color: %2; border-radius: %3px;")
                    .arg(style::kToastBackground.name(QColor::HexArgb), style::kToastText.name())
                    .arg(style::kToastRadius));
}

void showToastWhileShown(QWidget* context, const QString& title, const QString& description) {
  if (!context || !context->isVisible()) return;
  ErrorToast::show(context, description.isEmpty() ? title : title + QLatin1Char('\n') + description);
}

namespace {

// The panels of the dialogs and sheets open over the window, in its coordinates: a toast keeps off them.
QList<QRect> openPanels(QWidget* window) {
  QList<QRect> panels;
  for (QWidget* layer : window->findChildren<QWidget*>()) {
    if (!layer->isVisible()) continue;
    if (!layer->inherits("vorlen::views::ModalOverlay") && layer->objectName() != u"AppErrorDialog") continue;
    // Only the direct children count as panels. An error dialog's layer fills its host, so taking
    // the layer's own rectangle could leave a toast no free place.
    for (QWidget* panel : layer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (panel->isVisible()) panels << QRect(panel->mapTo(window, QPoint(0, 0)), panel->size());
    }
  }
  return panels;
}

// Room beside a line's measured width: the label's layout wraps a line that fills its box to the pixel.
constexpr int kLineSlack = 6;

// A line wider than `room` that holds a path: the path loses its middle, so the file name stays whole
// at its end. Other lines wrap.
QString fitPaths(const QString& text, const QFontMetrics& metrics, int room) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (metrics.horizontalAdvance(line) <= room) continue;
    const qsizetype start = line.indexOf(QLatin1Char('/'));
    if (start < 0) continue;
    const QString head = line.left(start);
    const int left = room - metrics.horizontalAdvance(head);
    // The text before the path already fills the room, so there is nothing to gain by shortening
    // the path and the line is left to wrap.
    if (left <= 0) continue;
    // The folders lose their middle while the file name fits whole; else the whole path does.
    const QString path = line.mid(start);
    // With 260 px left for the path and a file name 100 px wide, the folders are elided to 160 px.
    // A path such as "/a.txt" has its only slash at 0, hence no folders to shorten, and is elided
    // as a whole.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(cut);
    const int forFolders = left - metrics.horizontalAdvance(name);
    if (cut > 0 && forFolders > metrics.horizontalAdvance(QStringLiteral("/…"))) {
      line = head + metrics.elidedText(path.left(cut), Qt::ElideMiddle, forFolders) + name;
    } else {
      line = head + metrics.elidedText(path, Qt::ElideMiddle, left);
    }
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

ErrorToast* ErrorToast::show(QWidget* context, const QString& title) {
  QWidget* window = context->window();
  auto* toast = new ErrorToast(title, window);
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(context);
  toast->setFont(theme.font(theme.typography.body));
  const QFontMetrics metrics(toast->font());
  // In a window 400 px wide this gives 400 - 48 = 352, and the text gets 352 - 24 - 6 = 322. The
  // lower bound of 1 keeps the width positive in a very narrow window.
  const int widest = std::max(1, std::min(style::kToastMaxWidth, window->width() - 2 * style::kToastMargin));
  toast->setText(fitPaths(title, metrics, widest - 2 * style::kToastPadding - kLineSlack));
  // As wide as its longest line, so a short text stays on one line; wrapped only beyond the widest pill.
  int longest = 0;
  // Measures the label's text after fitPaths, not the title, so a shortened path does not leave
  // the toast too wide.
  for (const QString& line : toast->text().split(QLatin1Char('\n')))
    longest = std::max(longest, metrics.horizontalAdvance(line));
  const int width = std::min(widest, longest + 2 * style::kToastPadding + kLineSlack);
  toast->setFixedWidth(width);
  // The height depends on where lines wrap, so it can be asked for only once the width is settled.
  toast->setFixedHeight(toast->heightForWidth(width));
  placeToast(toast);
  toast->raise();
  toast->QLabel::show();
  // The toast is the timer's context object: if the window destroys it earlier, the timer does not
  // fire on a dead pointer.
  QTimer::singleShot(style::kToastDurationMs, toast, &QObject::deleteLater);
  return toast;
}

void placeToast(QWidget* toast) {
  QWidget* window = toast->parentWidget();
  const int width = toast->width();
  const int x = (window->width() - width) / 2;
  const int h = toast->height();
  const QList<QRect> panels = openPanels(window);
  const QList<QRect> clearances = toastClearances(window);
  // Only y is searched. x stays centred, so a panel or bar off to the side does not count as a hit
  // unless it reaches the toast's own columns.
  const auto freeAt = [&](int y) {
    const QRect box(x, y, width, h);
    const auto hits = [&box](const QRect& r) { return r.intersects(box); };
    return std::none_of(panels.begin(), panels.end(), hits) &&
           std::none_of(clearances.begin(), clearances.end(), hits);
  };
  const int bottom = window->height() - style::kToastMargin - h;
  // The order is the preference, as the first free place wins: the bottom, above each bar from the
  // lowest up, the top, above or below each panel, and last below each bar. In a window 800 px
  // high, a toast of 40 starts at 736; a bar whose top is 740 moves it to 676.
  QList<int> places{bottom};
  QList<QRect> lowestFirst = clearances;
  std::sort(lowestFirst.begin(), lowestFirst.end(),
            [](const QRect& a, const QRect& b) { return a.top() > b.top(); });
  for (const QRect& bar : lowestFirst) places << bar.top() - style::kToastMargin - h;
  places << style::kToastMargin;
  for (const QRect& panel : panels) {
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a panel at y 200 with
    // height 100 has bottom() 299, and the toast starts at 324.
    places << panel.top() - style::kToastMargin - h << panel.bottom() + 1 + style::kToastMargin;
  }
  for (const QRect& bar : lowestFirst) places << bar.bottom() + 1 + style::kToastMargin;
  // If no candidate is free, the toast goes to the bottom even though it overlaps something there.
  int y = bottom;
  for (int candidate : places) {
    if (candidate >= 0 && candidate + h <= window->height() && freeAt(candidate)) {
      y = candidate;
      break;
    }
  }
  toast->move(x, y);
}

namespace {

// The dialog covers the app's themed area so it takes the theme's colours; outside one, the window.
QWidget* dialogHostFor(QWidget* context) {
  // The search starts at the context itself and takes the nearest ThemeScope above it.
  for (QWidget* w = context; w; w = w->parentWidget()) {
    if (qobject_cast<theme::ThemeScope*>(w)) return w;
  }
  return context->window();
}

// The card of the dialog, drawn in the theme's card colour with its border.
class ErrorCard : public QWidget {
 public:
  explicit ErrorCard(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    theme::paintCardSurface(p, QRectF(rect()), theme::ThemeScope::themeOf(this));
  }
};

}  // namespace

ErrorDialog::ErrorDialog(const QString& body, QWidget* host) : QWidget(host), card_(new ErrorCard(this)) {
  setObjectName(QStringLiteral("AppErrorDialog"));
  // Button, Escape and a click beside the card all end in close(), which deletes the dialog. A
  // pointer kept from open() is invalid after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  const theme::AppTheme& t = theme::ThemeScope::themeOf(host);
  card_->setFixedWidth(style::kDialogWidth);
  auto* layout = new QVBoxLayout(card_);
  layout->setContentsMargins(style::kDialogPadding, style::kDialogPadding, style::kDialogPadding,
                             style::kDialogPadding);
  const auto textColour = [](QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
  };

  auto* title = new QLabel(QStringLiteral("提示"), card_);
  title->setObjectName(QStringLiteral("title"));
  QFont titleFont = t.font(t.typography.title);
  titleFont.setPixelSize(style::kDialogTitleFontSize);
  titleFont.setBold(true);
  title->setFont(titleFont);
  textColour(title, t.colors.cardForeground);
  layout->addWidget(title);

  auto* text = new QLabel(body, card_);
  text->setObjectName(QStringLiteral("body"));
  text->setWordWrap(true);
  QFont bodyFont = t.font(t.typography.body);
  bodyFont.setPixelSize(style::kDialogBodyFontSize);
  text->setFont(bodyFont);
  textColour(text, t.colors.cardForeground);
  layout->addWidget(text);

  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* ok = new QPushButton(QStringLiteral("知道了"), card_);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  ok->setCursor(Qt::PointingHandCursor);
  ok->setFont(bodyFont);
  ok->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; "
                     "padding: 8px 16px; } QPushButton:hover { background: %4; }")
          .arg(t.colors.primary.name(), t.colors.primaryForeground.name())
          .arg(int(t.radius))
          .arg(t.colors.primary.darker(110).name()));
  connect(ok, &QPushButton::clicked, this, &QWidget::close);
  actions->addWidget(ok);
  layout->addLayout(actions);
  // No layout manages this layer, so it has to watch its host to learn of a new size.
  host->installEventFilter(this);
  setGeometry(host->rect());
  placeCard();
}

void ErrorDialog::placeCard() {
  // The card's height comes from the wrapped text, so it is sized before it is centred. In a host
  // 1000 px wide the card's x is (1000 - 320) / 2 = 340.
  card_->adjustSize();
  card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
}

bool ErrorDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    placeCard();
  }
  // The event is only observed; the base result lets the host handle its own resize.
  return QWidget::eventFilter(watched, event);
}

void ErrorDialog::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), style::kBarrierColor);
}

void ErrorDialog::mousePressEvent(QMouseEvent* event) {
  // A press inside the card that no child took ends here without effect.
  if (!card_->geometry().contains(event->position().toPoint())) close();
}

void ErrorDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

ErrorDialog* ErrorDialog::open(QWidget* context, const QString& body) {
  auto* dialog = new ErrorDialog(body, dialogHostFor(context));
  dialog->show();
  dialog->raise();
  // Key events go to the focused widget, so without this Escape would not reach keyPressEvent.
  dialog->setFocus();
  return dialog;
}

}  // namespace vorlen::errors
