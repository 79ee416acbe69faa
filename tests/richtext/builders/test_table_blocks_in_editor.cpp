// Table blocks inside an editor, by geometry: a block is always as tall as its content, a table wider
// than its line shows its scroll bar below the last row, and a cell picture that arrives after the first
// layout grows the block, also when it never arrives; a table as a Word import brings it keeps every row
// whole; the marker of a list line that holds a table stands beside the table's top.
#include <QAbstractTextDocumentLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtTest>

#include "frame/theme/theme_scope.h"
#include "richtext/builders/table_embed_builder.h"
#include "richtext/editor/rich_text_editor.h"
#include "table_cell_views.h"
#include "table_embed.h"
#include "table_embed_block.h"
#include "table_run_views.h"
#include "view_checks.h"

using namespace vorlen;
using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;
using richtext::table::TableEmbedBlockView;

namespace {

// The pictures of the cells: a small placeholder until `arrive()`, then the picture's size.
class Arrivals : public QObject {
  Q_OBJECT
 signals:
  void arrive();
};
Arrivals* arrivals() {
  static Arrivals* one = new Arrivals;
  return one;
}
class LateImage : public QWidget {
 public:
  explicit LateImage(QWidget* parent) : QWidget(parent) {
    connect(arrivals(), &Arrivals::arrive, this, [this] {
      size_ = QSize(220, 160);
      updateGeometry();
      update();
    });
  }
  QSize sizeHint() const override { return size_; }
  QSize minimumSizeHint() const override { return size_; }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(60, 140, 90)); }

 private:
  QSize size_{48, 20};
};

QString tableText(int columns, bool withImage) {
  QString rows = "{'id':'t','version':1,'caption':'表 1','rows':[";
  for (int r = 0; r < 3; ++r) {
    rows += QString("%1{'cells':[").arg(r ? "," : "");
    for (int c = 0; c < columns; ++c) {
      const bool image = withImage && r == 1 && c == 1;
      rows += QString("%1{'runs':[%2]}")
                  .arg(c ? "," : "")
                  .arg(image ? QString("{'type':'image','alt':'示意图'}")
                             : QString("{'type':'text','text':'第%1行第%2列'}").arg(r).arg(c));
    }
    rows += "]}";
  }
  rows += "]}";
  return rows.replace(u'\'', u'"');
}

Json tableInsert(int columns, bool withImage) {
  return richtext::TableEmbedData::tryParse(tableText(columns, withImage))->toEmbedInsert(false);
}

// As a Word import brings them: column widths, a cell spanning two rows and one spanning two columns,
// cells of long text that wrap.
Json importedTableInsert() {
  const QString text = QStringLiteral(
      R"({"id":"w","version":1,"colWidths":[120,240,120],"rows":[)"
      R"({"cells":[{"rowspan":2,"runs":[{"type":"text","text":"合并两行的单元格，文字很长很长，需要折成好几行才能放下"}]},)"
      R"({"runs":[{"type":"text","text":"第二列"}]},{"runs":[{"type":"text","text":"第三列"}]}]},)"
      R"({"cells":[{"colspan":2,"runs":[{"type":"text","text":"跨两列的单元格里也有一段需要折行的长长的说明文字，)"
      R"(读到最后一个字也不能被下一行盖住"}]}]},)"
      R"({"cells":[{"runs":[{"type":"text","text":"末行"}]},{"runs":[{"type":"text","text":"末行"}]},)"
      R"({"runs":[{"type":"text","text":"末行"}]}]}]})");
  return richtext::TableEmbedData::tryParse(text)->toEmbedInsert(false);
}

