#include "spectrum/workspace/understanding_path.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>
#include <unordered_set>

#include "frame/theme/theme_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "spectrum/workspace/author_aids_style.h"

namespace vorlen::workspace {

namespace {

void visit(const spectrum::MindMapIndex& index, const spectrum::NodePtr& node, int depth,
           std::unordered_set<Uuid>& visited, std::vector<UnderstandingPathEntry>& out) {
  if (!visited.insert(node->id).second) return;
  for (const spectrum::NodePtr& child : index.childrenOf(node->id))
    visit(index, child, depth + 1, visited, out);
  if (node->kind == ServerNodeKind::section || node->kind == ServerNodeKind::directory) return;
  out.push_back({node, depth});
}

// The position in a filled circle.
class PositionBadge : public QWidget {
 public:
  PositionBadge(int position, QWidget* parent) : QWidget(parent), text_(QString::number(position)) {
    setFixedSize(aids_style::kBadgeSize, aids_style::kBadgeSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.colors.muted);
    p.drawEllipse(rect());
    QFont font = this->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(theme.colors.foreground);
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
};

QWidget* pathRow(const UnderstandingPathEntry& entry, int position) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("understanding-path-row-%1").arg(position));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(aids_style::kRowPadding, aids_style::kRowPadding, aids_style::kRowPadding,
                           aids_style::kRowPadding);
  line->setSpacing(aids_style::kRowSpacing);
  line->addWidget(new PositionBadge(position, row));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new editor_views::InlineDeltaText(entry.node->title, 1, row);
  title->setObjectName(QStringLiteral("understanding-path-title"));
  QFont font = title->font();
  font.setWeight(QFont::Weight(aids_style::kTitleWeight));
  title->setFont(font);
  texts->addWidget(title);
  if (entry.depth >= 1) {
    auto* depth = new views::ThemedLabel(QStringLiteral("深度: %1").arg(entry.depth),
                                         views::TextRole::mutedForeground, views::TextSize::small12, row);
    depth->setObjectName(QStringLiteral("understanding-path-depth"));
    depth->setPixelSize(aids_style::kSubtitlePixelSize);
    texts->addWidget(depth);
  }
  line->addLayout(texts, 1);
  if (!entry.node->problems.empty()) {
    auto* count = new views::KitButton(QStringLiteral("%1 题").arg(entry.node->problems.size()),
                                       views::ButtonVariant::secondary, row);
    count->setObjectName(QStringLiteral("understanding-path-count"));
    count->setFocusPolicy(Qt::NoFocus);
    count->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(count, 0, Qt::AlignVCenter);
  }
  return row;
}

const QString& pathInfoTooltip() {
  static const QString text = QStringLiteral(
      "<p>读者会沿理解路径先深入末端的细分知识点，再逐步回到上层的综合题目。</p>"
      "<p><b>精讲节点与导学节点不在此路径中。</b></p>"
      "<p>精讲与导学在题谱中只起组织或引导作用，不包含具体题目。精讲内容在读者做题时通过下钻按需查看；"
      "导学节点在理解时作为前置引导，确认后才进入子题。</p>");
  return text;
}

}  // namespace

std::vector<UnderstandingPathEntry> computeUnderstandingPath(const spectrum::MindMapIndex& index) {
  std::unordered_set<Uuid> visited;
  std::vector<UnderstandingPathEntry> out;
  for (const spectrum::MindMapEdge& edge : index.rootEdges()) {
    spectrum::NodePtr node = index.nodePtrById(edge.childId);
    if (node) visit(index, node, 0, visited, out);
  }
  return out;
}

UnderstandingPathPreviewList::UnderstandingPathPreviewList(std::vector<UnderstandingPathEntry> entries,
                                                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("understanding-path-list"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  if (entries.empty()) {
    auto* empty = new views::ThemedLabel(QStringLiteral("暂无理解路径"), views::TextRole::mutedForeground,
                                         views::TextSize::body14, this);
    empty->setObjectName(QStringLiteral("understanding-path-empty"));
    empty->setAlignment(Qt::AlignCenter);
    column->addWidget(empty, 1);
    return;
  }
  auto* header = new views::ThemedLabel(
      QStringLiteral("共 %1 个题型节点（后序遍历，跳过精讲/导学与重复）").arg(entries.size()),
      views::TextRole::mutedForeground, views::TextSize::small12, this);
  header->setObjectName(QStringLiteral("understanding-path-header"));
  column->addWidget(header);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* rows = new QWidget;
  rows->setAutoFillBackground(false);
  auto* list = new QVBoxLayout(rows);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  int position = 0;
  for (const UnderstandingPathEntry& entry : entries) list->addWidget(pathRow(entry, ++position));
  list->addStretch();
  scroll->setWidget(rows);
  column->addWidget(scroll, 1);
}

QCoro::Task<void> showUnderstandingPathPreview(QPointer<QWidget> context,
                                               const spectrum::MindMapIndex& index) {
  std::vector<UnderstandingPathEntry> entries = computeUnderstandingPath(index);
  if (!context) co_return;
  auto showing = views::showScopedDialogAny(context, [entries]() -> QWidget* {
    auto* body = new QWidget;
    body->setFixedSize(aids_style::kPathWidth, aids_style::kPathHeight);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QHBoxLayout;
    auto* title = new views::ThemedLabel(QStringLiteral("理解路径预览"), views::TextRole::foreground,
                                         views::TextSize::large16, body);
    title->setWeight(600);
    titleRow->addWidget(title);
    auto* info = new views::IconView(views::AppIcon::info, 16, views::IconRole::mutedForeground, body);
    info->setObjectName(QStringLiteral("understanding-path-info"));
    info->setToolTip(pathInfoTooltip());
    titleRow->addWidget(info);
    titleRow->addStretch();
    column->addLayout(titleRow);
    column->addWidget(new UnderstandingPathPreviewList(entries, body), 1);
    auto* close = new views::KitButton(QStringLiteral("关闭"), views::ButtonVariant::outline);
    close->setObjectName(QStringLiteral("understanding-path-close"));
    QObject::connect(close, &QPushButton::clicked, close, [close] { views::closeScopedDialog(close, true); });
    auto* dialog = new views::KitDialog(QString(), body, {close});
    dialog->setObjectName(QStringLiteral("understanding-path-dialog"));
    return dialog;
  });
  co_await std::move(showing);
}

}  // namespace vorlen::workspace
