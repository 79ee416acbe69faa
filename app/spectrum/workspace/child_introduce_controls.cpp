#include "spectrum/workspace/child_introduce_controls.h"

#include <QHBoxLayout>
#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "node/fields/child_references.h"
#include "spectrum/workspace/child_panel_style.h"

namespace vorlen::workspace {

namespace s = child_panel_style;

ChildIntroduceControls::ChildIntroduceControls(std::shared_ptr<richtext::editor::RichTextController> body,
                                               ServerNode child,
                                               std::function<void(const ServerNode&)> introduce,
                                               std::function<void(const ServerNode&)> locate, QWidget* parent)
    : QWidget(parent),
      body_(body),
      child_(std::move(child)),
      introduce_(std::move(introduce)),
      locate_(std::move(locate)) {
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(s::kRowSpacing);
  if (body) connect(body.get(), &richtext::editor::RichTextController::changed, this, [this] { rebuild(); });
  rebuild();
}

void ChildIntroduceControls::rebuild() {
  const auto body = body_.lock();
  introduced_ = body && node_fields::childReferenceOffsets(body->document()).contains(child_.id.text());
  if (shown_ == introduced_) return;
  shown_ = introduced_;
  while (QLayoutItem* item = row_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const QString id = child_.id.text();
  const auto button = [this](const char* text, views::ButtonVariant variant, const QString& name,
                             std::function<void(const ServerNode&)> action) {
    auto* b = new views::KitButton(QString::fromUtf8(text), variant, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, [this, action] {
      if (action) action(child_);
      rebuild();
    });
    row_->addWidget(b);
  };
  if (!introduced_) {
    button(s::kIntroduce, views::ButtonVariant::primary, QStringLiteral("child-node-introduce-") + id,
           introduce_);
    return;
  }
  auto* badge = new RowBadge(QString::fromUtf8(s::kIntroduced), this);
  badge->setObjectName(QStringLiteral("child-node-introduced-") + id);
  row_->addWidget(badge, 0, Qt::AlignVCenter);
  button(s::kLocate, views::ButtonVariant::outline, QStringLiteral("child-node-locate-") + id, locate_);
  button(s::kIntroduceAgain, views::ButtonVariant::ghost, QStringLiteral("child-node-introduce-again-") + id,
         introduce_);
}

RowBadge::RowBadge(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
  QFont f = font();
  f.setPixelSize(12);
  f.setWeight(QFont::Medium);
  setFont(f);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RowBadge::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(text_) + 2 * s::kBadgePaddingX, metrics.height() + 2 * s::kBadgePaddingY};
}

void RowBadge::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(theme.colors.muted);
  const qreal r = std::min<qreal>(s::kBadgeRadius, height() / 2.0);
  p.drawRoundedRect(QRectF(rect()), r, r);
  p.setPen(theme.colors.foreground);
  p.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace vorlen::workspace
