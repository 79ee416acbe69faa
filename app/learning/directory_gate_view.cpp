/*
 * Builds a column in which only the middle scrolls: header and banner keep their place above it
 * and the bottom view below, however long the introduction is.
 */
#include "learning/directory_gate_view.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "learning/learning_panels.h"
#include "learning/learning_style.h"

namespace vorlen::learning {

DirectoryGateView::DirectoryGateView(QWidget* header, QWidget* bottom, QWidget* banner, QWidget* introduction,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("directory-gate-view"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (header) column->addWidget(header);
  if (banner) column->addWidget(banner);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("directory-gate-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget;
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(style::kPageMargin, style::kPageMargin, style::kPageMargin, style::kPageMargin);
  // Without an introduction the scroll area stays, empty, and still holds the bottom view down.
  if (introduction) {
    inner->addWidget(
        labelledSection(QStringLiteral("导学引导"), new LearningPanelCard(introduction), content));
  }
  // Takes the spare height, so a short introduction stays at the top.
  inner->addStretch();
  scroll->setWidget(content);
  // The one stretch factor in the column gives this area the leftover height.
  column->addWidget(scroll, 1);
  if (bottom) column->addWidget(bottom);
}

}  // namespace vorlen::learning
