/*
 * Builds plain widgets for the password steps by setting size, colour role or object name on
 * simple controls. Each function returns a new widget without a parent, so it belongs to the
 * caller until a layout or parent widget takes it in.
 */
#pragma once
// Small pieces the three password steps share: header, note, busy indicator, link.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/pages/account_style.h"
#include "account/pages/sign_in_widgets.h"

namespace vorlen::account::password_parts {

inline QLabel* noteLabel(const QString& text) {
  auto* note = new QLabel(text);
  note->setWordWrap(true);
  note->setAlignment(Qt::AlignLeading | Qt::AlignTop);
  QFont f = note->font();
  f.setPointSize(f.pointSize() + style::kNoteFontDelta);
  note->setFont(f);
  note->setForegroundRole(style::kMutedForeground);
  return note;
}

inline QLabel* headerLabel(const QString& text) {
  auto* header = new QLabel(text);
  QFont hf = header->font();
  hf.setPointSize(hf.pointSize() + style::kHeaderFontDelta);
  hf.setBold(true);
  header->setFont(hf);
  return header;
}

inline QWidget* busyIndicator(const QString& name) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  auto* spinner = new QProgressBar;
  spinner->setObjectName(name);
  // A range of 0 to 0 puts QProgressBar in its busy mode, so no caller has to report progress.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  column->addStretch();
  column->addWidget(spinner);
  column->addStretch();
  return box;
}

inline TextButton* linkButton(const QString& text, const QString& name) {
  auto* link = new TextButton(text);
  link->setObjectName(name);
  return link;
}

}  // namespace vorlen::account::password_parts
