#pragma once
// The about article: what the product is for and what it believes, the body of "关于我们".
#include <QWidget>

namespace vorlen::social {

QWidget* createProductIntroduction(QWidget* parent = nullptr);

}  // namespace vorlen::social
