#include "spectrum/workspace/node_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "delta_text_button.h"
#include "frame/errors/app_error.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_select.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/structure_ops.h"
#include "spectrum/workspace/local_marks.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/node_card_text.h"
#include "spectrum/workspace/paste_board_add_sheet.h"
#include "spectrum/workspace/sheet_style.h"
#include "spectrum/workspace/sheet_tile.h"
#include "spectrum/workspace/workspace_neighbours.h"

namespace vorlen::workspace {

namespace s = sheet_style;
using spectrum::NodeSyncVisualState;

QWidget* buildNodeSheet(state::StateContainer& container, std::shared_ptr<NodeActions> actions,
                        const ServerNode& tileNode, const std::optional<ServerNode>& parent,
                        QPointer<QWidget> page) {
  const std::optional<spectrum::EditMindmapState> state =
      container.notifier(spectrum::editMindmapProvider).current();
  auto* sheet = new QWidget;
  sheet->setObjectName(QString::fromLatin1(kNodeSheetRoute));
  if (!state) return sheet;
  const ServerNode& node = *spectrum::nodeByIdOr(*state, tileNode.id, &tileNode);
  const spectrum::MindmapEditorCapabilities caps = spectrum::readMindmapEditorCapabilities(container);

  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(0, s::kRowPadding, 0, s::kRowPadding);
  column->setSpacing(s::kRowGap);

  auto* header = new QWidget(sheet);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(s::kRowPadding, s::kRowPadding, s::kRowPadding, s::kRowPadding);
  headerRow->setSpacing(0);
  const NodeSyncVisualState sync = nodeCardSyncState(*state, node);
  auto* syncLabel = new views::ThemedLabel(
      (sync == NodeSyncVisualState::synced ? QStringLiteral("已同步节点") : QStringLiteral("未同步节点")) +
          QStringLiteral(": "),
      views::TextRole::foreground, views::TextSize::title18, header);
  syncLabel->setObjectName(QStringLiteral("nodeSheetSyncState"));
  syncLabel->setPixelSize(s::kHeaderPixelSize);
  headerRow->addWidget(syncLabel);
  headerRow->addWidget(nodeTitleLink(container, node, page, header), 1, Qt::AlignLeft | Qt::AlignVCenter);
  column->addWidget(header);

  if (caps.showsWorkflowMarks && state->spectrumId()) {
    auto* marks = new QWidget(sheet);
    auto* marksRow = new QVBoxLayout(marks);
    marksRow->setContentsMargins(s::kRowPadding, 0, s::kRowPadding, 0);
    marksRow->addWidget(new LocalMarksBlock(container, *state->spectrumId(), node.id.text(), marks));
    column->addWidget(marks);
  }

  const NodeTarget target{node.id, parent ? std::optional(parent->id) : std::nullopt};
  if (caps.canEditStructure && actions) {
    const spectrum::SiblingPosition position = actions->siblingPosition(target);
    if (position.movable()) {
      auto* order = new QWidget(sheet);
      auto* orderRow = new QHBoxLayout(order);
      orderRow->setContentsMargins(s::kRowPadding, 0, s::kRowPadding, 0);
      orderRow->addWidget(new views::ThemedLabel(QStringLiteral("更改排序"), views::TextRole::foreground,
                                                 views::TextSize::body14, order));
      auto* positions = new views::KitSelect(order);
      positions->setObjectName(QStringLiteral("nodeSheetOrder"));
      for (int p = 1; p <= position.count; ++p) positions->addItem(QString::number(p), p);
      positions->setCurrentIndex(position.index);
      QObject::connect(positions, &QComboBox::activated, sheet, [sheet, actions, target, position](int i) {
        if (i == position.index) return;
        try {
          actions->moveTo(target, i + 1);
        } catch (...) {
          errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("NodeSheet.order"),
                                 errors::ErrorDisplayMode::toast, sheet);
        }
        views::closeScopedDialog(sheet, QString());
      });
      orderRow->addWidget(positions);
      orderRow->addStretch(1);
      column->addWidget(order);
    }
  }

