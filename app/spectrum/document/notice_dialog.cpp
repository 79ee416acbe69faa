/*
 * Builds the one-button notice and the text field used in small dialogs. The notice is a coroutine
 * that hands a wrapped label and a single button to the shared action dialog and finishes with it,
 * while the field is a line edit that paints its own border.
 */
#include "spectrum/document/notice_dialog.h"

#include "frame/theme/contrast_roles.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"

#include <QLineEdit>
#include <QPainter>

namespace vorlen::spectrum {

namespace {
constexpr int kFieldHeight = 36;
constexpr int kFieldPaddingX = 8;
constexpr double kFieldRadius = 6;
constexpr double kFieldBorderWidth = 1;

// A frameless line edit whose rounded border is drawn in the theme's colours at paint time, so that it
// follows the theme it sits in (light or dark), with the ring colour while focused.
class DialogTextField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The base class paints text and cursor first; the border then goes on top without a fill,
    // which would cover them.
    QLineEdit::paintEvent(event);
    const theme::ThemeColors& c = theme::ThemeScope::themeOf(this).colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so a 1 pixel border moves in by 0.5 to lie wholly inside
    // the widget instead of being cut at the edge.
    const double inset = kFieldBorderWidth / 2;
    p.setPen(QPen(hasFocus() ? c.ring : theme::fieldOutline(c), kFieldBorderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kFieldRadius, kFieldRadius);
  }
};

}  // namespace

QLineEdit* dialogTextField(const QString& placeholder, const QString& objectName, QWidget* parent) {
  auto* field = new DialogTextField(parent);
  field->setObjectName(objectName);
  field->setPlaceholderText(placeholder);
  field->setFrame(false);
  field->setFixedHeight(kFieldHeight);
  field->setTextMargins(kFieldPaddingX, 0, kFieldPaddingX, 0);
  return field;
}

// The parameters are taken by value because the coroutine outlives the call, and references to a
// caller's temporaries could dangle while the dialog is open.
QCoro::Task<void> showNoticeDialog(QPointer<QWidget> context, QString title, QString text, QString button,
                                   QString objectName) {
  if (!context) co_return;
  auto showing = views::showActionDialog(
      context, title,
      [text]() -> QWidget* {
        auto* body = new views::ThemedLabel(text, views::TextRole::mutedForeground, views::TextSize::body14);
        body->setWordWrap(true);
        return body;
      },
      {views::DialogAction{.label = button,
                           .variant = views::ButtonVariant::primary,
                           .value = true,
                           .objectName = QStringLiteral("ok")}},
      objectName);
  co_await std::move(showing);
}

}  // namespace vorlen::spectrum
