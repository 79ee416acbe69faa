#include "spectrum/workspace/placement_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "delta_json.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icon_fonts.h"
#include "frame/views/kit_select.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "spectrum/workspace/node_kind_badge.h"
#include "spectrum/workspace/paste_board_dialog.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

namespace {

const QString kKindHelp = QStringLiteral(
    "题谱由「题型节点」「精讲节点」和「导学节点」组成，它们分别负责练习、讲解和组织结构。\n\n"
    "题型节点：用于承载具体题目、参考答案与Vorlen，适合把一道题拆成可学习的解题过程；也可以添加下级节点，继续"
    "拆分题型或补充精讲内容。\n"
    "精讲节点：用于讲解概念、公式与解题方法，只承载富文本内容，不配置题目和Vorlen，适合做知识补充或方法总结。"
    "\n"
    "导学节点：用于分组下级节点，不直接承载题目，并在理解前介绍接下来要进入的板块。理解时，若下级内容所属的首"
    "个上级导学节点尚未展示，将优先展示该节点，帮助读者了解接下来要理解的板块。");

struct KindEntry {
  ServerNodeKind kind;
  const char* name;
  const char* title;
  const char* description;
};

const KindEntry kEntries[] = {
    {ServerNodeKind::problem, "problem", "新增题型节点",
     "用于承载题目与解析，是组织题谱结构的主要节点类型。"},
    {ServerNodeKind::section, "section", "新增精讲节点",
     "写概念、公式、解题方法，没有练习题，读者点进来就能查阅知识。"},
    {ServerNodeKind::directory, "directory", "新增导学节点",
     "用于分组下级节点，并在理解前介绍接下来要进入的板块。"},
};

// One row of the kind picker: badge, title, description and a chevron; a click chooses it.
class KindEntryRow : public QFrame {
 public:
  KindEntryRow(const KindEntry& entry, std::function<void()> onChoose, QWidget* parent)
      : QFrame(parent), kind_(entry.kind), onChoose_(std::move(onChoose)) {
    setObjectName(QStringLiteral("kindEntry_") + QLatin1String(entry.name));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QString::fromUtf8(entry.title));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(style::kKindEntryPadding + style::kKindBadgeSize + style::kKindEntrySpacing,
                            style::kKindEntryPadding, style::kKindEntryPadding + 16,
                            style::kKindEntryPadding);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new views::ThemedLabel(QString::fromUtf8(entry.title), views::TextRole::foreground,
                                         views::TextSize::body14, this);
    title->setWeight(600);
    auto* description =
        new views::ThemedLabel(QString::fromUtf8(entry.description), views::TextRole::mutedForeground,
                               views::TextSize::small12, this);
    description->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(description);
    row->addLayout(texts, 1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hasFocus() ? theme.colors.primary : theme.colors.border, theme.borderWidth));
    p.setBrush(underMouse() ? theme.colors.muted : theme.colors.card);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.radius, theme.radius);
    const QRectF badge(style::kKindEntryPadding, (height() - style::kKindBadgeSize) / 2.0,
                       style::kKindBadgeSize, style::kKindBadgeSize);
    paintNodeKindBadge(p, badge, kind_, theme);
    // The chevron.
    const QRectF chevron(width() - style::kKindEntryPadding - 14, height() / 2.0 - 7, 14, 14);
    views::paintFontGlyph(p, chevron, views::lineGlyph(0xE06F),
                          theme.colors.mutedForeground);  // chevron-right
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onChoose_();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
      onChoose_();
      return;
    }
    QFrame::keyPressEvent(event);
  }
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }

 private:
  ServerNodeKind kind_;
  std::function<void()> onChoose_;
};

}  // namespace

NodePlacementSheet::NodePlacementSheet(int positionCount, bool showOrder, QWidget* parent)
    : QFrame(parent), position_(std::max(1, positionCount)) {
  setObjectName(QStringLiteral("nodePlacementSheet"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(style::kSheetPadding, style::kSheetPadding, style::kSheetPadding,
                             style::kSheetPadding);
  layout->setSpacing(style::kSheetSpacing);
  if (showOrder) {
    select_ = new views::KitSelect(this);
    select_->setObjectName(QStringLiteral("placementPosition"));
    select_->setFixedHeight(style::kSelectHeight);
    for (int p = 1; p <= position_; ++p) {
      select_->addItem(p == position_ ? QStringLiteral("末尾") : QString::number(p), p);
    }
    select_->setPlaceholderText(QStringLiteral("请选择排序，默认为末尾"));
    select_->setCurrentIndex(-1);
    connect(select_, &QComboBox::currentIndexChanged, this, [this](int i) {
      if (i >= 0) position_ = select_->itemData(i).toInt();
    });
    layout->addWidget(select_);
  }
  auto* helpRow = new QHBoxLayout;
  helpRow->addStretch();
  helpRow->addWidget(new shell::HelpPopoverButton(
      shell::HelpButtonContent{.title = QStringLiteral("三类节点分别适合做什么？"),
                               .text = kKindHelp,
                               .topicKey = QStringLiteral("mindmap.node_type"),
                               .tooltip = QStringLiteral("查看说明"),
                               .iconSize = 16},
      {}, this));
  layout->addLayout(helpRow);
  layout->addSpacing(4);
  for (const KindEntry& entry : kEntries) {
    const ServerNodeKind kind = entry.kind;
    layout->addWidget(new KindEntryRow(
        entry, [this, kind] { emit kindChosen(kind); }, this));
  }
  layout->addStretch();
}

void NodePlacementSheet::addEntry(QWidget* entry) {
  auto* column = static_cast<QVBoxLayout*>(layout());
  // Above the closing stretch.
  column->insertWidget(column->count() - 1, entry);
}

QCoro::Task<std::optional<PlacementChoice>> choosePlacement(QWidget* context, int positionCount,
                                                            bool showOrder, QString routeName,
                                                            QPointer<state::StateContainer> pickFrom) {
  auto showing =
      views::showScopedModalSheet<PlacementChoice>(context, views::SheetSide::bottom, [=]() -> QWidget* {
        auto* sheet = new NodePlacementSheet(positionCount, showOrder);
        sheet->setProperty("routeName", routeName);
        QObject::connect(sheet, &NodePlacementSheet::kindChosen, sheet, [sheet](ServerNodeKind kind) {
          views::closeScopedDialog(sheet, PlacementChoice{sheet->position(), kind});
        });
        if (pickFrom) {
          QPointer<NodePlacementSheet> held(sheet);
          sheet->addEntry(pasteBoardPickTile(
              pickFrom,
              [held](ServerNode node) -> QCoro::Task<void> {
                if (held) views::closeScopedDialog(held, PlacementChoice{held->position(), node.kind, node});
                co_return;
              },
              sheet));
        }
        return sheet;
      });
  const std::optional<PlacementChoice> choice = co_await std::move(showing);
  co_return choice;
}

ServerNode newNodeOfKind(ServerNodeKind kind, const Uuid& ownerId) {
  ServerNode node;
  node.id = Uuid::generate();
  node.kind = kind;
  node.title = QString();
  if (kind != ServerNodeKind::problem) {
    node.introBody = richtext::emptyDeltaJson();
    return node;
  }
  node.problems.push_back(Problem{.content = ProblemContent{.content = richtext::emptyDeltaJson(),
                                                            .answer = richtext::emptyDeltaJson(),
                                                            .cosIndexes = {},
                                                            .isPublishedSnapshot = false,
                                                            .authUserId = ownerId,
                                                            .tempId = Uuid::generate().text()},
                                  .needUpdate = true});
  return node;
}

}  // namespace vorlen::workspace