struct EditorWindow {
  QWidget window;
  RichTextController controller;
  RichTextEditor* editor = nullptr;
  EditorWindow(int width, bool dark) : EditorWindow(width, dark, threeTables()) {}
  static richtext::Delta threeTables() {
    return richtext::Delta()
        .insert(QStringLiteral("宽表：\n"))
        .insertEmbed(tableInsert(30, false))
        .insert(QStringLiteral("\n带图的表：\n"))
        .insertEmbed(tableInsert(3, true))
        .insert(QStringLiteral("\n导入的表：\n"))
        .insertEmbed(importedTableInsert())
        .insert(QStringLiteral("\n表后的文字\n"));
  }
  EditorWindow(int width, bool dark, const richtext::Delta& document) : controller(document) {
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scope = new theme::ThemeScope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light));
    scope->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(scope);
    richtext::editor::EmbedBuilders builders{
        std::make_shared<richtext::builders::TableEmbedBuilder>(richtext::MediaSourceMap{}, nullptr)};
    editor = new RichTextEditor(&controller, {builders, std::nullopt, QString()});
    column->addWidget(editor);
    outer->addWidget(scope);
    window.resize(width, 900);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
  }
  ~EditorWindow() {
    delete editor;
    controller.dispose();
  }
  std::vector<TableEmbedBlockView*> blocks() const {
    std::vector<TableEmbedBlockView*> out;
    for (auto* b : editor->viewport()->findChildren<TableEmbedBlockView*>())
      if (b->isVisible()) out.push_back(b);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    return out;
  }
};

// Why the block is not whole, or empty when it is: as tall as its content, the table not cut, the scroll
// bar (when shown) below the last row, and the text after it below the block.
QString faultOf(TableEmbedBlockView* block) {
  if (block->height() < block->heightForWidth(block->width()))
    return QString("block %1 high, needs %2").arg(block->height()).arg(block->heightForWidth(block->width()));
  QWidget* table = block->tableView();
  if (table->height() < table->sizeHint().height())
    return QString("table %1 high, needs %2").arg(table->height()).arg(table->sizeHint().height());
  // Every row whole: no cell lower than its content at its width.
  for (auto* cell : table->findChildren<richtext::table::TableCellFrame*>()) {
    if (cell->height() < cell->heightForWidth(cell->width()))
      return QString("a cell %1 high, needs %2").arg(cell->height()).arg(cell->heightForWidth(cell->width()));
  }
  QScrollArea* scroll = block->scrollArea();
  const int tableBottom = scroll->viewport()->mapTo(block, QPoint(0, table->height())).y();
  if (QScrollBar* bar = scroll->horizontalScrollBar(); bar->isVisible()) {
    const int barTop = bar->mapTo(block, QPoint(0, 0)).y();
    if (barTop < tableBottom)
      return QString("scroll bar at %1 over the rows ending at %2").arg(barTop).arg(tableBottom);
  }
  if (scroll->mapTo(block, QPoint(0, scroll->height())).y() > block->height())
    return QString("scroll area reaches below the block");
  return {};
}

bool allWhole(const EditorWindow& w, QString* why) {
  for (auto* b : w.blocks()) {
    if (const QString fault = faultOf(b); !fault.isEmpty()) {
      *why = fault;
      return false;
    }
  }
  return w.blocks().size() == 3;
}

// The rows of the editor's picture that hold ink left of `left` between `top` and `bottom`: where the
// list marker was drawn.
std::pair<int, int> inkRowsLeftOf(RichTextEditor* editor, int left, int top, int bottom) {
  const QImage picture = editor->viewport()->grab().toImage();
  const QColor paper = picture.pixelColor(1, 1);
  int first = -1, last = -1;
  for (int y = std::max(0, top); y < std::min(picture.height(), bottom); ++y) {
    for (int x = 0; x < std::min(left, picture.width()); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green()) +
              std::abs(c.blue() - paper.blue()) >
          60) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

}  // namespace

class TableBlocksInEditorTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    richtext::table::setTableImageRunViewFactory(
        [](const richtext::table::TableImageRunRequest&, QWidget* parent) -> QWidget* {
          return new LateImage(parent);
        });
  }

  void blocksAreWholeAtEveryWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("dark");
    for (const int width : {420, 1280})
      for (const bool dark : {false, true})
        QTest::newRow(qPrintable(QString("%1-%2").arg(width).arg(dark ? "dark" : "light"))) << width << dark;
  }
  void blocksAreWholeAtEveryWidth() {
    QFETCH(int, width);
    QFETCH(bool, dark);
    EditorWindow w(width, dark);
    QString why;
    QTRY_VERIFY2_WITH_TIMEOUT(allWhole(w, &why), qPrintable(why), 5000);
    // The 30 columns never fit: the wide table scrolls.
    QVERIFY(w.blocks()[0]->scrollArea()->horizontalScrollBar()->maximum() > 0);
    // A picture that never arrives keeps the cell's placeholder and the block its height.
    const int before = w.blocks()[1]->height();
    VORLEN_CHECK_VIEW(&w.window, QString("table-blocks-%1-%2").arg(width).arg(dark ? "dark" : "light"));
    // The picture arrives after the first layout: the block grows to hold it.
    emit arrivals()->arrive();
    QTRY_VERIFY2_WITH_TIMEOUT(allWhole(w, &why) && w.blocks()[1]->height() > before, qPrintable(why), 5000);
    // The text after the blocks comes below them.
    const QRect last = w.editor->cursorRect(QTextCursor(w.editor->document()->lastBlock()));
    QVERIFY(last.top() >= w.blocks()[2]->geometry().bottom());
  }

  // A bulleted or numbered line whose content is a table: the marker beside the block's top, not on a
  // tall empty first line above it or at its bottom.
  void theListMarkerStandsBesideTheTablesTop_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("caption");
    QTest::addColumn<int>("width");
    for (const char* list : {"bullet", "ordered"})
      for (const bool dark : {false, true})
        QTest::newRow(qPrintable(QString("%1-%2").arg(list, dark ? "dark" : "light")))
            << QString(list) << dark << 3 << true << 520;
    // No caption: the first row is the block's top; a table wider than its line scrolls.
    QTest::newRow("bullet-no-caption") << QString("bullet") << false << 3 << false << 520;
    QTest::newRow("ordered-wide") << QString("ordered") << false << 30 << false << 420;
  }
  void theListMarkerStandsBesideTheTablesTop() {
    QFETCH(QString, list);
    QFETCH(bool, dark);
    QFETCH(int, columns);
    QFETCH(bool, caption);
    QFETCH(int, width);
    const Json listLine = Json::object({{"list", list.toStdString()}});
    QString table = tableText(columns, false);
    if (!caption) table.replace(QStringLiteral("\"caption\":\"表 1\","), QString());
    EditorWindow w(width, dark,
                   richtext::Delta()
                       .insert(QStringLiteral("表前\n"))
                       .insertEmbed(richtext::TableEmbedData::tryParse(table)->toEmbedInsert(false))
                       .insert(QStringLiteral("\n"), listLine)
                       .insert(QStringLiteral("表后\n")));
    QTRY_VERIFY_WITH_TIMEOUT(w.blocks().size() == 1 && w.blocks()[0]->height() > 60, 5000);
    TableEmbedBlockView* block = w.blocks()[0];
    QTRY_VERIFY(w.editor->embedBoxOf(w.controller.leafAt(3).leaf).has_value());
    QCOMPARE(block->geometry(), w.editor->embedBoxOf(w.controller.leafAt(3).leaf)->toAlignedRect());
    VORLEN_CHECK_VIEW(&w.window, QString("table-in-list-%1").arg(QTest::currentDataTag()));
    const int lineHeight = QFontMetrics(w.editor->document()->defaultFont()).height();
    const QRect box = block->geometry();
    // The list line alone: the marker is its only ink left of the block.
    const QRect line = w.editor->document()
                           ->documentLayout()
                           ->blockBoundingRect(w.editor->document()->findBlockByNumber(1))
                           .toAlignedRect();
    const auto [first, last] = inkRowsLeftOf(w.editor, box.left(), line.top(), line.bottom());
    QVERIFY2(first >= 0, "no marker drawn");
    QVERIFY2(first >= box.top() - 1 && last <= box.top() + lineHeight + 1,
             qPrintable(QString("marker at rows %1..%2, block at %3..%4")
                            .arg(first)
                            .arg(last)
                            .arg(box.top())
                            .arg(box.bottom())));
  }
};

QTEST_MAIN(TableBlocksInEditorTest)
#include "test_table_blocks_in_editor.moc"
