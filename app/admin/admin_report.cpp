/*
 * Collects a server answer as text lines and draws the boxes that show such text. ReportLines is a
 * chainable builder whose add and addIf overloads all end in line(); its text() is in the form
 * AdminReportBox takes. Both boxes paint their own rounded shape and read the theme's colours at
 * each paint, so a repaint is enough to pick up a changed theme.
 */
#include "admin/admin_report.h"

#include <QPainter>
#include <QVBoxLayout>

#include "admin/admin_style.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"

namespace vorlen::admin {

ReportLines& ReportLines::line(const QString& text) {
  lines_ << text;
  return *this;
}

// Nothing is put between the two parts, so the label brings its own separator: "id: " and "7" give
// "id: 7".
ReportLines& ReportLines::add(const QString& label, const QString& value) {
  return line(label + value);
}

// A plain char literal as the value would land in this overload, because a pointer converts to
// bool before it converts to QString. Pass text as a QString.
ReportLines& ReportLines::add(const QString& label, bool value) {
  return line(label + (value ? QStringLiteral("true") : QStringLiteral("false")));
}

ReportLines& ReportLines::add(const QString& label, qint64 value) {
  return line(label + QString::number(value));
}

// A value that is present but empty still adds its line, with the label alone.
ReportLines& ReportLines::addIf(const QString& label, const std::optional<QString>& value) {
  return value ? add(label, *value) : *this;
}

ReportLines& ReportLines::addIf(const QString& label, const std::optional<qint64>& value) {
  return value ? add(label, *value) : *this;
}

ReportLines& ReportLines::addIf(const QString& label, const std::optional<Uuid>& value) {
  return value ? add(label, value->text()) : *this;
}

// Blank lines at either end go, those between entries stay. A last line "note: " also loses its
// final blank.
QString ReportLines::text() const {
  return lines_.join(u'\n').trimmed();
}

AdminReportBox::AdminReportBox(const QString& text, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("admin-report-box"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 10);
  // The label's font follows the theme; the monospace family comes with the markup.
  label_ = new views::ThemedLabel(
      QStringLiteral("<pre style=\"font-family:monospace; margin:0; white-space:pre-wrap\">%1</pre>")
          .arg(text.toHtmlEscaped()),
      views::TextRole::foreground, views::TextSize::small12);
  label_->setObjectName(QStringLiteral("admin-report-text"));
  // The label's own text is markup with escaped characters, so the original is kept beside it for
  // text() to return unchanged.
  label_->setProperty("plainText", text);
  label_->setWordWrap(true);
  label_->setTextFormat(Qt::RichText);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  column->addWidget(label_);
}

QString AdminReportBox::text() const {
  return label_->property("plainText").toString();
}

void AdminReportBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(theme::ThemeScope::themeOf(this).colors.muted);
  p.drawRoundedRect(QRectF(rect()), style::kFieldRadius, style::kFieldRadius);
}

// A destructive notice colours title and message alike; otherwise only the title stands out, in
// the primary colour. An empty title gets no label, so the message moves up.
AdminNoticeBox::AdminNoticeBox(const QString& title, const QString& message, bool destructive,
                               QWidget* parent)
    : QFrame(parent), destructive_(destructive) {
  setObjectName(QStringLiteral("admin-notice-box"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(4);
  const auto role = destructive ? views::TextRole::destructive : views::TextRole::primary;
  if (!title.isEmpty()) {
    auto* heading = new views::ThemedLabel(title, role, views::TextSize::body14);
    heading->setObjectName(QStringLiteral("admin-notice-title"));
    heading->setWeight(QFont::DemiBold);
    column->addWidget(heading);
  }
  auto* text = new views::ThemedLabel(message, destructive ? role : views::TextRole::foreground,
                                      views::TextSize::small12);
  text->setObjectName(QStringLiteral("admin-notice-text"));
  text->setWordWrap(true);
  // Unlike the report box, the message is shown as it stands, so a "<" in it needs no escaping.
  text->setTextFormat(Qt::PlainText);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(text);
}

void AdminNoticeBox::paintEvent(QPaintEvent*) {
  const auto& c = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(destructive_ ? c.destructive : c.primary, 1));
  p.setBrush(Qt::NoBrush);
  // A pen 1 wide is centred on its path, so the path moves in by half: in a box 100 wide it runs
  // from 0.5 to 99.5 and the border is not cut off at the edges.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kFieldRadius, style::kFieldRadius);
}

}  // namespace vorlen::admin
