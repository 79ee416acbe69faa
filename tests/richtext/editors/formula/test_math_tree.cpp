/*
 * Checks the tree behind formula editing: sequences of text, template and grid nodes, the LaTeX
 * they write, their JSON form and their exchange with a layer document. Trees come from
 * createMathNode() through filled() or from JSON through read(), and are judged by toLatex() or by
 * the JSON that text() gives. The LaTeX covers what is displayed, while the JSON also covers ids
 * and cells the LaTeX leaves out. The later tests resize grids and carry a sequence into a Delta
 * and back. The test class has no fields, so no test relies on another having run.
 */
#include <QtTest>
#include <cmath>
#include <limits>

#include "richtext/editors/formula/math_layer_document.h"
#include "richtext/editors/formula/math_tree.h"
#include "test_helpers.h"

using namespace vorlen;
using namespace vorlen::formula;

namespace {

// A template of the kind whose slot i holds the one text fragment texts[i].
std::unique_ptr<MathCompositeNode> filled(MathTemplateKind kind, const QStringList& texts) {
  auto node = createMathNode(kind);
  // Both bounds matter: {"A", "B", "C"} gives sqrt only its A, and leaves the fourth cell of a 2
  // by 2 matrix empty.
  for (int i = 0; i < texts.size() && i < node->partCount(); ++i) {
    // An empty string adds no node at all, so the part stays truly empty and is written as a thin
    // space.
    if (!texts[i].isEmpty()) node->part(i)->elements.push_back(std::make_unique<MathTextNode>(texts[i]));
  }
  return node;
}

// A fixture that does not read ends the whole run through qFatal, so the dereference below it has
// a value.
MathSequence read(const char* json) {
  auto sequence = MathSequence::fromJson(jq(json));
  if (!sequence) qFatal("fixture does not read");
  return std::move(*sequence);
}

// One exact string covers ids, kinds, key order and nesting in a single comparison.
QString text(const MathSequence& sequence) {
  return compact(sequence.toJson());
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table whose rows
// the slot of the same name is run with.
class MathTreeTest : public QObject {
  Q_OBJECT
 private slots:
  void templatesGiveTheirLatex_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("latex");
    // The kind doubles as the row's name, so a failure names the template. Labels go through
    // fromUtf8 because they hold Chinese.
    const auto row = [](const char* kind, const char* label, QStringList labels, const char* latex) {
      QTest::newRow(kind) << QString::fromLatin1(kind) << QString::fromUtf8(label) << labels
                          << QString::fromUtf8(latex);
    };
    // Slots hold A, B and C in order.
    row("fraction", "分式", {"分子", "分母"}, R"(\frac{A}{B})");
    row("superscript", "上标", {"底数", "指数"}, R"(A^{B})");
    row("subscript", "下标", {"主体", "下标"}, R"(A_{B})");
    // The lower slot comes before the upper one, so B lands in the subscript and C in the
    // superscript.
    row("superAndSub", "上下标", {"主体", "下标", "上标"}, R"(A_{B}^{C})");
    row("sqrt", "根号", {"根号内"}, R"(\sqrt{A})");
    // The degree is slot 0 and the radicand slot 1, the order in which LaTeX writes them.
    row("nthRoot", "n次根", {"根次", "根号内"}, R"(\sqrt[A]{B})");
    row("sum", "求和", {"下界", "上界", "表达式"}, R"(\sum_{A}^{B} C)");
    row("product", "连乘", {"下界", "上界", "表达式"}, R"(\prod_{A}^{B} C)");
    row("integral", "积分", {"下界", "上界", "表达式"}, R"(\int_{A}^{B} C)");
    row("limit", "极限", {"变量", "趋向", "表达式"}, R"(\lim_{A \to B} C)");
    row("vector", "向量", {"内容"}, R"(\vec{A})");
    row("absolute", "绝对值", {"内容"}, R"(\left|A\right|)");
    row("parentheses", "括号", {"内容"}, R"(\left(A\right))");
    row("logarithm", "对数", {"底数", "真数"}, R"(\log_{A}\left(B\right))");
    row("naturalLog", "自然对数", {"真数"}, R"(\ln\left(A\right))");
    row("trigonometry", "三角函数", {"函数名", "自变量"}, R"(\operatorname{A}\left(B\right))");
    // The variable is slot 0 although it is written in the denominator; swapping the slots would
    // differentiate A by B.
    row("derivative", "导数", {"变量", "函数"}, R"(\frac{d}{dA} B)");
    row("partialDerivative", "偏导数", {"变量", "函数"}, R"(\frac{\partial}{\partial A} B)");
    row("binomial", "二项式", {"n", "k"}, R"(\binom{A}{B})");
    row("norm", "范数", {"内容"}, R"(\left\|A\right\|)");
    // The blank after \lfloor ends the command name. Without it, \lfloorA would be read as one
    // unknown command.
    row("floor", "下取整", {"内容"}, R"(\left\lfloor A \right\rfloor)");
    row("ceil", "上取整", {"内容"}, R"(\left\lceil A \right\rceil)");
    // Grid kinds have no slot labels. A, B and C fill the cells row by row, and the untouched
    // fourth cell shows as a thin space.
    row("matrix", "矩阵", {}, R"(\begin{matrix} A & B \\ C & \; \end{matrix})");
    row("cases", "分段函数", {}, R"(\begin{cases} A, & B \\ C, & \; \end{cases})");
    row("align", "多行对齐", {}, R"(\begin{aligned} A &= B \\ C &= \; \end{aligned})");
  }
  void templatesGiveTheirLatex() {
    QFETCH(QString, kind);
    QFETCH(QString, label);
    QFETCH(QStringList, labels);
    QFETCH(QString, latex);
    const auto parsed = parseMathTemplateKind(kind);
    QVERIFY(parsed);
    // The name must survive parsing and writing unchanged, since stored trees carry the kind as
    // this string.
    QCOMPARE(memberName(*parsed), kind);
    // The qualifier is needed: QFETCH declared a local variable called label, which hides the
    // function.
    QCOMPARE(formula::label(*parsed), label);
    QCOMPARE(slotLabels(*parsed), labels);
    QCOMPARE(filled(*parsed, {"A", "B", "C"})->toLatex(), latex);
  }

  void everyKindIsInOneGroupInDeclarationOrderOfTheTable() {
    QCOMPARE(int(allMathTemplateKinds().size()), 25);
    QCOMPARE(textForm(MathTemplateKind::superAndSub), u"MathTemplateKind.superAndSub"_qs);
    QStringList titles;
    QList<MathTemplateKind> seen;
    for (const auto& group : mathTemplateGroups()) {
      titles << group.title;
      for (auto kind : group.kinds) {
        // No kind may repeat; together with the count of 25 below, this means no kind is left out
        // of the groups either.
        QVERIFY(!seen.contains(kind));
        seen << kind;
      }
    }
    QCOMPARE(titles,
             (QStringList{"基础结构", "高阶运算", "函数与对数", "导数与组合", "矩阵与分段", "括号与符号"}));
    QCOMPARE(seen.size(), 25);
    // The order inside the groups is pinned here only at its very end.
    QCOMPARE(mathTemplateGroups().back().kinds.back(), MathTemplateKind::parentheses);
  }

  void emptyPartsAreThinSpaces() {
    QCOMPARE(MathSequence().toLatex(), uR"(\;)"_qs);
    QCOMPARE(createMathNode(MathTemplateKind::fraction)->toLatex(), uR"(\frac{\;}{\;})"_qs);
    QCOMPARE(createMathNode(MathTemplateKind::sum)->toLatex(), uR"(\sum_{\;}^{\;} \;)"_qs);
    QCOMPARE(createMathNode(MathTemplateKind::matrix)->toLatex(),
             uR"(\begin{matrix} \; & \; \\ \; & \; \end{matrix})"_qs);
  }

  // Slot 0 of the trigonometry template is the function name, which is tidied before it is
  // written.
  void functionNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("latex");
    QTest::newRow("empty is the sine") << ""
                                       << R"(\sin\left(x\right))";
    QTest::newRow("thin spaces and blanks go") << R"(\;cos )"
                                               << R"(\operatorname{cos}\left(x\right))";
    // A name that brings its own colour command is written as it stands, without the \operatorname
    // wrapper.
    QTest::newRow("own colour is kept") << R"(\color{red}f)"
                                        << R"(\color{red}f\left(x\right))";
    // Thin spaces are removed before the test for emptiness, so a name made only of them also
    // falls back to the sine.
    QTest::newRow("only thin spaces") << R"(\;\;)"
                                      << R"(\sin\left(x\right))";
  }
  void functionNames() {
    QFETCH(QString, name);
    QFETCH(QString, latex);
    QCOMPARE(filled(MathTemplateKind::trigonometry, {name, "x"})->toLatex(), latex);
  }

