/*
 * Builds a plain page of two centred labels, a fixed notice above the page name, and stores the
 * name and arguments unchanged for its accessors. The arguments are not displayed.
 */
#include "frame/router/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "frame/router/pages_style.h"

namespace vorlen::router {

PlaceholderPage::PlaceholderPage(const QString& pageName, const QVariantMap& arguments, QWidget* parent)
    : QWidget(parent), pageName_(pageName), arguments_(arguments) {
  // Lets the widget be found by the name of the page it stands for.
  setObjectName(pageName);
  auto* layout = new QVBoxLayout(this);
  // Together with the stretch at the end this keeps the labels in the middle of the height.
  layout->addStretch();
  auto* title = new QLabel(QStringLiteral("该页面暂不可用"), this);
  title->setObjectName(QStringLiteral("title"));
  // A changed copy has no effect until it is set back on the label; the palette below works the
  // same way.
  QFont titleFont = title->font();
  titleFont.setPixelSize(style::kPlaceholderTitleFontSize);
  title->setFont(titleFont);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);

  auto* detail = new QLabel(pageName, this);
  QFont detailFont = detail->font();
  detailFont.setPixelSize(style::kPlaceholderDetailFontSize);
  detail->setFont(detailFont);
  QPalette palette = detail->palette();
  palette.setColor(QPalette::WindowText, style::kPlaceholderDetailColor);
  detail->setPalette(palette);
  detail->setAlignment(Qt::AlignCenter);
  layout->addWidget(detail);
  layout->addStretch();
}

}  // namespace vorlen::router
