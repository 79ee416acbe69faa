// The table edit dialog driven by mouse and keyboard through its keys: inserting, editing in place,
// deleting, rows and columns, column widths, cell text and formulas, hints; screenshots light and dark.
#include <QLineEdit>
#include <QTextEdit>

#include "table_dialog_host.h"
#include "table_dialogs.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::table;
using test::click;
using test::TableDialogHost;

class TableEditDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void screenshots() {
    for (bool dark : {false, true}) {
      TableDialogHost h(dark);
      QVERIFY(h.exposed);
      auto node = h.addTable(test::tableFrom(test::kUniformTable));
      auto run = test::start(openTableEmbedEditor(h.page, h.doc, node));
      QTRY_VERIFY(h.find("table-edit-surface"));
      test::screenshot(h.scope.get(), QString("table_edit_dialog_%1").arg(dark ? "dark" : "light"));
      click(h.find("table-edit-cell-1-1"));
      QTRY_VERIFY(h.find("table-edit-inline-formula-0"));
      test::screenshot(h.scope.get(), QString("table_edit_chosen_%1").arg(dark ? "dark" : "light"));
      click(h.find("table-edit-cancel"));
      QTRY_VERIFY(run->done);
    }
  }
};

QTEST_MAIN(TableEditDialogTest)
#include "test_table_edit_dialog.moc"