  auto* tiles = new QVBoxLayout;
  tiles->setContentsMargins(s::kRowPadding, 0, s::kRowPadding, 0);
  tiles->setSpacing(s::kTileGap);
  auto tile = [&](views::AppIcon icon, const QString& title, const QString& id) {
    tiles->addWidget(sheetTile(
        icon, title, id, true, std::nullopt, [sheet, id] { views::closeScopedDialog(sheet, id); },
        s::kSheetWidth, sheet));
  };
  tile(views::AppIcon::edit, QStringLiteral("编辑节点"), node_sheet_action::edit);
  if (caps.canUsePasteBoard)
    tile(views::AppIcon::inbox, QStringLiteral("加入暂存库"), node_sheet_action::pasteBoard);
  if (caps.canEditStructure) {
    tile(views::AppIcon::plus, QStringLiteral("为该节点增加子级"), node_sheet_action::addChild);
    if (!parent)
      tile(views::AppIcon::chevronUp, QStringLiteral("为该根节点增加父级"), node_sheet_action::addParent);
    tile(views::AppIcon::trash, QStringLiteral("删除节点分支"), node_sheet_action::deleteBranch);
  }
  column->addLayout(tiles);
  column->addStretch(1);
  return sheet;
}

QWidget* nodeTitleLink(state::StateContainer& container, const ServerNode& node, QPointer<QWidget> page,
                       QWidget* parent) {
  QPointer<state::StateContainer> owner(&container);
  auto* link = new editor_views::DeltaTextButton(node.title, node.kind, {}, parent);
  link->setObjectName(QStringLiteral("nodeTitleLink"));
  QObject::connect(link->button(), &QAbstractButton::clicked, link, [owner, link, node, page] {
    if (!owner) return;
    const std::optional<spectrum::EditMindmapState> state =
        owner->notifier(spectrum::editMindmapProvider).current();
    const qint64 spectrumId = state ? state->spectrumId().value_or(0) : 0;
    // The preview opens over the page; the sheet would hide it.
    views::closeScopedDialog(link, std::any());
    [](QPointer<QWidget> page, std::shared_ptr<const WorkspaceNeighbours> n, ServerNode node,
       qint64 spectrumId) -> QCoro::Task<> {
      try {
        auto showing = n->showNodePreview(page, node, spectrumId);
        co_await std::move(showing);
      } catch (...) {
        errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("nodeTitleLink"),
                               errors::ErrorDisplayMode::toast, page);
      }
    }(page ? page : QPointer<QWidget>(link), owner->read(workspaceNeighboursProvider), node, spectrumId);
  });
  return link;
}

QCoro::Task<void> showNodeSheet(QPointer<QWidget> context, QPointer<state::StateContainer> container,
                                std::shared_ptr<NodeActions> actions, ServerNode tileNode,
                                std::optional<ServerNode> parent) {
  if (!container || !context) co_return;
  // The builder is named: GCC 12 destroys a lambda inside a co_await twice (docs/architecture.md).
  views::DialogBuilder builder = [c = container, actions, tileNode, parent, context]() -> QWidget* {
    return c ? buildNodeSheet(*c, actions, tileNode, parent, context) : new QWidget;
  };
  auto showing = views::showScopedModalSheet<QString>(context, views::SheetSide::bottom, std::move(builder));
  const std::optional<QString> chosen = co_await std::move(showing);
  if (!chosen || chosen->isEmpty() || !container || !actions) co_return;
  const NodeTarget target{tileNode.id, parent ? std::optional(parent->id) : std::nullopt};
  std::optional<QCoro::Task<void>> running;
  if (*chosen == node_sheet_action::edit) {
    running = actions->rename(target);
  } else if (*chosen == node_sheet_action::pasteBoard) {
    running = showPasteBoardAddSheet(context, container, tileNode);
  } else if (*chosen == node_sheet_action::addChild) {
    running = actions->addChild(target);
  } else if (*chosen == node_sheet_action::addParent) {
    running = actions->addParent(target);
  } else if (*chosen == node_sheet_action::deleteBranch) {
    running = actions->deleteBranch(target);
  }
  if (running) co_await std::move(*running);
}

}  // namespace vorlen::workspace
