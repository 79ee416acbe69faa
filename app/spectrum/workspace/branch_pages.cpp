#include "spectrum/workspace/branch_pages.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/page_navigator.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "richtext/plain_text.h"
#include "spectrum/document/branch_handling.h"
#include "spectrum/document/branch_removal.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/recycle_bin.h"
#include "spectrum/document/save_service.h"
#include "spectrum/workspace/detached_task.h"
#include "spectrum/workspace/mindmap_tree_view.h"
#include "spectrum/workspace/node_labels.h"
#include "spectrum/workspace/node_preview_edit.h"
#include "spectrum/workspace/recycle_bin_style.h"
#include "spectrum/workspace/sheet_tile.h"

namespace vorlen::workspace {

namespace s = branch_page_style;
using spectrum::EditMindmapState;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

const QString kHandlingHelp = QStringLiteral(
    "被移至垃圾箱的节点已失去其在图谱中的层级关系。\n\n您可以：\n• 预览节点内容，确认是否仍需保留\n"
    "• 将节点引用至暂存库，以备后续重新使用\n• 将节点及其分支彻底移至垃圾箱");

std::optional<EditMindmapState> editorState(state::StateContainer* container) {
  if (!container) return std::nullopt;
  const auto* value = container->peek(spectrum::editMindmapProvider);
  if (!value || !value->valueOrNull()) return std::nullopt;
  return *value->valueOrNull();
}

QString plainTitleOf(const ServerNode& node) {
  return richtext::deltaPlainTextWithPlaceholders(node.title).trimmed();
}

// "节点 <title> 分支", the title cut so that the heading keeps to two lines.
QString branchHeading(const ServerNode& node, const QFontMetrics& metrics) {
  const QString title = plainTitleOf(node);
  const QString cut = metrics.elidedText(title, Qt::ElideRight, 2 * s::kTitleMaxWidth - 80);
  return QStringLiteral("节点 ") + cut + QStringLiteral(" 分支");
}

// A sync's answer would replace the document: no change while one runs ("同步进行中，请稍候").
bool refuses(state::StateContainer& container, const QPointer<QWidget>& context) {
  return container.read(spectrum::mindmapSaveServiceProvider)->refusesEdits(context);
}

struct ReferenceToast {
  QString title;
  QString text;
};

ReferenceToast referenceToastOf(BranchNodeSource source, bool already) {
  if (source == BranchNodeSource::pasteBoard) {
    return already ? ReferenceToast{QStringLiteral("节点已在暂存库中"),
                                    QStringLiteral("暂存库中已有该引用，已解除当前分支中的引用")}
                   : ReferenceToast{QStringLiteral("已移入暂存库"),
                                    QStringLiteral("已将该节点引用到暂存库，并解除当前分支中的引用")};
  }
  return already ? ReferenceToast{QStringLiteral("节点已在暂存库中"),
                                  QStringLiteral("暂存库中已有该引用，已从垃圾箱解除引用")}
                 : ReferenceToast{QStringLiteral("已移入暂存库"),
                                  QStringLiteral("已将该节点引用到暂存库，并从垃圾箱移除")};
}

}  // namespace