  void gridSeparators_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("latex");
    QTest::newRow("cases")
        << sq("{'elements':[{'type':'grid','id':'g','kind':'cases','rows':2,'cols':2,'slots':["
              "{'elements':[{'type':'text','text':'x'}]},{'elements':[{'type':'text','text':'x>0'}]},"
              "{'elements':[{'type':'text','text':'-x'}]},{'elements':[{'type':'text','text':'x<0'}]}]}]}")
        << R"(\begin{cases} x, & x>0 \\ -x, & x<0 \end{cases})";
    // The separators alternate: "&=" inside a pair of columns and "&" between pairs, so four
    // columns give "&=", "&", "&=".
    QTest::newRow("align of four columns")
        << sq("{'elements':[{'type':'grid','id':'g','kind':'align','rows':1,'cols':4,'slots':[]}]}")
        << R"(\begin{aligned} \; &= \; & \; &= \; \end{aligned})";
    // The comma follows the first column only, however many columns there are.
    QTest::newRow("cases of three columns")
        << sq("{'elements':[{'type':'grid','id':'g','kind':'cases','rows':1,'cols':3,'slots':[]}]}")
        << R"(\begin{cases} \;, & \; & \; \end{cases})";
    // The reader accepts a grid of a kind that is not a grid kind; its rows are then written bare.
    QTest::newRow("other kinds have no environment")
        << sq("{'elements':[{'type':'grid','id':'g','kind':'sum','rows':2,'cols':2,'slots':[]}]}")
        << R"(\; & \; \\ \; & \;)";
    // The first cell does hold an element, but one that writes nothing, so the thin space still
    // stands in for it. The second cell is missing and gets padded.
    QTest::newRow("a cell of a grid-kind template counts as empty")
        << sq("{'elements':[{'type':'grid','id':'g','kind':'matrix','rows':1,'cols':2,'slots':["
              "{'elements':[{'type':'template','id':'t','kind':'matrix','slots':[]}]}]}]}")
        << R"(\begin{matrix} \; & \; \end{matrix})";
  }
  void gridSeparators() {
    QFETCH(QString, tree);
    QFETCH(QString, latex);
    QCOMPARE(read(tree.toUtf8().constData()).toLatex(), latex);
  }

  void readerDropsWhatItCannotRead() {
    const MathSequence sequence = read(
        "{'elements':["
        "{'type':'text','text':''},"    // empty text
        "{'type':'image','text':'x'},"  // unknown type
        "{'text':'x'},"                 // no type
        "{'type':'template','kind':'fractions','slots':[]},"
        "'a string', 7, null,"
        "{'type':'template','id':'f','kind':' Fraction ','slots':['bad',{'elements':'no list'}]},"
        "{'type':'template','kind':'sqrt'},"  // no id, no slots
        "{'type':'template','id':'m','kind':'matrix','slots':[]},"
        "{'type':'template','id':7,'kind':'binomial','slots':[{},{},{'elements':[{'type':'text','text':'z'}]}"
        "]}"
        "]}");
    // Seven of the eleven entries are dropped without failing the rest. The casts below rely on
    // this count and on the order being kept.
    QCOMPARE(sequence.elements.size(), size_t(4));
    const auto& fraction = static_cast<const MathTemplateNode&>(*sequence.elements[0]);
    // The kind was stored as ' Fraction ', so blanks around it and letter case do not matter.
    QCOMPARE(fraction.kind, MathTemplateKind::fraction);
    QCOMPARE(fraction.id, u"f"_qs);
    QCOMPARE(fraction.partCount(), 2);
    // Unreadable slots become empty parts instead of being skipped, so later slots keep their
    // positions.
    QVERIFY(fraction.part(0)->isEmpty() && fraction.part(1)->isEmpty());
    const auto& root = static_cast<const MathTemplateNode&>(*sequence.elements[1]);
    // The missing slot list is filled up to the one part a root needs.
    QCOMPARE(root.partCount(), 1);
    QVERIFY(root.id.startsWith(u"tmpl_"));
    // A template of a grid kind has no slots and writes nothing.
    QCOMPARE(static_cast<const MathTemplateNode&>(*sequence.elements[2]).partCount(), 0);
    QCOMPARE(sequence.elements[2]->toLatex(), QString());
    // A longer slot list is kept; a non-text id is replaced.
    const auto& binomial = static_cast<const MathTemplateNode&>(*sequence.elements[3]);
    QCOMPARE(binomial.partCount(), 3);
    QVERIFY(binomial.id.startsWith(u"tmpl_"));
    // The third part is beyond the labels of its kind, so its label is empty, and its z is absent
    // from the LaTeX below.
    QCOMPARE(binomial.partLabel(2), QString());
    QCOMPARE(sequence.toLatex(), uR"(\frac{\;}{\;}\sqrt{\;}\binom{\;}{\;})"_qs);

    // Tolerance ends at the outer shape: without an object holding a list of elements there is no
    // sequence at all.
    QVERIFY(!MathSequence::fromJson(jq("{'elements':{}}")));
    QVERIFY(!MathSequence::fromJson(jq("[]")));
    QVERIFY(!MathNode::fromJson(jq("'text'")));
  }

  void gridSizesAndCells_data() {
    QTest::addColumn<Json>("rows");
    QTest::addColumn<Json>("cols");
    QTest::addColumn<int>("cellsGiven");
    QTest::addColumn<int>("expectRows");
    QTest::addColumn<int>("expectCols");
    QTest::addColumn<int>("expectCells");
    // Fractions are cut, not rounded, and sizes below one become one: 0 by 2.9 reads as 1 by 2.
    QTest::newRow("zero rows, fraction of columns") << Json(0) << Json(2.9) << 0 << 1 << 2 << 2;
    QTest::newRow("missing cell padded") << Json(2) << Json(2) << 3 << 2 << 2 << 4;
    // Two by two needs four cells, but all six given ones stay in the node.
    QTest::newRow("extra cells kept") << Json(2) << Json(2) << 6 << 2 << 2 << 6;
    QTest::newRow("not numbers") << Json("3") << Json(nullptr) << 0 << 1 << 1 << 1;
    QTest::newRow("negative") << Json(-4) << Json(-1e9) << 0 << 1 << 1 << 1;
    // Stored sizes never make the reader allocate without bound.
    QTest::newRow("huge rows") << Json(1e9) << Json(1) << 0 << 1000 << 1 << 1000;
    // Columns are held to 1000 first, then rows to what the limit of 10000 cells leaves: 10000 /
    // 1000 = 10.
    QTest::newRow("huge both") << Json(1e9) << Json(1e9) << 0 << 10 << 1000 << 10000;
    // A number no integer can hold counts as unreadable and gives 1, unlike 1e9 above, which is
    // cut to the limit.
    QTest::newRow("beyond any integer") << Json(1e300) << Json(2) << 0 << 1 << 2 << 2;
    QTest::newRow("infinite") << Json(std::numeric_limits<double>::infinity()) << Json(2) << 0 << 1 << 2 << 2;
    QTest::newRow("not a number") << Json(std::nan("")) << Json(3) << 0 << 1 << 3 << 3;
    QTest::newRow("big unsigned") << Json(std::numeric_limits<quint64>::max()) << Json(3) << 0 << 1 << 3 << 3;
  }
  void gridSizesAndCells() {
    QFETCH(Json, rows);
    QFETCH(Json, cols);
    QFETCH(int, cellsGiven);
    QFETCH(int, expectRows);
    QFETCH(int, expectCols);
    QFETCH(int, expectCells);
    Json grid = jq("{'type':'grid','id':'g','kind':'matrix'}");
    grid["rows"] = rows;
    grid["cols"] = cols;
    grid["slots"] = Json::array();
    for (int i = 0; i < cellsGiven; ++i)
      grid["slots"].push_back(jq("{'elements':[{'type':'text','text':'c'}]}"));
    auto node = MathNode::fromJson(grid);
    QVERIFY(node);
    const auto& read = static_cast<const MathGridNode&>(*node);
    QCOMPARE(read.rows(), expectRows);
    QCOMPARE(read.cols(), expectCols);
    QCOMPARE(read.partCount(), expectCells);
    // Padded and surplus cells are both written out again, so the stored list matches the parts in
    // memory.
    QCOMPARE(read.toJson()["slots"].size(), size_t(expectCells));
  }

  // A grid of one row and two columns shows a and b; c is hidden but still saved, so reading and
  // writing such a tree loses nothing.
  void extraCellsStayOutOfTheLatex() {
    Json grid = jq("{'type':'grid','id':'g','kind':'matrix','rows':1,'cols':2,'slots':[]}");
    for (const char* t : {"a", "b", "c"}) {
      Json cell = jq("{'elements':[{'type':'text'}]}");
      cell["elements"][0]["text"] = t;
      grid["slots"].push_back(cell);
    }
    auto node = MathNode::fromJson(grid);
    QCOMPARE(node->toLatex(), uR"(\begin{matrix} a & b \end{matrix})"_qs);
    QCOMPARE(node->toJson()["slots"].size(), size_t(3));
  }

  void writerKeysAndRoundTrip() {
    MathSequence root;
    root.elements.push_back(std::make_unique<MathTextNode>("x="));
    auto fraction = filled(MathTemplateKind::fraction, {"1", ""});
    // Ids are set by hand because generated ones differ from run to run and would break the exact
    // comparison below.
    fraction->id = "tmpl_1_2";
    fraction->part(1)->elements.push_back(filled(MathTemplateKind::sqrt, {"2"}));
    static_cast<MathCompositeNode&>(*fraction->part(1)->elements[0]).id = "tmpl_2_2";
    root.elements.push_back(std::move(fraction));
    auto grid = std::make_unique<MathGridNode>("grid_0_9", MathTemplateKind::cases, 1, 2);
    grid->part(0)->elements.push_back(std::make_unique<MathTextNode>("y"));
    root.elements.push_back(std::move(grid));

    const QString written = text(root);
    QCOMPARE(written, sq("{'elements':[{'type':'text','text':'x='},"
                         "{'type':'template','id':'tmpl_1_2','kind':'fraction','slots':[{'elements':[{'type':"
                         "'text','text':'1'}]},"
                         "{'elements':[{'type':'template','id':'tmpl_2_2','kind':'sqrt','slots':[{'elements':"
                         "[{'type':'text','text':'2'}]}]}]}]},"
                         "{'type':'grid','id':'grid_0_9','kind':'cases','rows':1,'cols':2,'slots':[{'"
                         "elements':[{'type':'text','text':'y'}]},"
                         "{'elements':[]}]}]}"));
    const MathSequence again = read(written.toUtf8().constData());
    QCOMPARE(text(again), written);
    QCOMPARE(again.toLatex(), root.toLatex());
    // A clone keeps the ids too, so it is an exact copy and not a set of new nodes.
    QCOMPARE(text(root.clone()), written);
  }

  void gridRowsAndColumns() {
    MathGridNode grid("g", MathTemplateKind::matrix, 2, 2);
    for (int i = 0; i < 4; ++i)
      grid.part(i)->elements.push_back(std::make_unique<MathTextNode>(QString::number(i)));
    // Cells lie row by row, so a new column inserts one at the end of each row: the cell holding 2
    // moves from index 2 to 3.
    QVERIFY(grid.addColumn());
    QCOMPARE(grid.toLatex(), uR"(\begin{matrix} 0 & 1 & \; \\ 2 & 3 & \; \end{matrix})"_qs);
    // Labels count from one: index 5 with three columns is row 5 / 3 = 1 and column 5 % 3 = 2,
    // shown as (2, 3).
    QCOMPARE(grid.partLabel(5), u"(2, 3)"_qs);
    QVERIFY(grid.addRow());
    QCOMPARE(grid.partCount(), 9);
    // Kept only as an address to look up: the row's removal takes the cell out of the grid, so it
    // must not be read through afterwards.
    const MathSequence* removedByRow = grid.part(6);
    QCOMPARE(grid.lastRowCells().front(), removedByRow);
    QVERIFY(grid.removeLastRow());
    QCOMPARE(grid.indexOfPart(removedByRow), -1);
    QCOMPARE(grid.lastColumnCells(), (std::vector<const MathSequence*>{grid.part(2), grid.part(5)}));
    QVERIFY(grid.removeLastColumn());
    QCOMPARE(grid.toLatex(), uR"(\begin{matrix} 0 & 1 \\ 2 & 3 \end{matrix})"_qs);

    MathGridNode single("s", MathTemplateKind::matrix, 1, 1);
    // A grid keeps at least one row and one column, and a refused removal leaves its cells alone.
    QVERIFY(!single.removeLastRow());
    QVERIFY(!single.removeLastColumn());
    QCOMPARE(single.partCount(), 1);
  }

  void gridsStopAtTheirBounds() {
    // 10 by 1000 is exactly the limit of 10000 cells, so growth either way is refused and nothing
    // changes.
    MathGridNode wide("w", MathTemplateKind::matrix, 10, 1000);
    QCOMPARE(wide.partCount(), 10000);
    QVERIFY(!wide.canAddRow());
    QVERIFY(!wide.addRow());
    QVERIFY(!wide.addColumn());
    QCOMPARE(wide.partCount(), 10000);
    // Here the limit of 1000 rows stops the new row, while a second column makes only 2000 cells
    // and is allowed.
    MathGridNode tall("t", MathTemplateKind::matrix, 1000, 1);
    QVERIFY(!tall.addRow());
    QVERIFY(tall.addColumn());
    // 100 by 99 is 9900 cells; one more column reaches 10000 exactly, and the next would make
    // 10100.
    MathGridNode room("r", MathTemplateKind::matrix, 100, 99);
    QVERIFY(room.addColumn());
    QVERIFY(!room.addColumn());
  }

  void newIdsAreDistinct() {
    const QString a = newMathTemplateNodeId();
    const QString b = newMathTemplateNodeId();
    QVERIFY(a != b);
    QVERIFY(QRegularExpression(u"^tmpl_\\d+_\\d{16,}$"_qs).match(a).hasMatch());
    QVERIFY(createMathNode(MathTemplateKind::cases)->id.startsWith(u"grid_"));
    const auto grid = createMathNode(MathTemplateKind::align);
    QCOMPARE(grid->type(), MathNode::Type::grid);
    // A new grid starts as two rows of two cells.
    QCOMPARE(grid->partCount(), 4);
  }

  void layerDocumentHoldsOneEmbedPerNode() {
    MathSequence level;
    level.elements.push_back(std::make_unique<MathTextNode>("x+"));
    auto fraction = createMathNode(MathTemplateKind::fraction);
    fraction->id = "tmpl_5_1";
    level.elements.push_back(std::move(fraction));
    const richtext::Delta document = mathSequenceToDelta(level);
    // The text, the embed for the fraction and the closing line break that ends the document.
    QCOMPARE(document.ops().size(), size_t(3));
    QCOMPARE(document.ops()[0].text(), u"x+"_qs);
    QCOMPARE(document.ops()[2].text(), u"\n"_qs);
    const auto payload = richtext::mathPayloadFromEmbed(document.ops()[1].embed());
    // The embed carries its node twice: as LaTeX for display and as a one-element tree for
    // editing, with the node's id repeated as templateId.
    QCOMPARE(*payload,
             sq("{'latex':'\\\\frac{\\\\;}{\\\\;}','fontSize':null,'visual':{'elements':[{'type':'template',"
                "'id':'tmpl_5_1','kind':'fraction','slots':[{'elements':[]},{'elements':[]}]}]},"
                "'templateId':'tmpl_5_1'}"));
    QCOMPARE(text(mathSequenceFromDocument(document)), text(level));
    QCOMPARE(mathSequenceToDelta(MathSequence()).toJsonText(), sq("[{'insert':'\\n'}]"));
  }

  void readingADocumentBack() {
    richtext::Delta document;
    // An image has no place in a formula, so it leaves no element behind.
    document.insertEmbed(jq("{'image':'https://a/b.png'}"));
    document.insertEmbed(richtext::createMathEmbed("x^2"));  // pasted without a tree
    document.insert("\n");
    // A formula with neither LaTeX nor tree gives no element either.
    document.insertEmbed(jq("{'math':''}"));
    document.insert("a\nb\n");
    const MathSequence sequence = mathSequenceFromDocument(document);
    // The typed line break stays; only the document's own final one goes.
    QCOMPARE(text(sequence),
             sq("{'elements':[{'type':'text','text':'x^2'},{'type':'text','text':'a\\nb'}]}"));
  }

  void embedDataBecomesItsNode() {
    richtext::MathEmbedData data;
    data.latex = "ignored";
    data.visual =
        jq("{'elements':[{'type':'template','id':'tmpl_3_1','kind':'fraction','slots':["
           "{'elements':[{'type':'text','text':'1'}]},{'elements':[]}]}]}");
    // The embed's own id wins over the one stored in the tree; once it is reset below, the tree's
    // id shows again.
    data.templateId = "7_42";
    auto renamed = mathNodeFromEmbedData(data);
    QCOMPARE(static_cast<const MathCompositeNode&>(*renamed).id, u"7_42"_qs);
    QCOMPARE(renamed->toLatex(), uR"(\frac{1}{\;})"_qs);
    data.templateId.reset();
    QCOMPARE(static_cast<const MathCompositeNode&>(*mathNodeFromEmbedData(data)).id, u"tmpl_3_1"_qs);

    // A tree without a template or grid is passed over, and the LaTeX becomes a plain text node.
    data.visual = jq("{'elements':[{'type':'text','text':'q'}]}");
    auto fromLatex = mathNodeFromEmbedData(data);
    QCOMPARE(fromLatex->type(), MathNode::Type::text);
    QCOMPARE(fromLatex->toLatex(), u"ignored"_qs);
    data.visual = jq("{'elements':[]}");
    data.latex.clear();
    // With an empty tree and no LaTeX there is nothing to build, so callers must expect null.
    QVERIFY(!mathNodeFromEmbedData(data));
  }
};

// Runs without an application object, so tests added here must not create widgets.
QTEST_APPLESS_MAIN(MathTreeTest)
#include "test_math_tree.moc"
