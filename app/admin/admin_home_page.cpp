/*
 * Shows the admin consoles as one card of tiles, driven by a fixed table. The page walks
 * adminHomeEntries once in its constructor, makes a tile per entry and connects its click to the
 * router. A tile remembers its route and leaves the navigation to the page, so another console
 * needs a row in the table and a route that leads to it, but no new widget code.
 */
#include "admin/admin_home_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "admin/admin_style.h"
#include "admin/admin_widgets.h"
#include "frame/router/router.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/themed_label.h"

namespace vorlen::admin {

using views::AppIcon;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

// Built on the first call and shared by later ones, so the returned reference stays valid while
// the program runs. The order of the rows is the order of the tiles.
const std::vector<AdminHomeEntry>& adminHomeEntries() {
  static const std::vector<AdminHomeEntry> entries{
      {QStringLiteral("导出与编辑锁"), QStringLiteral("管理员导出题谱 JSON、查询/释放编辑锁。"),
       QStringLiteral("/admin/export-lock"), AppIcon::document},
      {QStringLiteral("崩溃工作台"), QStringLiteral("查看崩溃工单、追加备注、修改状态。"),
       QStringLiteral("/admin/crash"), AppIcon::warning},
      {QStringLiteral("帮助视频链接"), QStringLiteral("维护问号说明的 B 站、抖音、小红书与浏览器兜底链接。"),
       QStringLiteral("/admin/help-topic-video"), AppIcon::video},
      {QStringLiteral("AI 提示词调试"), QStringLiteral("校验 AI 草稿、创建只读真实 UI 预览、运行沙盒保存。"),
       QStringLiteral("/admin/ai-prompt-debug"), AppIcon::lightbulb},
      {QStringLiteral("示例题谱 Seed"),
       QStringLiteral("写入 linear-relation-demo 等 fixture；可选草稿或发布，学习需自授权。"),
       QStringLiteral("/admin/demo-spectrum-seed"), AppIcon::plus},
      {QStringLiteral("审核账号 Demo 代操作"),
       QStringLiteral("admin-on-behalf 查询/预检与代审核账号 draft 或 publishedProductOnly。"),
       QStringLiteral("/admin/review-demo-seed"), AppIcon::shield},
      {QStringLiteral("用户余额加款"), QStringLiteral("运营入账：预检目标用户余额后增加可商用桶信用。"),
       QStringLiteral("/admin/user-balance-credit"), AppIcon::wallet},
      {QStringLiteral("宣发看板"),
       QStringLiteral("按邀请码看注册与充值聚合；可钉码，撤钉看有注册归因的用户。"),
       QStringLiteral("/admin/growth"), AppIcon::ticket},
      {QStringLiteral("下钻校准闸机"), QStringLiteral("改 enforce/shadow/off 与阈值，并只看匿名分布"),
       QStringLiteral("/admin/drill-calibration"), AppIcon::settings},
  };
  return entries;
}

// route_ is a copy, so a later click does not depend on `entry`. The accessible name is set on the
// button itself, since the visible title is a separate child label.
AdminHomeTile::AdminHomeTile(const AdminHomeEntry& entry, QWidget* parent)
    : TileButton(parent), route_(entry.route) {
  setObjectName(QStringLiteral("admin-home-tile"));
  setText(entry.title);
  setAccessibleName(entry.title);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(style::kCardPadding, 12, style::kCardPadding, 12);
  row->setSpacing(style::kCardPadding - 4);
  auto* iconBox = new QWidget;
  // The fixed box gives icons the same space in each tile, so the titles line up below one
  // another.
  iconBox->setFixedSize(style::kHomeTileIconBox, style::kHomeTileIconBox);
  auto* iconLayout = new QHBoxLayout(iconBox);
  iconLayout->setContentsMargins(0, 0, 0, 0);
  iconLayout->addWidget(new views::IconView(entry.icon, style::kHomeTileIconSize, views::IconRole::primary),
                        0, Qt::AlignCenter);
  row->addWidget(iconBox, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new ThemedLabel(entry.title, TextRole::foreground, TextSize::body14);
  title->setObjectName(QStringLiteral("tile-title"));
  title->setWeight(QFont::Medium);
  texts->addWidget(title);
  auto* description = new ThemedLabel(entry.description, TextRole::mutedForeground, TextSize::small12);
  description->setObjectName(QStringLiteral("tile-description"));
  description->setWordWrap(true);
  texts->addWidget(description);
  // Only the texts have a stretch, so they take the spare width and push the chevron to the far
  // end.
  row->addLayout(texts, 1);
  row->addWidget(new views::IconView(AppIcon::chevronRight, 16, views::IconRole::mutedForeground), 0,
                 Qt::AlignVCenter);
  // Has to stay last: a widget becomes a child of the tile only when its layout is attached, and
  // the two labels join at addLayout above. Anything added after this loop would be left out.
  for (auto* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) passMouseThrough(child);
}

AdminHomePage::AdminHomePage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AdminHomePage"));
  QVBoxLayout* column = pageColumn(this, style::kHomeMaxWidth)->column();
  auto* title = new ThemedLabel(style::kHomeTitle, TextRole::foreground, TextSize::title18);
  title->setObjectName(QStringLiteral("home-title"));
  title->setWeight(QFont::DemiBold);
  column->addWidget(title);
  column->addWidget(mutedText(style::kHomeIntro, TextSize::body14));
  auto* group = new Card;
  group->column()->setContentsMargins(2, 2, 2, 2);
  // Tiles and dividers touch, as the lines alone are to part the entries.
  group->column()->setSpacing(0);
  bool first = true;
  for (const AdminHomeEntry& entry : adminHomeEntries()) {
    // A divider goes before each tile but the first, so nine entries get eight dividers and none
    // at the card's edges.
    if (!first) group->column()->addWidget(divider());
    first = false;
    auto* tile = new AdminHomeTile(entry);
    // The tile is also the context object, so the connection ends with it. The router is looked up
    // at the click, when the tile sits in the page; here it has no parent yet.
    connect(tile, &QAbstractButton::clicked, tile, [tile] {
      if (auto* router = router::Router::of(tile)) router->go(tile->route());
    });
    group->column()->addWidget(tile);
  }
  column->addWidget(group);
}

// Searches the whole tree below the page, because the tiles are children of the card and not of
// the page itself.
QList<AdminHomeTile*> AdminHomePage::tiles() const {
  return findChildren<AdminHomeTile*>();
}

}  // namespace vorlen::admin
