/*
 * Builds a fixed article as one vertical column of selectable, wrapping rich-text labels. One
 * helper makes each label from markup, and two local lambdas add headings and paragraphs together
 * with the gap below them. The layout's own spacing is zero, so the order of the add calls, labels
 * and gaps alike, is the order on the page.
 */
#include "social/product_introduction.h"

#include <QVBoxLayout>

#include "frame/views/themed_label.h"

namespace vorlen::social {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

// Line heights in per cent of the font size.
constexpr int kTitleLineHeight = 140;
constexpr int kBodyLineHeight = 160;

// Wraps the markup in a block that carries the line height: 140 becomes "line-height: 140%;". A
// pixelSize or weight of 0 leaves the label's own setting alone. The text goes in as markup, so
// characters such as < or & must be escaped by the caller.
ThemedLabel* text(const QString& html, TextRole role, TextSize size, int pixelSize, int weight,
                  int lineHeight, const QString& name) {
  // html is filled in last, so a %1 inside it would stay as written.
  auto* label = new ThemedLabel(
      QStringLiteral("<div style=\"line-height: %1%;\">%2</div>").arg(lineHeight).arg(html), role, size);
  label->setObjectName(name);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (pixelSize > 0) label->setPixelSize(pixelSize);
  if (weight > 0) label->setWeight(weight);
  return label;
}

// The result is markup, so it can be joined into a paragraph but not shown by a plain-text label.
QString bold(const QString& run) {
  return QStringLiteral("<b>") + run + QStringLiteral("</b>");
}

}  // namespace

QWidget* createProductIntroduction(QWidget* parent) {
  auto* article = new QWidget(parent);
  article->setObjectName(QStringLiteral("product-introduction"));
  auto* column = new QVBoxLayout(article);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Passes 0 for the pixel size, unlike the paragraphs' 14, and ties the 8 pixel gap to the
  // heading above it.
  const auto heading = [column](const QString& title, const QString& name) {
    column->addWidget(text(title, TextRole::foreground, TextSize::body14, 0, QFont::Bold, 100, name));
    column->addSpacing(8);
  };
  // after is the gap below: 16 between sections, 24 before the closing line.
  const auto paragraph = [column](const QString& html, int after) {
    column->addWidget(text(html, TextRole::foreground, TextSize::body14, 14, 0, kBodyLineHeight,
                           QStringLiteral("about-paragraph")));
    column->addSpacing(after);
  };
  column->addWidget(text(QStringLiteral("让严谨理科逻辑，拥有自己的专用载体"), TextRole::foreground,
                         TextSize::title18, 18, QFont::Bold, kTitleLineHeight,
                         QStringLiteral("about-title")));
  column->addSpacing(6);
  column->addWidget(text(QStringLiteral("这是对理科信息传递效率的一次重构，也是Vorlen的起点。"),
                         TextRole::mutedForeground, TextSize::body14, 13, 0, kBodyLineHeight,
                         QStringLiteral("about-subtitle")));
  column->addSpacing(20);
  heading(QStringLiteral("传统载体的局限"), QStringLiteral("about-heading"));
  paragraph(QStringLiteral("Word 承载文字，PPT "
                           "承载演示。但面对严谨的理科推导、解题流程与解题树，线性的文档与幻灯片只能把多维的"
                           "思考压成一条线：传递效率低，整体脉络也随之丢失。"),
            16);
  heading(QStringLiteral("AI 时代的逻辑骨架"), QStringLiteral("about-heading"));
  paragraph(QStringLiteral("生成式 AI 让信息唾手可得，但它本质上是概率模型，缺少严谨推导所需的") +
                bold(QStringLiteral("“逻辑骨架”")) +
                QStringLiteral("。当我们要搭建严谨的知识结构时，纯文本的回答往往是零散、割裂的。"),
            16);
  heading(QStringLiteral("Vorlen的定位"), QStringLiteral("about-heading"));
  paragraph(bold(QStringLiteral("Vorlen®")) + QStringLiteral("诞生于一个信念：面向未来的工具，必须把") +
                bold(QStringLiteral("“算力”与“严谨逻辑结构”")) +
                QStringLiteral(
                    "结合起来。它是一张可视化的题谱画布，也是为专业教育者与严肃创作者打造的精准生产力工具。"),
            16);
  heading(QStringLiteral("我们的信念"), QStringLiteral("about-heading"));
  paragraph(QStringLiteral("我们不提供套路化的模板，也不替你思考。知识结构的构建与表达完全由你掌控：工具的价"
                           "值，来自使用它的人。"),
            24);
  column->addWidget(text(QStringLiteral("我们希望，Vorlen能成为你手中重塑理科知识传递的杠杆。"),
                         TextRole::foreground, TextSize::body14, 14, QFont::Bold, kBodyLineHeight,
                         QStringLiteral("about-closing")));
  column->addSpacing(28);
  column->addWidget(text(QStringLiteral("最后更新：2026年2月"), TextRole::mutedForeground, TextSize::small12,
                         12, 0, 100, QStringLiteral("about-updated")));
  // Takes up spare height, so a tall parent does not spread the labels apart.
  column->addStretch(1);
  return article;
}

}  // namespace vorlen::social
