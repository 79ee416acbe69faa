#pragma once
// The header of the teacher pages: the back button and the page's title.
#include <QString>

class QWidget;

namespace vorlen::teacher {

QWidget* teacherPageHeader(const QString& title, QWidget* parent = nullptr);

}  // namespace vorlen::teacher
