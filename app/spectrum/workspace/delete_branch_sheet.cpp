/*
 * Builds the sheet that asks how to delete a branch and hands the answer back as a coroutine
 * result. The tiles write each toggle straight into options_, so the choice is current whenever
 * removeRequested fires. chooseBranchDeletion turns that signal into closing the dialog with those
 * options, and its caller then resumes with them.
 */
#include "spectrum/workspace/delete_branch_sheet.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

namespace {

// Returns only the box, for the caller to set and connect; the parent owns both widgets.
QCheckBox* checkTile(QVBoxLayout* layout, const QString& name, const QString& title,
                     const QString& description, QWidget* parent) {
  auto* box = new QCheckBox(title, parent);
  box->setObjectName(name);
  layout->addWidget(box);
  auto* text =
      new views::ThemedLabel(description, views::TextRole::mutedForeground, views::TextSize::small12, parent);
  text->setContentsMargins(24, 0, 0, 0);
  layout->addWidget(text);
  return box;
}

}  // namespace

DeleteBranchSheet::DeleteBranchSheet(spectrum::BranchDeleteOptions options, bool mayRecycle, QWidget* parent)
    : QFrame(parent), options_(options) {
  setObjectName(QStringLiteral("deleteBranchSheet"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(style::kSheetPadding * 2, style::kSheetPadding * 2, style::kSheetPadding * 2,
                             style::kSheetPadding * 2);
  layout->setSpacing(style::kTileSpacing);
  auto* title = new views::ThemedLabel(QStringLiteral("节点删除选项"), views::TextRole::foreground,
                                       views::TextSize::large16, this);
  title->setWeight(600);
  layout->addWidget(title);
  toPasteBoard_ = checkTile(layout, QStringLiteral("toPasteBoard"), QStringLiteral("引用至暂存库并移除"),
                            QStringLiteral("将节点移至暂存库，以便之后使用"), this);
  // Set before toggled is connected, so the starting value does not run the handler below.
  toPasteBoard_->setChecked(options_.moveToPasteBoard);
  connect(toPasteBoard_, &QCheckBox::toggled, this, [this](bool on) {
    options_.moveToPasteBoard = on;
    // toRecycleBin_ stays null when recycling is not offered. Clearing the other box runs its
    // handler with false, which stores that and goes no further, so the two handlers cannot loop.
    // Unchecking a box leaves the other alone, so both may end up off.
    if (on && toRecycleBin_) toRecycleBin_->setChecked(false);
  });
  if (mayRecycle) {
    toRecycleBin_ = checkTile(layout, QStringLiteral("toRecycleBin"), QStringLiteral("删除并备份至垃圾箱"),
                              QStringLiteral("不再需要使用节点，直接移至垃圾箱"), this);
    toRecycleBin_->setChecked(options_.moveToRecycleBin);
    connect(toRecycleBin_, &QCheckBox::toggled, this, [this](bool on) {
      options_.moveToRecycleBin = on;
      if (on) toPasteBoard_->setChecked(false);
    });
  } else {
    // With no tile to clear it, a flag passed in as true would stay set, so it is dropped here.
    options_.moveToRecycleBin = false;
  }
  auto* remove = new views::KitButton(QStringLiteral("移除节点"), views::ButtonVariant::destructive, this);
  remove->setObjectName(QStringLiteral("removeNode"));
  connect(remove, &QPushButton::clicked, this, &DeleteBranchSheet::removeRequested);
  layout->addSpacing(style::kTileSpacing);
  layout->addWidget(remove);
}

QCoro::Task<std::optional<spectrum::BranchDeleteOptions>> chooseBranchDeletion(QWidget* context,
                                                                               bool mayRecycle) {
  auto showing = views::showScopedModalSheet<spectrum::BranchDeleteOptions>(
      context, views::SheetSide::bottom, [mayRecycle]() -> QWidget* {
        // Every sheet opens with the default choice.
        auto* sheet = new DeleteBranchSheet(spectrum::BranchDeleteOptions{}, mayRecycle);
        QObject::connect(sheet, &DeleteBranchSheet::removeRequested, sheet,
                         [sheet] { views::closeScopedDialog(sheet, sheet->options()); });
        return sheet;
      });
  const std::optional<spectrum::BranchDeleteOptions> options = co_await std::move(showing);
  co_return options;
}

}  // namespace vorlen::workspace
