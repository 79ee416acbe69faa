/*
 * Builds the bar at the top of a teacher page as a plain widget of fixed height, with its parts in
 * one row; the caller places it in its own layout.
 */
#include "teacher/teacher_page_header.h"

#include <QHBoxLayout>

#include "frame/views/back_header.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"

namespace vorlen::teacher {

QWidget* teacherPageHeader(const QString& title, QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("teacher-page-header"));
  bar->setFixedHeight(views::style::kHeaderHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(views::style::kHeaderPaddingX, 0, views::style::kHeaderPaddingX, 0);
  row->addWidget(new views::HeaderBackButton({}, bar));
  auto* label = new views::ThemedLabel(title, views::TextRole::foreground, views::TextSize::large16, bar);
  label->setWeight(QFont::DemiBold);
  row->addWidget(label);
  // Takes up the spare width, so the title stays beside the back button.
  row->addStretch(1);
  return bar;
}

}  // namespace vorlen::teacher