BranchPage::BranchPage(state::StateContainer& container, BranchPageKind kind, ServerNode node,
                       QWidget* parent)
    : QWidget(parent), container_(&container), kind_(kind), node_(std::move(node)) {
  setObjectName(kind == BranchPageKind::preview ? QStringLiteral("branchPreviewPage")
                                                : QStringLiteral("branchHandlingPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  header->setMinimumHeight(s::kHeaderHeight);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(s::kHeaderPaddingX, 0, s::kHeaderPaddingX, 0);
  row->setSpacing(s::kHeaderGap);
  auto* close = new views::KitButton(QString(), views::ButtonVariant::ghost, header);
  close->setObjectName(QStringLiteral("branchPageClose"));
  close->setAppIcon(views::AppIcon::close, s::kIconSize);
  close->setToolTip(QStringLiteral("关闭"));
  connect(close, &QPushButton::clicked, this, [this] { views::popPage(this); });
  row->addWidget(close);
  auto* title = new ThemedLabel(QString(), TextRole::foreground, TextSize::large16, header);
  title->setObjectName(QStringLiteral("branchPageTitle"));
  title->setWeight(600);
  title->setWordWrap(true);
  title->setMaximumWidth(s::kTitleMaxWidth);
  title->setText(branchHeading(node_, title->fontMetrics()));
  row->addWidget(title);
  if (kind == BranchPageKind::recycleBin) {
    row->addWidget(new shell::HelpPopoverButton(
        shell::HelpButtonContent{.title = QStringLiteral("如何处理废弃节点？"),
                                 .text = kHandlingHelp,
                                 .topicKey = QStringLiteral("mindmap.recycle_bin.permanent_delete"),
                                 .tooltip = QStringLiteral("查看说明"),
                                 .iconSize = s::kHelpIconSize},
        {}, header));
  }
  row->addStretch(1);
  column->addWidget(header);
  tree_ = new MindmapTreeView(this);
  tree_->setObjectName(QStringLiteral("branchPageTree"));
  tree_->setEmptyPlaceholder(
      new ThemedLabel(QStringLiteral("空题谱"), TextRole::mutedForeground, TextSize::body14));
  column->addWidget(tree_, 1);
  connect(tree_, &MindmapTreeView::nodeClicked, this,
          [this](const TreeSelection& picked) { onTap(picked.nodeId, picked.parentId); });
  connect(container.watch(spectrum::editMindmapProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
}

bool BranchPage::tappable(const Uuid& nodeId) const {
  return kind_ == BranchPageKind::preview || unreferenced_.count(nodeId) > 0;
}

void BranchPage::rebuild() {
  const std::optional<EditMindmapState> state = editorState(container_);
  if (!state) return;
  const spectrum::MindMapIndex& index = state->index();
  const ServerNode* current = index.nodeById(node_.id);
  auto branch = std::make_shared<const spectrum::MindMapIndex>(current ? spectrum::subtreeOf(index, *current)
                                                                       : spectrum::MindMapIndex());
  unreferenced_.clear();
  if (kind_ != BranchPageKind::preview) {
    for (const spectrum::NodePtr& n : spectrum::collectBranchUsage(node_, *state).unreferencedNodes) {
      unreferenced_.insert(n->id);
    }
  }
  LayoutOptions options;
  options.showIndex = false;
  if (kind_ != BranchPageKind::preview) {
    // What a tap cannot act on is drawn faded, as a disabled control is.
    auto tappableIds = std::make_shared<const spectrum::IdSet>(unreferenced_);
    options.ghostOf = [tappableIds](const ServerNode& n) { return !tappableIds->count(n.id); };
  }
  tree_->setIndex(std::move(branch), std::move(options));
}

void BranchPage::onTap(const Uuid& nodeId, const std::optional<Uuid>& parentId) {
  if (!container_ || !tappable(nodeId)) return;
  const std::optional<EditMindmapState> state = editorState(container_);
  if (!state) return;
  const ServerNode* node = state->nodeById(nodeId);
  if (!node) return;
  if (kind_ == BranchPageKind::preview) {
    showWorkingCopyNodePreview(*container_, this, *node, true);
    return;
  }
  // A root of the page's tree is its own parent.
  const ServerNode* parent = parentId ? state->nodeById(*parentId) : nullptr;
  const ServerNode above = parent ? *parent : *node;
  const BranchNodeSource source =
      kind_ == BranchPageKind::recycleBin ? BranchNodeSource::recycleBin : BranchNodeSource::pasteBoard;
  QPointer<state::StateContainer> container = container_;
  QPointer<QWidget> self(this);
  const ServerNode tapped = *node;
  launchDetached(
      this, [=] { return showBranchNodeActionSheet(container, self, tapped, above, source); },
      "BranchPage.sheet");
}

void openBranchPage(state::StateContainer& container, QWidget* context, BranchPageKind kind,
                    const ServerNode& node) {
  views::pushOverlayPage(context, new BranchPage(container, kind, node));
}

QCoro::Task<void> showBranchNodeActionSheet(QPointer<state::StateContainer> container,
                                            QPointer<QWidget> context, ServerNode node, ServerNode parent,
                                            BranchNodeSource source) {
  if (!container || !context) co_return;
  auto showing = views::showScopedModalSheetAny(context, views::SheetSide::bottom, [=]() -> QWidget* {
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("branchNodeActionSheet"));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(s::kSheetPadding, s::kSheetPadding, s::kSheetPadding, s::kSheetPadding);
    column->setSpacing(s::kSheetGap);
    auto* head = new QHBoxLayout;
    head->setSpacing(s::kHeaderGap);
    head->addWidget(new ThemedLabel(QStringLiteral("节点 "), TextRole::foreground, TextSize::body14, sheet));
    head->addWidget(new NodeReferenceChip(
        NodeReferenceChipOptions{.node = node, .mode = NodeInteractionMode::display}, std::nullopt, sheet));
    head->addStretch(1);
    column->addLayout(head);
    QPointer<QWidget> anchor(sheet);
    column->addWidget(sheetTile(
        views::AppIcon::search, QStringLiteral("预览节点"), QStringLiteral("branchNodePreview"), true,
        QStringLiteral("预览节点以查看今后是否还需要该节点"),
        [container, anchor, node] {
          if (container && anchor) showWorkingCopyNodePreview(*container, anchor, node, false);
        },
        s::kSheetTileWidth, sheet));
    column->addWidget(sheetTile(
        views::AppIcon::inbox, QStringLiteral("将该节点引用至暂存库"), QStringLiteral("branchNodeReference"),
        true, QStringLiteral("之后需要使用此节点，移至暂存库"),
        [container, anchor, node, parent, source] {
          if (!container || !anchor || refuses(*container, anchor)) return;
          const bool already = spectrum::referenceNodeIntoPasteBoard(
              *container, node, parent, source == BranchNodeSource::recycleBin, anchor);
          if (!anchor) return;
          const ReferenceToast toast = referenceToastOf(source, already);
          spectrum::showMindmapToast(*container, anchor, toast.title, toast.text);
          views::closeScopedDialog(anchor, std::any());
        },
        s::kSheetTileWidth, sheet));
    column->addWidget(sheetTile(
        views::AppIcon::trash, QStringLiteral("将此题型以及所在分支移至垃圾箱"),
        QStringLiteral("branchNodeRecycle"), true, QStringLiteral("之后不需要使用此节点，移至垃圾箱"),
        [container, anchor, node, parent] {
          if (!container || !anchor || refuses(*container, anchor)) return;
          spectrum::moveBranchToRecycleBin(*container, node, parent, anchor);
          if (anchor) views::closeScopedDialog(anchor, std::any());
        },
        s::kSheetTileWidth, sheet));
    return sheet;
  });
  co_await std::move(showing);
}

}  // namespace vorlen::workspace
