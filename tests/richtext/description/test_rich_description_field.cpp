// The spectrum description form as an author meets it: its rows in order with and without a notice, the
// two label sets and the errata keys, the toolbar with its font and size menus and check list, the
// formula and symbol buttons on the description, the editor's height and builders (a formula opens its
// dialog, an image has no builder and shows through the fallback), the title bound both ways, both forms
// light and dark.
#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtTest>

#include "await_task.h"
#include "dialogs.h"
#include "embed_forms.h"
#include "frame/state/state.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "math_embed.h"
#include "richtext/description/rich_description_field.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/editors/formula/formula_inputs_installation.h"
#include "richtext/editors/formula/math_input_dialog.h"
#include "richtext/editors/toolbar/formatting_toolbar.h"
#include "view_checks.h"

using namespace vorlen;
using richtext::PlainTextController;
using richtext::RichDescriptionField;
using richtext::RichDescriptionFieldInputs;
using richtext::editor::RichTextController;

namespace {

// Members go in reverse order of declaration: both controllers first, then the window with the
// scope inside it, then the container that scope points to. The field sits in the window yet uses
// the controllers, so the destructor has to remove it earlier, by hand.
struct FormHost {
  state::StateContainer container;
  QWidget window;
  PlainTextController title{QStringLiteral("力学综合")};
  RichTextController controller;
  RichDescriptionField* field = nullptr;
  // Stays null when the host is built without a notice.
  QLabel* notice = nullptr;
  QLabel* leading = nullptr;

  FormHost(bool errata, bool withNotice, bool dark = false,
           richtext::Delta document = richtext::emptyDocument())
      : controller(document) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scope = new state::StateScope(&container);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    const auto mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light;
    // The brightness argument is light in both cases; the dark form comes from the mode alone.
    auto* themed = new theme::ThemeScope(theme::themeFor({.mode = mode}, theme::Brightness::light));
    // A plain child widget does not fill its background unless told to, and the window's own would
    // then show around the form, which matters to the tests that grab pixels.
    themed->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(themed);
    column->setContentsMargins(16, 16, 16, 16);
    // This choice decides the labels, hints, object names and scroll area that bothLabelSets
    // checks.
    RichDescriptionFieldInputs inputs = errata ? RichDescriptionFieldInputs::metadataErrata()
                                               : RichDescriptionFieldInputs::basicInformation();
    if (withNotice) {
      notice = new QLabel("将对已发布题谱发起一次元信息勘误发布，标题、描述和封面会经过内容审核。");
      inputs.notice = notice;
    }
    leading = new QLabel("封面");
    inputs.leading = leading;
    // The field gets the addresses of the host's own members, so they must outlive it.
    inputs.titleController = &title;
    inputs.descriptionController = &controller;
    field = new RichDescriptionField(std::move(inputs));
    column->addWidget(field);
    // Adding a widget to a layout also gives it the layout's widget as parent, so the window ends
    // up owning scope, themed widget and field.
    scopeLayout->addWidget(themed);
    layout->addWidget(scope);
    // A fixed size keeps the geometry repeatable: with margins of 16 on both sides the column is
    // offered 720 - 32 = 688 in width.
    window.resize(720, 760);
    window.show();
    // Showing the window posts layout and paint events, and handling those can post more. Several
    // rounds let the geometry settle before a test reads positions or grabs the picture.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  ~FormHost() {
    // The controllers are still alive in the destructor's body. Deleting a child also takes it out
    // of its parent, so the window does not delete it a second time.
    delete field;
    controller.dispose();
  }
  // Searches all depths of the field for an exact match and returns null when there is none, so a
  // test can pass the result straight to QVERIFY.
  QLabel* labelWithText(const QString& text) const {
    for (auto* label : field->findChildren<QLabel*>())
      if (label->text() == text) return label;
    return nullptr;
  }
};

}  // namespace

class RichDescriptionFieldTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and again for each data row, so the installation
  // has to bear being repeated in one process.
  void init() { formula::installFormulaAndSymbolInputs(); }

  void theRowsComeInOrder_data() {
    QTest::addColumn<bool>("withNotice");
    QTest::newRow("with a notice") << true;
    QTest::newRow("without a notice") << false;
  }
  // The index moves on only past rows that are present, so one sequence serves both cases. For the
  // gaps, QRect::bottom() is y + height - 1: a row at 0 of height 20 has bottom 19, and a next row
  // at 28 gives 28 - 19 - 1 = 8.
  void theRowsComeInOrder() {
    QFETCH(bool, withNotice);
    FormHost h(false, withNotice);
    const auto& rows = h.field->rows();
    // Checked before any indexing, because a failed QCOMPARE leaves the function and so keeps the
    // lines below from reading past the end.
    QCOMPARE(rows.size(), size_t(withNotice ? 7 : 6));
    size_t at = 0;
    if (withNotice) QCOMPARE(rows[at++], h.notice);
    QCOMPARE(rows[at++], h.leading);
    QVERIFY(rows[at++]->isAncestorOf(h.field->titleField()));
    QCOMPARE(qobject_cast<QLabel*>(rows[at++])->text(), "题谱描述");
    QCOMPARE(rows[at++], h.field->toolbar());
    QVERIFY(rows[at++]->findChild<QWidget*>("description-insert-formula"));
    QVERIFY(rows[at]->isAncestorOf(h.field->descriptionEditor()));
    // 8 apart, top to bottom.
    for (size_t i = 1; i < rows.size(); ++i) QCOMPARE(rows[i]->y() - rows[i - 1]->geometry().bottom() - 1, 8);
    QVERIFY(h.field->descriptionEditor()->height() >= 180);
  }

  void bothLabelSets_data() {
    QTest::addColumn<bool>("errata");
    QTest::addColumn<QString>("titleLabel");
    QTest::addColumn<QString>("titleHint");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("titleKey");
    QTest::addColumn<QString>("editorKey");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("basic information") << false << "题谱名称"
                                       << "请输入题谱名称"
                                       << "为题谱添加介绍，介绍将展示在题谱详情界面供用户查看。"
                                       << ""
                                       << "" << false;
    QTest::newRow("errata") << true << "题谱标题"
                            << "请输入题谱标题"
                            << "修改题谱描述"
                            << "published_metadata_errata_title_field"
                            << "published_metadata_errata_description_editor" << true;
  }
  void bothLabelSets() {
    QFETCH(bool, errata);
    QFETCH(QString, titleLabel);
    QFETCH(QString, titleHint);
    QFETCH(QString, placeholder);
    QFETCH(QString, titleKey);
    QFETCH(QString, editorKey);
    QFETCH(bool, scrolls);
    FormHost h(errata, errata);
    QVERIFY(h.labelWithText(titleLabel));
    QCOMPARE(h.field->titleField()->placeholderText(), titleHint);
    QCOMPARE(h.field->descriptionEditor()->placeholderText(), placeholder);
    // The editor's key is looked up under the title key's condition, so a data row has to give
    // both keys or neither.
    if (!titleKey.isEmpty()) {
      // Comparing pointers shows that the name leads to the very widget the field hands out, not
      // just to some line edit.
      QCOMPARE(h.field->findChild<QLineEdit*>(titleKey), h.field->titleField());
      QCOMPARE(h.field->findChild<QWidget*>(editorKey), h.field->descriptionEditor());
    }
    // Turning the pointer into a bool checks both directions: a scroll area that appears in the
    // basic form fails as well as one missing from the errata form.
    QCOMPARE(bool(h.field->findChild<QScrollArea*>("rich-description-scroll")), scrolls);
  }

  void theTitleIsTheScreensController() {
    FormHost h(false, false);
    QCOMPARE(h.field->titleField()->text(), "力学综合");
    h.field->titleField()->setFocus();
    // With everything selected the typed text replaces the old title instead of being inserted
    // into it.
    h.field->titleField()->selectAll();
    QTest::keyClicks(h.field->titleField(), "Optics 2");
    QCOMPARE(h.title.text(), "Optics 2");
    // The other direction: a change made on the controller has to reach the line edit.
    h.title.setText("光学");
    QCOMPARE(h.field->titleField()->text(), "光学");
  }

  void theToolbarFormatsTheDescription() {
    FormHost h(false, false);
    auto* bar = h.field->toolbar();
    QCOMPARE(bar->objectName(), "spectrum_basic_info_description_toolbar");
    QStringList fonts;
    // Label and value are joined so that one list comparison covers the order, the names and the
    // font families.
    for (const auto& choice : richtext::descriptionFontChoices()) fonts << choice.label + "=" + choice.value;
    QCOMPARE(fonts, (QStringList{"默认=Clear", "黑体（苹方）=PingFang SC", "宋体=Songti SC", "楷体=Kaiti SC",
                                 "仿宋=STFangsong", "等宽=Menlo"}));
    QCOMPARE(toolbar::nodeEditorSizeChoices().size(), size_t(13));
    QVERIFY(bar->sizePicker() && bar->fontPicker());
    // The check list makes an unchecked list line of the description.
    QTest::mouseClick(bar->button("checklist"), Qt::LeftButton);
    const auto& ops = h.controller.document().ops();
    QVERIFY(!ops.empty());
    // Line formats sit on the op that holds the line break, which is the last one here. Attributes
    // without a list key give a null Json, and that fails the comparison.
    QCOMPARE(ops.back().attributes().value("list", Json()), Json("unchecked"));
    // The symbol button is the description's, labelled.
    auto* symbolHost = h.field->findChild<QWidget*>("description-insert-symbol");
    QVERIFY(symbolHost);
    // The named widget may be the button itself or a wrapper around it, so the cast is tried first
    // and the search inside second. The tooltip may likewise sit on either.
    auto* symbol = qobject_cast<QAbstractButton*>(symbolHost);
    if (!symbol) symbol = symbolHost->findChild<QAbstractButton*>();
    QVERIFY(symbol && symbol->isEnabled());
    QVERIFY(symbol->toolTip() == "插入符号" || symbolHost->toolTip() == "插入符号");
  }

  // Only formulas and to-dos have builders; a formula's tap opens the formula dialog on it.
  void formulasAndTodosAreTheOnlyEmbeds() {
    const Json formula = richtext::createMathEmbed("x^2", std::nullopt, std::nullopt, "7_1");
    FormHost h(false, false, false, richtext::Delta().insert("设 ").insertEmbed(formula).insert("\n"));
    QStringList keys;
    for (const auto& builder : h.field->descriptionEditor()->builders()) keys << builder->key();
    QCOMPARE(keys, (QStringList{"math", "author_todo"}));
    QWidget* view = nullptr;
    // The macro repeats the whole condition while it runs the event loop, so the assignment is
    // made anew on each try. Visibility is part of it because the click below needs a view that is
    // laid out.
    QTRY_VERIFY((view = h.field->descriptionEditor()->findChild<QWidget*>("math-embed")) &&
                view->isVisible());
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    formula::MathInputDialog* dialog = nullptr;
    // Searching from the window means the dialog has to be a descendant of it; the wait allows it
    // to open some time after the click.
    QTRY_VERIFY((dialog = h.window.findChild<formula::MathInputDialog*>()));
    QCOMPARE(dialog->title(), "编辑数学公式");
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  }

  // The outlined box draws the field's one border; the editor inside draws no frame of its own.
  void theDescriptionHasOneBorder() {
    for (const bool dark : {false, true}) {
      FormHost h(false, false, dark);
      auto* editor = h.field->findChild<richtext::editor::RichTextEditor*>();
      QVERIFY(editor);
      // The measuring starts from the editor's direct parent, so this test depends on the outlined
      // box being exactly one level above the editor.
      QWidget* box = editor->parentWidget();
      const QImage picture = h.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
      // On a high density screen the picture has more pixels than the window has units: 1440
      // pixels for 720 units give 2, and a widget x of 50 is then pixel 100.
      const qreal scale = qreal(picture.width()) / h.window.width();
      const QPoint boxAt = box->mapTo(&h.window, QPoint(0, 0));
      // Four units inside the text area at half its height, away from the first line where the
      // placeholder is drawn; the colour there serves as the fill.
      const QPoint textAt = editor->viewport()->mapTo(&h.window, QPoint(4, editor->viewport()->height() / 2));
      const int y = qRound(textAt.y() * scale);
      const QColor fill = picture.pixelColor(qRound(textAt.x() * scale), y);
      // Lines crossed from just outside the box's left edge to inside the text area.
      int lines = 0;
      // Counts only the step from fill to line, so a border several pixels thick is still one.
      // Fill, line, line, fill gives 1; fill, line, fill, line gives 2.
      bool onLine = false;
      // If the surroundings differ from the fill, they run into the border without a gap and the
      // two still count as one line.
      for (int x = qRound((boxAt.x() - 2) * scale); x <= qRound(textAt.x() * scale); ++x) {
        // The threshold lets faint differences in shade pass as fill.
        const bool line = test::contrast(picture.pixelColor(x, y), fill) > 1.15;
        if (line && !onLine) ++lines;
        onLine = line;
      }
      // Zero would mean that the box shows no border, two that the editor adds a frame of its own.
      QVERIFY2(lines == 1,
               qPrintable(QString("%1 lines before the text (%2)").arg(lines).arg(dark ? "dark" : "light")));
    }
  }

  void looks_data() {
    QTest::addColumn<bool>("errata");
    QTest::addColumn<bool>("dark");
    for (const bool errata : {false, true})
      for (const bool dark : {false, true})
        QTest::newRow(qPrintable(QString("%1-%2").arg(errata ? "errata" : "basic", dark ? "dark" : "light")))
            << errata << dark;
  }
  void looks() {
    QFETCH(bool, errata);
    QFETCH(bool, dark);
    // The errata form is shown with its notice, and the text takes the placeholder's place in the
    // picture.
    FormHost h(errata, errata, dark, richtext::Delta().insert("牛顿第二定律的综合练习\n"));
    // The name follows the data row, such as description-errata-dark, so the four views do not
    // overwrite one another.
    const test::ViewReport report = test::checkAndSaveView(
        &h.window, QString("description-%1-%2").arg(errata ? "errata" : "basic", dark ? "dark" : "light"));
    QVERIFY2(report.ok(), qPrintable(report.text()));
  }
};

// Widgets need a full QApplication, which this macro creates. The moc include below is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(RichDescriptionFieldTest)
#include "test_rich_description_field.moc"
