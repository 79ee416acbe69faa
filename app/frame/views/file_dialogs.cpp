#include "frame/views/file_dialogs.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIconEngine>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <coroutine>
#include <map>
#include <memory>

#include "frame/theme/theme_scope.h"
#include "frame/views/file_dialog_style.h"
#include "frame/views/file_entry_texts.h"
#include "frame/views/kit_control_style.h"
#include "frame/views/popup_menu_theme.h"

namespace vorlen::views {

namespace {

namespace style = file_dialog_style;

// A glyph drawn when the icon is painted, in the colour of its mode. It holds no pixmap: the file model
// may make its icons away from the UI thread, and the glyph is drawn only where it is shown.
class GlyphIconEngine : public QIconEngine {
 public:
  GlyphIconEngine(FontGlyph glyph, QColor color, QColor disabled)
      : glyph_(glyph), color_(color), disabled_(disabled) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    paintFontGlyph(*painter, rect, glyph_, mode == QIcon::Disabled ? disabled_ : color_);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
    const int side = std::min(size.width(), size.height());
    return fontGlyphPixmap(glyph_, side, mode == QIcon::Disabled ? disabled_ : color_, scale);
  }
  QIconEngine* clone() const override { return new GlyphIconEngine(*this); }

 private:
  FontGlyph glyph_;
  QColor color_;
  QColor disabled_;
};

QIcon glyphIcon(FontGlyph glyph, const theme::AppTheme& theme) {
  return QIcon(new GlyphIconEngine(glyph, theme.colors.foreground, theme.colors.mutedForeground));
}

// Folders, files, drives and places as the icon fonts draw them, in the theme's colours.
class GlyphFileIcons : public QAbstractFileIconProvider {
 public:
  GlyphFileIcons(QColor color, QColor disabled) : color_(color), disabled_(disabled) {}

  QIcon icon(IconType type) const override {
    switch (type) {
      case Computer:
        return make(style::kComputer);
      case Drive:
        return make(style::kDrive);
      case Trashcan:
        return make(style::kTrash);
      case File:
        return make(style::kFile);
      case Desktop:
      case Network:
      case Folder:
        return make(style::kFolder);
    }
    return make(style::kFile);
  }
  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return make(style::kDrive);
    if (info.isDir()) {
      return make(info.absoluteFilePath() == QDir::homePath() ? style::kHome : style::kFolder);
    }
    return make(style::kFile);
  }

 private:
  QIcon make(FontGlyph glyph) const { return QIcon(new GlyphIconEngine(glyph, color_, disabled_)); }
  QColor color_;
  QColor disabled_;
};

// One provider per look, for the life of the program: a dialog's model and its file reader thread may ask
// it until they are gone, and it holds nothing but two colours.
QAbstractFileIconProvider* fileIconsFor(const theme::AppTheme& theme) {
  static std::map<std::pair<QRgb, QRgb>, std::unique_ptr<GlyphFileIcons>> providers;
  const std::pair<QRgb, QRgb> key{theme.colors.foreground.rgba(), theme.colors.mutedForeground.rgba()};
  std::unique_ptr<GlyphFileIcons>& provider = providers[key];
  if (!provider) {
    provider = std::make_unique<GlyphFileIcons>(theme.colors.foreground, theme.colors.mutedForeground);
  }
  return provider.get();
}

void setToolIcon(QFileDialog* dialog, const char* name, FontGlyph glyph, const theme::AppTheme& theme) {
  if (auto* button = dialog->findChild<QToolButton*>(QString::fromLatin1(name))) {
    button->setIcon(glyphIcon(glyph, theme));
  }
}

void setGlyphs(QFileDialog* dialog, const theme::AppTheme& theme) {
  setToolIcon(dialog, "backButton", style::kBack, theme);
  setToolIcon(dialog, "forwardButton", style::kForward, theme);
  setToolIcon(dialog, "toParentButton", style::kParent, theme);
  setToolIcon(dialog, "newFolderButton", style::kNewFolder, theme);
  setToolIcon(dialog, "listModeButton", style::kListView, theme);
  setToolIcon(dialog, "detailModeButton", style::kDetailView, theme);
  if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
    for (QAbstractButton* button : buttons->buttons()) {
      const bool cancels = buttons->buttonRole(button) == QDialogButtonBox::RejectRole;
      button->setIcon(glyphIcon(cancels ? style::kCancel : style::kAccept, theme));
    }
  }
  dialog->setIconProvider(fileIconsFor(theme));
  // The folders listed in "look in" keep the pictures they were listed with: they are listed anew.
  dialog->setHistory(dialog->history());
}

