// The app's file dialogs: waiting for one ends however it ends (a typed name and Return, "取消", Escape,
// the window manager's close, its window gone), and it takes the look of the place it opens from: the
// theme's colours, the icon fonts' glyphs on its tool buttons, buttons and files, the kit's buttons and
// selects, kinds and dates in the app's words, columns as wide as their texts and a side bar as wide as its
// entries, in both looks, in a large and a small window.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include "await_task.h"
#include "file_dialogs.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/file_dialogs.h"
#include "screenshots.h"
#include "themed_column.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

constexpr int kBound = 10000;

// Whether every drawn pixel of the icon is in one of the colours (a glyph filled in the theme's colour,
// its edges only fainter): Qt's stock pictures hold colours of their own.
bool drawnIn(const QIcon& icon, const QList<QColor>& colors) {
  const QImage image = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = QColor::fromRgba(image.pixel(x, y));
      if (pixel.alpha() < 160) continue;
      ++drawn;
      const bool matches = std::any_of(colors.begin(), colors.end(), [&](const QColor& color) {
        return std::abs(pixel.red() - color.red()) <= 12 && std::abs(pixel.green() - color.green()) <= 12 &&
               std::abs(pixel.blue() - color.blue()) <= 12;
      });
      if (!matches) return false;
    }
  }
  return drawn > 0;
}

// A folder with the kinds of entries whose columns got cut: a picture, a table, a large video, a folder.
void fillFolder(const QString& path) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  picture.save(path + QStringLiteral("/函数图像.png"));
  QFile table(path + QStringLiteral("/交易记录_全量_20250307_090512.csv"));
  if (table.open(QIODevice::WriteOnly)) table.write("a,b\n");
  QFile video(path + QStringLiteral("/讲义视频.mp4"));
  if (video.open(QIODevice::WriteOnly)) video.resize(29'884'416);
  QDir(path).mkdir(QStringLiteral("资料"));
}

}  // namespace

