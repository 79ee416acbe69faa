#include "richtext/editors/toolbar/clue_drawer.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "richtext/editors/toolbar/proposition_toolbar.h"
#include "richtext/editors/toolbar/toolbar_style.h"

namespace vorlen::toolbar {

QString clueHelpText(bool withPickerData) {
  QStringList lines;
  for (const char* line : style::kClueHelpStart) lines << QString::fromUtf8(line);
  if (withPickerData) {
    for (const char* line : style::kClueHelpFlowSteps) lines << QString::fromUtf8(line);
  } else {
    for (const char* line : style::kClueHelpSimpleSteps) lines << QString::fromUtf8(line);
  }
  return lines.join(QLatin1Char('\n'));
}

ClueDrawer::ClueDrawer(bool open, std::function<void()> onToggle, QString helpText, QString editorKey,
                       QWidget* parent, std::optional<flow::PropositionPickerData> pickerData)
    : QWidget(parent), open_(open), helpText_(std::move(helpText)), editorKey_(std::move(editorKey)) {
  setObjectName(QStringLiteral("node-rich-toolbar-clue-drawer"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(style::kDrawerPaddingX, style::kDrawerPaddingY, style::kDrawerPaddingX,
                              style::kDrawerPaddingY);
  column_->setSpacing(style::kDrawerGap);
  strip_ = new PropositionToolbar({open_, std::move(onToggle), std::move(pickerData), helpText_}, this);
  column_->addWidget(strip_);
  place();
}

PropositionDisclosure* ClueDrawer::disclosure() const {
  return strip_->disclosure();
}

QAbstractButton* ClueDrawer::insertEmptyButton() const {
  return strip_->insertEmptyButton();
}

shell::HelpPopoverButton* ClueDrawer::helpButton() const {
  return strip_->helpButton();
}

void ClueDrawer::setOpen(bool open) {
  if (open_ == open) return;
  open_ = open;
  PropositionToolbarInputs inputs = strip_->inputs();
  inputs.expanded = open;
  strip_->setInputs(std::move(inputs));
  place();
}

void ClueDrawer::setPickerData(std::optional<flow::PropositionPickerData> data) {
  strip_->setPickerData(std::move(data));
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
  if (picker_) picker_->setVisible(open_);
  updateGeometry();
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