// The lists that open over the dialog (the name's completions, a select's entries) are windows of their
// own: they take the theme's colours and font, not the application's.
void themePopup(QWidget* popup, const theme::AppTheme& theme) {
  popup->setPalette(theme.qtPalette());
  popup->setFont(theme.font(theme.typography.body));
}

// The dialog's push buttons, selects and fields in the kit's look, and the lists they open in the theme.
void dressControls(QFileDialog* dialog, QStyle* kit, const theme::AppTheme& theme) {
  for (QWidget* control : dialog->findChildren<QWidget*>()) {
    if (!qobject_cast<QPushButton*>(control) && !qobject_cast<QComboBox*>(control) &&
        !qobject_cast<QLineEdit*>(control))
      continue;
    if (control->style() != kit) control->setStyle(kit);
    if (auto* select = qobject_cast<QComboBox*>(control)) themePopup(select->view()->window(), theme);
    if (auto* field = qobject_cast<QLineEdit*>(control); field && field->completer())
      themePopup(field->completer()->popup(), theme);
  }
}

// The size, kind and date columns as wide as their widest text; the names take the rest.
void fitColumns(QFileDialog* dialog) {
  auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree) return;
  QHeaderView* header = tree->header();
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(style::kColumnPadding);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  int others = 0;
  for (int column = 1; column < header->count(); ++column) {
    if (header->isSectionHidden(column)) continue;
    header->setSectionResizeMode(column, QHeaderView::Interactive);
    const int text = std::max(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column),
                              header->sectionSizeHint(column));
    header->resizeSection(column, text + style::kColumnPadding);
    others += header->sectionSize(column);
  }
  // A window too narrow for every column scrolls the names sideways rather than cutting the others.
  const int room = tree->viewport()->width() - others;
  if (room < style::kMinNameColumn) {
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    header->resizeSection(0, style::kMinNameColumn);
  }
}

// The side bar as wide as its widest entry, within a share of the dialog.
void fitSideBar(QFileDialog* dialog) {
  auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
  auto* sideBar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
  if (!splitter || !sideBar || splitter->count() < 2) return;
  const int scrollBar = sideBar->verticalScrollBar()->sizeHint().width();
  const int wanted = static_cast<QAbstractItemView*>(sideBar)->sizeHintForColumn(0) +
                     2 * sideBar->frameWidth() + scrollBar + style::kSideBarPadding;
  const int total = std::max(splitter->width(), wanted);
  const int side = std::min(wanted, int(total * style::kMaxSideBarShare));
  splitter->setSizes({side, std::max(total - side, 0)});
}

// Dresses the dialog once its widgets are there (Qt may make them only when it shows), fits the side bar
// and the columns when it shows, and the columns again once a folder's entries are read.
class FileDialogDresser : public QObject {
 public:
  FileDialogDresser(QFileDialog* dialog, QWidget* place)
      : QObject(dialog), dialog_(dialog), theme_(theme::ThemeScope::themeOf(place)) {
    kit_ = makeKit();
    dialog->installEventFilter(this);
    dress();
    // A theme chosen while the dialog is open (the system's look followed, say) reaches it too.
    if (auto* scope = scopeOf(place)) {
      connect(scope, &theme::ThemeScope::themeChanged, this, [this, scope] {
        theme_ = scope->theme();
        applyWindowTheme(dialog_, scope);
        KitControlStyle* old = kit_;
        kit_ = makeKit();
        dress();
        fitColumns(dialog_);
        old->deleteLater();
      });
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dialog_ && event->type() == QEvent::Show) {
      dress();
      fitSideBar(dialog_);
      fitColumns(dialog_);
    }
    return false;
  }

 private:
  void dress() {
    setGlyphs(dialog_, theme_);
    dressControls(dialog_, kit_, theme_);
    if (watchedModel_) return;
    if (auto* model = dialog_->findChild<QFileSystemModel*>()) {
      watchedModel_ = model;
      dialog_->setProxyModel(new FileEntryTexts(dialog_));
      connect(model, &QFileSystemModel::directoryLoaded, this, [this] { fitColumns(dialog_); });
    }
  }

