#include "richtext/editors/toolbar/clue_drawer.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QVBoxLayout>

#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "richtext/editors/toolbar/toolbar_style.h"

namespace vorlen::toolbar {

namespace {

// The header's text buttons: the disclosure with its chevron, and the help link in the primary colour.
class HeaderButton : public QAbstractButton {
 public:
  HeaderButton(const QString& text, bool link, QWidget* parent) : QAbstractButton(parent), link_(link) {
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  void setChevronUp(bool up) {
    up_ = up;
    update();
  }
  QSize sizeHint() const override {
    const int chevron = link_ ? 0 : style::kDrawerChevronSize + style::kPickerChevronGap;
    return {QFontMetrics(font()).horizontalAdvance(text()) + chevron + 2,
            std::max(QFontMetrics(font()).height(), style::kDrawerChevronSize) + 4};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = this->font();
    font.setUnderline(link_ && underMouse());
    if (!link_) font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(link_ ? theme.colors.primary : theme.colors.foreground);
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (link_) return;
    const QPixmap chevron =
        views::iconPixmap(up_ ? views::AppIcon::chevronUp : views::AppIcon::chevronDown,
                          style::kDrawerChevronSize, theme.colors.mutedForeground, devicePixelRatioF());
    p.drawPixmap(
        QPointF(width() - style::kDrawerChevronSize - 1, (height() - style::kDrawerChevronSize) / 2.0),
        chevron);
  }
  void enterEvent(QEnterEvent* event) override {
    update();
    QAbstractButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    update();
    QAbstractButton::leaveEvent(event);
  }

 private:
  bool link_;
  bool up_ = false;
};

QWidget* helpBody(const QString& text) {
  auto* label = new views::ThemedLabel(text, views::TextRole::foreground, views::TextSize::body14);
  label->setWordWrap(true);
  label->setMaximumWidth(style::kHelpTextMaxWidth);
  label->setObjectName(QStringLiteral("proposition-toolbar-help-text"));
  return label;
}

views::DialogAction helpCloseAction() {
  views::DialogAction close;
  close.label = QString::fromUtf8(style::kDrawerHelpClose);
  close.variant = views::ButtonVariant::primary;
  close.value = true;
  close.objectName = QStringLiteral("proposition-toolbar-help-close");
  return close;
}

// The caller builds the action: GCC 12 rejects a braced list inside a co_await (docs/architecture.md).
QCoro::Task<void> showHelpDialog(QPointer<QWidget> context, QString title, QString text,
                                 views::DialogAction close, QString objectName) {
  if (!context) co_return;
  std::vector<views::DialogAction> actions;
  actions.push_back(std::move(close));
  // Named: GCC 12 destroys a lambda inside a co_await twice (docs/architecture.md).
  auto showing = views::showActionDialog(
      context, title, [text] { return helpBody(text); }, std::move(actions), objectName);
  co_await showing;
}

}  // namespace

QString clueHelpText(bool withInsertContext) {
  QStringList lines;
  for (const char* line : style::kClueHelpStart) lines << QString::fromUtf8(line);
  if (withInsertContext) {
    for (const char* line : style::kClueHelpFlowSteps) lines << QString::fromUtf8(line);
  } else {
    for (const char* line : style::kClueHelpSimpleSteps) lines << QString::fromUtf8(line);
  }
  return lines.join(QLatin1Char('\n'));
}

ClueDrawer::ClueDrawer(bool open, std::function<void()> onToggle, QString helpText, QString editorKey,
                       QWidget* parent)
    : QWidget(parent),
      open_(open),
      onToggle_(std::move(onToggle)),
      helpText_(std::move(helpText)),
      editorKey_(std::move(editorKey)) {
  setObjectName(QStringLiteral("node-rich-toolbar-clue-drawer"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(style::kDrawerPaddingX, style::kDrawerPaddingY, style::kDrawerPaddingX,
                              style::kDrawerPaddingY);
  column_->setSpacing(style::kDrawerGap);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(style::kDrawerGap);
  auto* disclosure = new HeaderButton(QString::fromUtf8(style::kDrawerDisclosure), false, this);
  disclosure->setObjectName(QString::fromUtf8(style::kDrawerDisclosureKey));
  disclosure_ = disclosure;
  connect(disclosure_, &QAbstractButton::clicked, this, [this] {
    if (onToggle_) onToggle_();
  });
  header->addWidget(disclosure_);
  header->addStretch();
  auto* question = new views::ThemedLabel(QString::fromUtf8(style::kDrawerHelpQuestion),
                                          views::TextRole::mutedForeground, views::TextSize::small12, this);
  header->addWidget(question);
  helpLink_ = new HeaderButton(QString::fromUtf8(style::kDrawerHelpLink), true, this);
  helpLink_->setObjectName(QStringLiteral("proposition-toolbar-help-link"));
  helpLink_->setToolTip(QString::fromUtf8(style::kDrawerHelpQuestion));
  connect(helpLink_, &QAbstractButton::clicked, this, &ClueDrawer::showHelp);
  header->addWidget(helpLink_);
  column_->addLayout(header);
  place();
}

void ClueDrawer::setOpen(bool open) {
  if (open_ == open) return;
  open_ = open;
  place();
}

void ClueDrawer::setPicker(QWidget* picker) {
  delete picker_;
  picker_ = picker;
  static const QRegularExpression stemExplanation(QStringLiteral("^stem:[^:]+:explanation$"));
  if (picker_ && stemExplanation.match(editorKey_).hasMatch()) {
    // The recorder's probe finds the stem explanation's drawer body by this key.
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("vorlen-recording-probe-drawer-body:") + editorKey_);
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(picker);
    picker_ = body;
  }
  if (picker_) column_->addWidget(picker_);
  place();
}

void ClueDrawer::place() {
  static_cast<HeaderButton*>(disclosure_)->setChevronUp(open_);
  if (picker_) picker_->setVisible(open_);
  updateGeometry();
}

void ClueDrawer::showHelp() {
  shell::startGuarded(QStringLiteral("ClueDrawer.showHelp"), this,
                      [context = QPointer<QWidget>(this), text = helpText_] {
                        return showHelpDialog(context, QString::fromUtf8(style::kDrawerHelpQuestion), text,
                                              helpCloseAction(), QStringLiteral("proposition-toolbar-help"));
                      });
}

void ClueDrawer::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal inset = theme.borderWidth / 2;
  p.setPen(QPen(theme.colors.border, theme.borderWidth));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), style::kDrawerRadius,
                    style::kDrawerRadius);
}

}  // namespace vorlen::toolbar
