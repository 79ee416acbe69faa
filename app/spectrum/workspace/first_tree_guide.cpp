#include "spectrum/workspace/first_tree_guide.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/themed_label.h"
#include "spectrum/workspace/author_aids_style.h"

namespace vorlen::workspace {

namespace {

views::ThemedLabel* line(const QString& text, views::TextRole role, QWidget* parent) {
  auto* label = new views::ThemedLabel(text, role, views::TextSize::body14, parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

FirstTreeGuideCard::FirstTreeGuideCard(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("first-tree-guide"));
  setMaximumWidth(aids_style::kGuideMaxWidth);
  auto* column = new QVBoxLayout(this);
  const int pad = aids_style::kGuidePadding;
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(aids_style::kGuideSpacing);
  auto* title = new views::ThemedLabel(QStringLiteral("开始创建你的第一棵知识树！"),
                                       views::TextRole::foreground, views::TextSize::large16, this);
  title->setObjectName(QStringLiteral("first-tree-guide-title"));
  title->setWeight(aids_style::kGuideTitleWeight);
  column->addWidget(title);
  column->addWidget(
      line(QStringLiteral("现在你看到的是题谱的「树状编辑区」。"), views::TextRole::foreground, this));
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  row->addWidget(line(QStringLiteral("点击右上角的"), views::TextRole::foreground, this));
  row->addWidget(new views::IconView(views::AppIcon::plus, aids_style::kGuideIconSize,
                                     views::IconRole::foreground, this));
  row->addWidget(line(QStringLiteral("新增按钮，开始创建你的知识树。"), views::TextRole::foreground, this));
  row->addStretch();
  column->addLayout(row);
  column->addWidget(line(QStringLiteral("提示：知识树的结构越清晰，读者的理解路径就越高效！"),
                         views::TextRole::mutedForeground, this));
}

void FirstTreeGuideCard::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(theme.colors.card);
  p.setPen(QPen(theme.colors.border, theme.borderWidth));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.radius * 2, theme.radius * 2);
}

}  // namespace vorlen::workspace