  KitControlStyle* makeKit() {
    auto* kit = new KitControlStyle(theme_);
    // Gone after the dialog's widgets: the dialog deletes them before it tells it is destroyed.
    connect(dialog_, &QObject::destroyed, kit, &QObject::deleteLater);
    return kit;
  }
  static theme::ThemeScope* scopeOf(QWidget* place) {
    for (QWidget* w = place; w; w = w->parentWidget()) {
      if (auto* scope = qobject_cast<theme::ThemeScope*>(w)) return scope;
    }
    return nullptr;
  }

  QFileDialog* dialog_;
  theme::AppTheme theme_;
  KitControlStyle* kit_ = nullptr;
  QPointer<QFileSystemModel> watchedModel_;
};

void sizeForWindow(QFileDialog* dialog, const QWidget* window) {
  if (!window) return;
  const QSize room = window->size() - QSize(2 * style::kWindowMargin, 2 * style::kWindowMargin);
  const QSize wanted(std::min(style::kMaxWidth, room.width()), std::min(style::kMaxHeight, room.height()));
  dialog->resize(wanted.expandedTo(dialog->minimumSizeHint()));
}

// Waits for the dialog to finish, also when it is deleted first (then as cancelled). The choice is read
// while the dialog is whole; the waiting code resumes from the event loop, never inside the dialog's own
// signals or teardown.
struct FileDialogEnded {
  QPointer<QFileDialog> dialog;
  std::shared_ptr<QStringList> chosen = std::make_shared<QStringList>();

  bool await_ready() const { return !dialog; }
  void await_suspend(std::coroutine_handle<> waiting) {
    auto resumed = std::make_shared<bool>(false);
    auto resume = [waiting, resumed] {
      if (*resumed) return;
      *resumed = true;
      QMetaObject::invokeMethod(
          qApp, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    };
    QFileDialog* source = dialog.data();
    auto slot = chosen;
    QObject::connect(source, &QDialog::finished, qApp, [source, slot, resume](int code) {
      if (code == QDialog::Accepted) *slot = source->selectedFiles();
      resume();
    });
    QObject::connect(source, &QObject::destroyed, qApp, resume);
  }
  QStringList await_resume() const { return *chosen; }
};

}  // namespace

QFileDialog* makeFileDialog(QWidget* context, const FileDialogRequest& request) {
  QWidget* window = context ? context->window() : nullptr;
  auto* dialog = new QFileDialog(request.withWindow ? window : context);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setObjectName(request.objectName);
  dialog->setWindowTitle(request.title);
  dialog->setAcceptMode(request.acceptMode);
  dialog->setFileMode(request.fileMode);
  if (!request.nameFilters.isEmpty()) dialog->setNameFilters(request.nameFilters);
  if (request.startIn) {
    const SaveFolder kind = *request.startIn;
    dialog->setDirectory(saveDialogStartFolder(kind));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [kind](const QString& file) { rememberSaveFolder(kind, file); });
  }
  if (!request.defaultSuffix.isEmpty()) dialog->setDefaultSuffix(request.defaultSuffix);
  if (!request.selectedFile.isEmpty()) dialog->selectFile(request.selectedFile);
  // Size, kind and date beside every name.
  dialog->setViewMode(QFileDialog::Detail);
  QWidget* source = context ? context : dialog;
  applyWindowTheme(dialog, source);
  new FileDialogDresser(dialog, source);
  sizeForWindow(dialog, window);
  return dialog;
}

QCoro::Task<QStringList> runFileDialog(QFileDialog* dialog) {
  QPointer<QFileDialog> guard(dialog);
  if (!guard) co_return QStringList();
  guard->open();
  // Named: GCC 12 destroys a braced awaiter inside the co_await twice (docs/architecture.md).
  FileDialogEnded ended{guard};
  const QStringList chosen = co_await ended;
  if (guard) guard->deleteLater();
  co_return chosen;
}

QCoro::Task<std::optional<QString>> chooseFile(QWidget* context, FileDialogRequest request) {
  auto running = runFileDialog(makeFileDialog(context, request));
  const QStringList chosen = co_await std::move(running);
  if (chosen.isEmpty()) co_return std::nullopt;
  co_return chosen.constFirst();
}

}  // namespace vorlen::views
