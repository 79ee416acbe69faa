/*
 * Builds and shows the panel's own dialogs, plus the brand header that sits at its top. The dialog
 * functions go through one helper, which takes a title and a body builder, adds a single close
 * button and suspends the caller until the dialog is gone. Bodies are built by lambdas that hold
 * their own copies of the texts and sizes, so building them doesn't depend on the caller's
 * variables. Maker details come from the configuration first and are then passed as plain values
 * into the statement dialog.
 */
#include "account/pages/me_panel_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>

#include "account/pages/settings_style.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"

namespace vorlen::account {

namespace st = settings_style;
using views::ButtonVariant;
using views::KitButton;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// The button passes itself to closeScopedDialog, so it needs no pointer to the dialog, which
// doesn't exist yet when the button is made.
KitButton* closeButton() {
  auto* close = new KitButton(QStringLiteral("关闭"), ButtonVariant::primary);
  close->setObjectName(QStringLiteral("dialog-close"));
  QObject::connect(close, &QPushButton::clicked, close, [close] { views::closeScopedDialog(close, true); });
  return close;
}

// Text can be selected with the mouse, so registration numbers and site addresses can be copied;
// the addresses are not clickable.
ThemedLabel* paragraph(const QString& text) {
  auto* label = new ThemedLabel(text, TextRole::foreground, TextSize::body14);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// The body builder runs inside the dialog builder, so each showing gets fresh widgets. The
// dialog's bool result is dropped: callers only learn that it closed.
QCoro::Task<void> showClosable(QWidget* context, QString title, std::function<QWidget*()> body) {
  auto showing = views::showScopedDialog<bool>(context, [title, body]() -> QWidget* {
    auto* dialog = new views::KitDialog(title, body(), {closeButton()});
    dialog->setObjectName(QStringLiteral("me-panel-dialog"));
    return dialog;
  });
  co_await std::move(showing);
}

class BrandIcon : public QWidget {
 public:
  BrandIcon() { setFixedSize(st::kBrandIconSize, st::kBrandIconSize); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& c = st::colorsOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel border on whole pixels, which keeps the straight
    // edges sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.card);
    p.drawRoundedRect(box, st::kBrandIconRadius, st::kBrandIconRadius);
    // Without an application icon the box shows a bold "V" at half the box size instead of staying
    // empty.
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
      icon.paint(&p, rect().adjusted(8, 8, -8, -8));
      return;
    }
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(st::kBrandIconSize / 2);
    p.setFont(f);
    p.setPen(c.primary);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("V"));
  }
};

}  // namespace

QWidget* createBrandHeader() {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("brand-header"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(st::kBrandGap);
  row->addWidget(new BrandIcon);
  auto* name = new ThemedLabel(QStringLiteral("Vorlen<sup>®</sup>"), TextRole::foreground, TextSize::title18);
  // The raised sign needs rich text; the accessible name below repeats the brand without markup
  // for screen readers.
  name->setTextFormat(Qt::RichText);
  name->setWeight(QFont::Bold);
  name->setAccessibleName(QStringLiteral("Vorlen®"));
  row->addWidget(name);
  row->addStretch();
  return header;
}

QCoro::Task<void> showAboutDialog(QWidget* context, std::function<QWidget*()> introduction) {
  // Sizes come from the screen the context is on, then the primary one, then a fixed 800 × 600.
  // That last fallback counts as wide and gives a box at most 720 wide and about 420 high. A
  // screen exactly 600 wide still gets the narrow limit, as the comparison is strict.
  const QScreen* screen = context && context->screen() ? context->screen() : QApplication::primaryScreen();
  const QSize size = screen ? screen->availableSize() : QSize(800, 600);
  const int maxWidth = size.width() > st::kAboutWideFrom ? st::kAboutWideMax : st::kAboutNarrowMax;
  const int maxHeight = int(size.height() * st::kAboutHeightShare);
  auto build = [introduction, maxWidth, maxHeight]() -> QWidget* {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("about-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setMaximumSize(maxWidth, maxHeight);
    // The article wraps to the dialog's width: never narrower than a readable line, never sideways.
    scroll->setMinimumWidth(std::min(maxWidth, st::kAboutMinWidth));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A missing introduction hook and one that returns null both end in the short built-in text.
    // The scroll area takes ownership of the widget either way.
    QWidget* content = introduction ? introduction() : nullptr;
    if (!content) {
      content =
          paragraph(QStringLiteral("Vorlen 是面向中学数学与物理的在线教学服务：老师用题谱把知识组织成树，"
                                   "学生沿着树逐级理解、练习与复习。"));
    }
    scroll->setWidget(content);
    return scroll;
  };
  co_await showClosable(context, QStringLiteral("关于我们"), std::move(build));
}

MakerStatement makerStatementOf(const AppConfig& config) {
  MakerStatement statement;
  // Overwrites a default only with a value that has visible characters, and stores it trimmed: "
  // A1 " becomes "A1", while "  " keeps the default. The two lookup sites are never taken from the
  // configuration.
  const auto take = [](const std::optional<QString>& value, QString& field) {
    if (value && !value->trimmed().isEmpty()) field = value->trimmed();
  };
  take(config.makerLegalEntity, statement.entity);
  take(config.makerCreditCode, statement.creditCode);
  take(config.makerFilingNumber, statement.filingNumber);
  return statement;
}

QCoro::Task<void> showSpecialStatementDialog(QWidget* context, MakerStatement s) {
  auto build = [s]() -> QWidget* {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(paragraph(QStringLiteral("开发主体：") + s.entity));
    column->addWidget(paragraph(QStringLiteral("统一社会信用代码：") + s.creditCode));
    column->addWidget(paragraph(QStringLiteral("备案号：") + s.filingNumber));
    column->addWidget(paragraph(QStringLiteral("备案查询：") + s.filingLookupSite));
    column->addWidget(paragraph(QStringLiteral("主体信息查询：") + s.creditLookupSite));
    return body;
  };
  co_await showClosable(context, QStringLiteral("特别声明"), std::move(build));
}

QCoro::Task<void> showPlainTutorialDialog(QWidget* context, QString title, QString body,
                                          QString helpTopicKey) {
  auto build = [body, helpTopicKey]() -> QWidget* {
    auto* label = paragraph(body);
    // The topic key is not displayed; it travels on the label as a dynamic property.
    label->setProperty("helpTopicKey", helpTopicKey);
    return label;
  };
  co_await showClosable(context, title, std::move(build));
}

}  // namespace vorlen::account