class TestFileDialogs : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    fillFolder(folder_.path());
  }

  void waitingEndsHoweverTheDialogEnds_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("a typed name and Return") << "return" << true;
    QTest::newRow("取消") << "cancel" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("closed by the window manager") << "close" << false;
    QTest::newRow("its window goes") << "window" << false;
  }
  void waitingEndsHoweverTheDialogEnds() {
    QFETCH(QString, how);
    QFETCH(bool, chosen);
    auto place = std::make_unique<ThemedColumn>();
    auto* anchor = new QWidget;
    place->column->addWidget(anchor);
    place->show({800, 600});
    const QString target = folder_.filePath(QStringLiteral("新建.txt"));
    auto choosing = start(views::chooseFile(anchor, {.objectName = QStringLiteral("probe-dialog"),
                                                     .title = QStringLiteral("保存"),
                                                     .acceptMode = QFileDialog::AcceptSave,
                                                     .fileMode = QFileDialog::AnyFile,
                                                     .selectedFile = folder_.filePath(QStringLiteral("x"))}));
    QFileDialog* dialog = waitForFileDialog(QStringLiteral("probe-dialog"));
    QVERIFY(dialog);
    QPointer<QFileDialog> held(dialog);
    if (how == u"return") {
      QVERIFY(typeFileNameAndReturn(dialog, target));
    } else if (how == u"cancel") {
      QVERIFY(clickFileDialogCancel(dialog));
    } else if (how == u"escape") {
      QTest::keyClick(fileNameField(dialog), Qt::Key_Escape);
    } else if (how == u"close") {
      closeByWindowManager(dialog);
    } else {
      place.reset();
    }
    QVERIFY(waitDone(*choosing, kBound));
    QCOMPARE(choosing->get(), chosen ? std::optional<QString>(target) : std::nullopt);
    // Nothing is left behind.
    QTRY_VERIFY_WITH_TIMEOUT(!held, kBound);
    QVERIFY(!QFile::exists(target));
  }

  void takesTheLookOfThePlace_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QSize>("window");
    QTest::newRow("light, 1440x900") << false << QSize(1440, 900);
    QTest::newRow("dark, 1440x900") << true << QSize(1440, 900);
    QTest::newRow("light, 800x600") << false << QSize(800, 600);
    QTest::newRow("dark, 800x600") << true << QSize(800, 600);
  }
  void takesTheLookOfThePlace() {
    QFETCH(bool, dark);
    QFETCH(QSize, window);
    ThemedColumn place(dark);
    auto* anchor = new QWidget;
    place.column->addWidget(anchor);
    place.show(window);
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(anchor);
    auto choosing = start(views::chooseFile(anchor, {.objectName = QStringLiteral("probe-dialog"),
                                                     .title = QStringLiteral("选择图片"),
                                                     .nameFilters = {QStringLiteral("所有文件 (*)")},
                                                     .selectedFile = folder_.filePath(QStringLiteral("x"))}));
    QFileDialog* dialog = waitForFileDialog(QStringLiteral("probe-dialog"));
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(dialog->width() <= window.width() && dialog->height() <= window.height());
    QCOMPARE(dialog->palette().color(QPalette::Window), theme.colors.background);
    QCOMPARE(dialog->palette().color(QPalette::WindowText), theme.colors.foreground);

    // Every tool button and button draws a glyph in the theme's colours.
    const QList<QColor> colors{theme.colors.foreground, theme.colors.mutedForeground};
    const QStringList tools{"backButton",      "forwardButton",  "toParentButton",
                            "newFolderButton", "listModeButton", "detailModeButton"};
    for (const QString& name : tools) {
      auto* tool = dialog->findChild<QToolButton*>(name);
      QVERIFY2(tool, qPrintable(name));
      QVERIFY2(drawnIn(tool->icon(), colors), qPrintable(name));
    }
    for (auto role : {QDialogButtonBox::AcceptRole, QDialogButtonBox::RejectRole}) {
      QPushButton* button = fileDialogButton(dialog, role);
      QVERIFY(button);
      QVERIFY2(drawnIn(button->icon(), colors), qPrintable(button->text()));
    }

    // Once the folder is read, every size, kind and date fits its column, and the files draw glyphs.
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(tree && tree->isVisible());
    QAbstractItemModel* files = tree->model();
    QTRY_COMPARE_WITH_TIMEOUT(files->rowCount(tree->rootIndex()), 4, kBound);
    const QModelIndex video = [&] {
      for (int row = 0; row < 4; ++row) {
        const QModelIndex name = files->index(row, 0, tree->rootIndex());
        if (name.data().toString() == u"讲义视频.mp4") return name;
      }
      return QModelIndex();
    }();
    QVERIFY(video.isValid());
    QTRY_VERIFY_WITH_TIMEOUT(video.siblingAtColumn(1).data().toString().contains(u"MiB"), kBound);
    QCoreApplication::processEvents();
    const QHeaderView* header = tree->header();
    for (int row = 0; row < 4; ++row) {
      const QModelIndex name = files->index(row, 0, tree->rootIndex());
      QVERIFY(drawnIn(name.data(Qt::DecorationRole).value<QIcon>(), colors));
      for (int column = 1; column < 4; ++column) {
        const QModelIndex cell = name.siblingAtColumn(column);
        QVERIFY2(tree->sizeHintForIndex(cell).width() <= header->sectionSize(column),
                 qPrintable(cell.data().toString()));
      }
    }
    // The side bar's entries are not cut at the splitter.
    auto* sideBar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    QVERIFY(sideBar && sideBar->model()->rowCount() > 0);
    for (int row = 0; row < sideBar->model()->rowCount(); ++row) {
      const QModelIndex entry = sideBar->model()->index(row, 0);
      QVERIFY2(sideBar->sizeHintForIndex(entry).width() <= sideBar->viewport()->width(),
               qPrintable(entry.data().toString()));
    }
    // The kinds and dates speak as the rest of the app.
    const auto entry = [&](const QString& shown) {
      for (int row = 0; row < 4; ++row) {
        const QModelIndex name = files->index(row, 0, tree->rootIndex());
        if (name.data().toString() == shown) return name;
      }
      return QModelIndex();
    };
    QCOMPARE(entry(QStringLiteral("资料")).siblingAtColumn(2).data().toString(), QStringLiteral("文件夹"));
    QCOMPARE(entry(QStringLiteral("函数图像.png")).siblingAtColumn(2).data().toString(),
             QStringLiteral("PNG 文件"));
    static const QRegularExpression kAppDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"));
    QVERIFY2(kAppDate.match(video.siblingAtColumn(3).data().toString()).hasMatch(),
             qPrintable(video.siblingAtColumn(3).data().toString()));
    QCOMPARE(files->headerData(3, Qt::Horizontal).toString(), QStringLiteral("修改日期"));
    // The name's completions open in the theme, not in the application's white.
    QLineEdit* name = fileNameField(dialog);
    QVERIFY(name && name->completer());
    QCOMPARE(name->completer()->popup()->palette().color(QPalette::Base), theme.colors.card);
    // As a person sees it: the kit's buttons and selects, fields with a visible outline, readable texts.
    VORLEN_CHECK_VIEW(dialog, QStringLiteral("file-dialog-%1-%2x%3")
                                  .arg(dark ? "dark" : "light")
                                  .arg(window.width())
                                  .arg(window.height()));
    QVERIFY(clickFileDialogCancel(dialog));
    QVERIFY(waitDone(*choosing, kBound));
  }

  // The light look chosen over a dark place, before the dialog opens or while it is open: the dialog, its
  // buttons' glyphs and the name's completions take the light look, and it reads.
  void followsTheLookChosenForItsPlace_data() {
    QTest::addColumn<bool>("whileOpen");
    QTest::newRow("chosen before it opens") << false;
    QTest::newRow("chosen while it is open") << true;
  }
  void followsTheLookChosenForItsPlace() {
    QFETCH(bool, whileOpen);
    ThemedColumn place(true);
    auto* anchor = new QWidget;
    place.column->addWidget(anchor);
    place.show(QSize(1280, 800));
    auto* scope = place.window.findChild<theme::ThemeScope*>();
    QVERIFY(scope);
    const theme::AppTheme light =
        theme::themeFor({.mode = theme::AppThemeModeOption::light}, theme::Brightness::light);
    if (!whileOpen) scope->setTheme(light);
    auto choosing = start(views::chooseFile(anchor, {.objectName = QStringLiteral("probe-dialog"),
                                                     .title = QStringLiteral("选择图片"),
                                                     .nameFilters = {QStringLiteral("所有文件 (*)")},
                                                     .selectedFile = folder_.filePath(QStringLiteral("x"))}));
    QFileDialog* dialog = waitForFileDialog(QStringLiteral("probe-dialog"));
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    if (whileOpen) scope->setTheme(light);
    QCOMPARE(dialog->palette().color(QPalette::Window), light.colors.background);
    QVERIFY(drawnIn(dialog->findChild<QToolButton*>(QStringLiteral("backButton"))->icon(),
                    {light.colors.foreground, light.colors.mutedForeground}));
    QLineEdit* name = fileNameField(dialog);
    QVERIFY(name && name->completer());
    QCOMPARE(name->completer()->popup()->palette().color(QPalette::Base), light.colors.card);
    VORLEN_CHECK_VIEW(dialog,
                      QStringLiteral("file-dialog-light-over-dark-%1").arg(whileOpen ? "open" : "before"));
    QVERIFY(clickFileDialogCancel(dialog));
    QVERIFY(waitDone(*choosing, kBound));
  }

  // A save dialog that suggests a bare name opens in the folder it last showed: "look in" names that folder
  // with the glyph too.
  void theFolderItLooksInDrawsAGlyph() {
    ThemedColumn place(true);
    auto* anchor = new QWidget;
    place.column->addWidget(anchor);
    place.show({800, 600});
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(anchor);
    auto choosing = start(views::chooseFile(anchor, {.objectName = QStringLiteral("probe-dialog"),
                                                     .acceptMode = QFileDialog::AcceptSave,
                                                     .fileMode = QFileDialog::AnyFile,
                                                     .selectedFile = QStringLiteral("账单.csv")}));
    QFileDialog* dialog = waitForFileDialog(QStringLiteral("probe-dialog"));
    QVERIFY(dialog);
    auto* lookIn = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    QVERIFY(lookIn && lookIn->count() > 0);
    QVERIFY(drawnIn(lookIn->itemIcon(lookIn->currentIndex()),
                    {theme.colors.foreground, theme.colors.mutedForeground}));
    QVERIFY(clickFileDialogCancel(dialog));
    QVERIFY(waitDone(*choosing, kBound));
  }
};

QTEST_MAIN(TestFileDialogs)
#include "test_file_dialogs.moc"
