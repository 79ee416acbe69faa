#include "richtext/embed_views/math_embed_view.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "embed_forms.h"
#include "plain_text.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/embed_views/colours.h"
#include "richtext/embed_views/embed_views_style.h"
#include "richtext/embed_views/formula_tap.h"
#include "tex/tex.h"

namespace vorlen::richtext {

using editor::EmbedContext;
using editor::EmbedStyle;

namespace {

// How one formula looks at a style: its typeset box, or the text that stands for it.
struct FormulaFace {
  std::optional<tex::TexBox> box;
  QString errorText;
  QFont font;
  QColor errorColor;
  double fontSize = kDefaultFormulaSize;
  bool framed = false;  // editable with empty slots

  QSizeF size() const {
    QSizeF content;
    if (box) {
      content = box->size();
    } else {
      const QFontMetricsF metrics(font);
      content = {metrics.horizontalAdvance(errorText), metrics.ascent()};
    }
    if (!framed) return content;
    return {std::max(content.width(), embed_style::kEmptySlotsMinWidth * fontSize),
            std::max(content.height(), embed_style::kEmptySlotsMinHeight * fontSize)};
  }

  void paint(QPainter& painter, const QRectF& rect, const theme::ThemeColors& colors) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (framed) {
      painter.setPen(QPen(withOpacity(colors.primary, embed_style::kEmptySlotsBorder), 1));
      painter.setBrush(withOpacity(colors.primary, embed_style::kEmptySlotsFill));
      painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), embed_style::kFormulaRadius,
                              embed_style::kFormulaRadius);
    }
    if (box) {
      const QSizeF content = box->size();
      box->paint(painter, QPointF(rect.left() + (rect.width() - content.width()) / 2,
                                  rect.top() + (rect.height() - content.height()) / 2));
    } else {
      painter.setFont(font);
      painter.setPen(errorColor);
      painter.drawText(QPointF(rect.left(), rect.bottom()), errorText);
    }
    painter.restore();
  }
};

double pixelSizeOf(const QFont& font) {
  if (font.pixelSize() > 0) return font.pixelSize();
  return QFontInfo(font).pixelSize();
}

FormulaFace faceOf(const std::optional<MathEmbedData>& data, const EmbedStyle& style, bool editable) {
  FormulaFace face;
  face.font = style.font;
  face.errorColor = errorTextColor(style.colors);
  if (!data) {
    face.errorText = QString::fromUtf8(embed_style::kUnknownFormula);
    return face;
  }
  const double textSize = pixelSizeOf(style.font);
  face.fontSize = formulaFontSize(data->fontSize, textSize > 0 ? std::optional(textSize) : std::nullopt);
  const QColor color = style.color.isValid() ? style.color : style.colors.foreground;
  const tex::TexResult result = tex::typeset(data->latex, face.fontSize, color);
  if (result) {
    face.box = result.box();
  } else {
    face.errorText = QString::fromUtf8(embed_style::kFormulaErrorPrefix) + data->latex;
  }
  face.framed = editable && formulaHasEmptySlots(data->latex);
  return face;
}

}  // namespace

class MathEmbedWidget : public QWidget {
 public:
  MathEmbedWidget(QWidget* parent, std::function<void(QWidget*)> onTap)
      : QWidget(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("math-embed"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
  }

  void setFace(FormulaFace face, theme::ThemeColors colors) {
    face_ = std::move(face);
    colors_ = colors;
    update();
  }
  const FormulaFace& face() const { return face_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    face_.paint(painter, box, colors_);
    const double opacity = pressed_       ? embed_style::kPressOpacity
                           : underMouse() ? embed_style::kHoverOpacity
                                          : 0;
    if (opacity <= 0) return;
    QPainterPath clip;
    if (face_.framed)
      clip.addRoundedRect(box, embed_style::kFormulaRadius, embed_style::kFormulaRadius);
    else
      clip.addRect(box);
    painter.fillPath(clip, withOpacity(colors_.primary, opacity));
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
    return QWidget::event(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const bool inside = rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    if (inside && onTap_) onTap_(this);
  }

 private:
  std::function<void(QWidget*)> onTap_;
  FormulaFace face_;
  theme::ThemeColors colors_;
  bool pressed_ = false;
};

namespace {

class MathEmbedView : public editor::EmbedView {
 public:
  MathEmbedView(const EmbedContext& context, MathEmbedTap onTap)
      : context_(context), data_(mathEmbedDataOf(context.node.value)), onTap_(std::move(onTap)) {}

  bool editable() const { return !context_.readOnly && onTap_ && data_; }

  QSizeF size(const EmbedStyle& style, qreal) override {
    face_ = faceOf(data_, style, editable());
    if (widget_) widget_->setFace(face_, style.colors);
    return face_.size();
  }

  void paint(QPainter& painter, const QRectF& rect, const EmbedStyle& style) override {
    face_.paint(painter, rect, style.colors);
  }

  QWidget* createWidget(QWidget* parent) override {
    if (!editable()) return nullptr;
    widget_ = new MathEmbedWidget(parent, [this](QWidget* tapped) { tap(tapped); });
    return widget_;
  }

 private:
  void tap(QWidget* tapped) {
    editor::RichTextController* controller = context_.controller;
    if (!controller || !data_ || !onTap_) return;
    const qint64 at = context_.offset().value_or(0);
    const qint64 located = locateTappedFormula(controller->document(), at, *data_);
    onTap_(tapped, controller, locatedMathEmbed(located, *data_));
  }

  EmbedContext context_;
  std::optional<MathEmbedData> data_;
  MathEmbedTap onTap_;
  FormulaFace face_;
  QPointer<MathEmbedWidget> widget_;
};

}  // namespace

QString MathEmbedBuilder::key() const {
  return QString::fromLatin1(embed_key::kMath);
}

std::unique_ptr<editor::EmbedView> MathEmbedBuilder::build(const EmbedContext& context) const {
  return std::make_unique<MathEmbedView>(context, onTap_);
}

QString MathEmbedBuilder::plainText(const editor::EmbedNode& node) const {
  return embedPlainText(node.value);
}

FormulaLook formulaLookOf(const Json& embedValue, const EmbedStyle& style, bool editable) {
  const FormulaFace face = faceOf(mathEmbedDataOf(embedValue), style, editable);
  return {face.box.has_value(), face.errorText, face.framed, face.fontSize, face.size()};
}

editor::EmbedBuilderPtr makeMathEmbedBuilder(MathEmbedTap onTap) {
  return std::make_shared<MathEmbedBuilder>(std::move(onTap));
}

}  // namespace vorlen::richtext
