#pragma once
// Sizes and texts of the seeding, credit, AI and help-topic consoles, and the few views they all start
// with (the page title, the small progress row, a left-aligned button row).
#include <QHBoxLayout>
#include <QString>
#include <QWidget>

#include "frame/views/themed_label.h"
#include "media/views/busy_spinner.h"

namespace vorlen::admin::seeding_style {

inline constexpr int kMaxWidth = 760;
inline constexpr int kSpinnerSize = 18;
// Half opacity for a section that waits for a passing preview.
inline constexpr double kDisabledOpacity = 0.5;
// Above the section that waits for the preview.
inline constexpr int kGatedSectionTop = 8;

inline const QString kNamedTitle = QStringLiteral("示例题谱 Seed");
inline const QString kNamedIntro = QStringLiteral(
    "向当前管理员账号写入 named demo "
    "fixture。默认仅创建草稿；发布模式会创建免费已发布产品，学习入口需教师自授权。");
inline const QString kPublishTitle = QStringLiteral("确认发布示例产品？");
inline const QString kPublishText = QStringLiteral(
    "publishedProductOnly 会通过 Demo "
    "旁路创建免费已发布产品，不会自动创建学习入口；需要预览学习态时，请在作者端已发布题谱"
    "菜单中给自己开通。日常加草稿请使用 draftOnly。");

inline views::ThemedLabel* pageTitle(const QString& text) {
  auto* title = new views::ThemedLabel(text, views::TextRole::foreground, views::TextSize::title18);
  title->setWeight(QFont::DemiBold);
  return title;
}

inline QWidget* smallProgress(const QString& key) {
  auto* box = new QWidget;
  box->setObjectName(key);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new media::BusySpinner(kSpinnerSize));
  row->addStretch();
  return box;
}

inline QWidget* leftAligned(QWidget* item) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(item);
  row->addStretch();
  return box;
}

}  // namespace vorlen::admin::seeding_style
