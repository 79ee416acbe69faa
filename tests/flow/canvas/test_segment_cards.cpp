// The step cards on the canvas: header titles and tags, frames, the stem card, the narrative
// placeholder, the match-claim chip, the delete action, labels by list position, the cards' embed
// builders, the taps of node references, quiet cards for bad embeds, and pictures of whole flows.
#include <QVBoxLayout>
#include <QtTest>

#include "flow/canvas/card_embed_builders.h"
#include "flow/canvas/painted_rich_text.h"
#include "flow/canvas/read_only_flow_inputs.h"
#include "flow/canvas/segment_card_painter.h"
#include "flow/canvas/segment_card_texts.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow_fixtures.h"
#include "frame/errors/error_views.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "runtime/value_io.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::flow_canvas;
using namespace flow_fixtures;

namespace {

// Shows a canvas in a real window, inside a theme scope and without margins, so that clicks on its
// surface and pictures of the window both work. Unlike a test of bare layout it relies on the
// window being exposed before the state is read.
struct Host {
  QWidget window;
  SolutionFlowCanvas* canvas = nullptr;
  explicit Host(SolutionFlowCanvasInputs inputs, bool dark = false, QSize size = {640, 520}) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* themed = new theme::ThemeScope(
        theme::themeFor({.mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light},
                        theme::Brightness::light));
    layout->addWidget(themed);
    auto* inner = new QVBoxLayout(themed);
    inner->setContentsMargins(0, 0, 0, 0);
    canvas = new SolutionFlowCanvas(std::move(inputs));
    inner->addWidget(canvas);
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Lets work deferred to the frame phase run, so that placements and key rects exist when the
    // constructor returns.
    for (int i = 0; i < 3; ++i) frame::FramePhase::instance().pump();
  }
  // What the painter would show on a card, as data. It is worked out at the width the layout gave
  // the card, and asked anew on each call, so it follows the latest setInputs. A name without a
  // card gives an empty summary instead of failing.
  SegmentCardPainter::Summary summary(QChar name) {
    const std::optional<FlowCardContext> card = canvas->cardContextOf(idOf(name));
    if (!card) return {};
    const double width = canvas->layout().placements().find(idOf(name))->size.width();
    // The cast is unchecked: it holds as long as the canvas is built without a card painter of
    // another type, as it is above.
    return static_cast<SegmentCardPainter&>(canvas->cards()).summaryOf(*card, width);
  }
  // Unlike summary() this needs the card to exist.
  FlowCardContext card(QChar name) { return *canvas->cardContextOf(idOf(name)); }
};

SolutionFlowCanvasInputs readOnly(const SolutionFlow& flow) {
  return readOnlyFlowInputs(flow, nullptr);
}

// Starts from the same inputs as readOnly() and turns a single flag, so a difference between the
// two in a test comes from that flag.
SolutionFlowCanvasInputs editable(const SolutionFlow& flow) {
  SolutionFlowCanvasInputs inputs = readOnlyFlowInputs(flow, nullptr);
  inputs.readOnly = false;
  return inputs;
}

// The title is set in every claim, even when a target node is given, so a test can tell whether a
// chip shows the claim's own title or that of the resolved node. A null token leaves the field
// unset, which differs from a token of spaces.
SolutionMatchClaim claimOf(const char* token, std::optional<ServerNodeKind> kind,
                           std::optional<Uuid> target = {}) {
  SolutionMatchClaim claim{.stages = {}};
  if (token) claim.targetNodeToken = QString::fromUtf8(token);
  claim.targetNodeTitle = u"配方法"_qs;
  claim.targetNodeKind = kind;
  claim.targetSubtypeNodeId = target;
  return claim;
}

// A field of text around one embed of the type, its data a JSON text.
QString withEmbed(const char* type, const QString& data) {
  Json ops = Json::array();
  Json embed = Json::object();
  // The data goes in as a string value and is not parsed here. Broken JSON such as {not json
  // therefore sits inside a valid document, and only the reader of the embed meets it.
  embed[type] = toStdString(data);
  ops.push_back(Json{{"insert", "前"}});
  ops.push_back(Json{{"insert", embed}});
  // The closing line break belongs to the text format: a delta document ends with one.
  ops.push_back(Json{{"insert", "后\n"}});
  return toQString(ops.dump());
}

}  // namespace

class SegmentCardsTest : public QObject {
  Q_OBJECT
 private slots:
  void headerTitles_data() {
    // The two numbers are the incoming and outgoing edges of a segment. None coming in makes it
    // the start, none going out the conclusion, more than one in a merge and more than one out a
    // branching.
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::addColumn<QString>("title");
    // With 0 and 0 both ends meet in one segment, so both tags appear, the start first.
    QTest::newRow("a flow of one") << 0 << 0 << "第2步 [初始环节 / 最终结论]";
    QTest::newRow("final with a merge") << 2 << 0 << "第2步 [最终结论 / 包含合流]";
    QTest::newRow("branching and merging") << 2 << 3 << "第2步 [包含分支 / 包含合流]";
    // One edge each way earns no tag, and then the brackets are left out too.
    QTest::newRow("in the middle") << 1 << 1 << "第2步";
  }
  void headerTitles() {
    QFETCH(int, in);
    QFETCH(int, out);
    QFETCH(QString, title);
    QCOMPARE(formatHeaderTitle(u"第2步"_qs, segmentGraphBadges(in, out)), title);
  }

  void framesAndHeaders() {
    SolutionFlow flow = flowFrom("A B/n C", "A>B B>C");
    // Segments are addressed by their place in the list, so index 1 is B.
    flow.segments[1].narrativeDelta = textDelta(u"承上启下"_qs);
    Host host(readOnly(flow));
    const CardFrameLook logical = cardFrameLook(host.card('A'));
    QCOMPARE(logical.border, CardFrameLook::Border::normal);
    QCOMPARE(logical.borderWidth, 1.0);
    QVERIFY(logical.shadow);
    QCOMPARE(logical.radius, 14.0);
    // A narrative card on a read-only canvas reads as plain text: no header, no border, no shadow.
    const CardFrameLook narrative = cardFrameLook(host.card('B'));
    QCOMPARE(narrative.border, CardFrameLook::Border::none);
    QVERIFY(!narrative.shadow);
    QVERIFY(!host.summary('B').header);
    QVERIFY(host.summary('A').header);
    // Selected, it gets its 2-unit primary border and its header.
    SolutionFlowCanvasInputs inputs = readOnly(flow);
    // Selection is what changes the look here; the canvas stays read-only and the text is the
    // same.
    inputs.selectedSegmentKey = idOf('B');
    host.canvas->setInputs(inputs);
    QCOMPARE(cardFrameLook(host.card('B')).border, CardFrameLook::Border::primary);
    QCOMPARE(cardFrameLook(host.card('B')).borderWidth, 2.0);
    QVERIFY(host.summary('B').header);
    // The title of a narrative card is a fixed label, not its step number.
    QCOMPARE(host.summary('B').title, u"补充叙述"_qs);
  }

  void theStemCard() {
    SolutionFlow flow = flowFrom("A/s B", "A>B");
    // The #a in the text becomes a reference to clue a. The ledger entry set next carries the same
    // id, which is how the key looked up below is formed.
    flow.segments[0].narrativeDelta = clueDelta("题设 #a");
    flow.propositionLedger = std::vector{clueFrom(u'a', u"x>0"_qs)};
    SolutionFlowCanvasInputs inputs = readOnly(flow);
    inputs.stemDocument = textDelta(u"已知 x>0，求证……"_qs);
    Host host(inputs);
    const SegmentCardPainter::Summary stem = host.summary('A');
    QCOMPARE(stem.title, u"题干线索整理"_qs);  // no tags
    QCOMPARE(stem.badge, u"起点配置"_qs);
    QVERIFY(stem.texts.contains(u"线索说明"_qs));
    // The stem and the explanation count as one document each.
    QCOMPARE(stem.documents, 2);
    QVERIFY(cardFrameLook(host.card('A')).shadow);
    QVERIFY(host.canvas->rectOfKey(QString::fromLatin1(kStemCardKey)));
    QVERIFY(host.canvas->rectOfKey(clueEmbedKey(clueIdOf(u'a').text())));
    // Without a stem: its note; without an explanation: no label.
    flow.segments[0].narrativeDelta.reset();
    // Building the inputs again also drops the stem document, since it was set on the old inputs
    // and is not part of the flow. Both sources are gone, so the count falls to 0.
    inputs = readOnly(flow);
    host.canvas->setInputs(inputs);
    const SegmentCardPainter::Summary bare = host.summary('A');
    QCOMPARE(bare.texts, QStringList{u"当前题目暂无可用题干内容。"_qs});
    QCOMPARE(bare.documents, 0);
  }

  void emptyNarratives_data() {
    // Keeps a missing value apart from a present but empty one; both, and a document with nothing
    // but a line break, must end in the same placeholder.
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << false << "";
    QTest::newRow("empty") << true << "";
    QTest::newRow("a line break") << true << textDelta(u""_qs);
  }
  void emptyNarratives() {
    QFETCH(bool, present);
    QFETCH(QString, text);
    SolutionFlow flow = flowFrom("A B/n", "A>B");
    if (present) flow.segments[1].narrativeDelta = text;
    SolutionFlowCanvasInputs inputs = readOnly(flow);
    // An unselected narrative on a read-only canvas is drawn as plain text. Selecting B gives it
    // the frame and header of a card.
    inputs.selectedSegmentKey = idOf('B');
    Host host(inputs);
    QCOMPARE(host.summary('B').texts, QStringList{u"暂无叙述内容"_qs});
  }

  void logicalBodies() {
    SolutionFlow flow = flowFrom("A B", "A>B");
    // The fixture gives segments a derivation, as card A shows below without any being set here.
    // Removing it leaves B with its output alone, so only that label may appear.
    flow.segments[1].derivationDelta.reset();
    flow.segments[1].outputDelta = textDelta(u"得证"_qs);
    Host host(readOnly(flow));
    QCOMPARE(host.summary('A').texts, QStringList{u"推导："_qs});
    QCOMPARE(host.summary('B').texts, QStringList{u"最终得出："_qs});
    QCOMPARE(host.summary('B').documents, 1);
  }

  void matchClaimChips_data() {
    // The markers stand for values a table column cannot leave out: "-" becomes a null token and
    // -1 an empty kind.
    QTest::addColumn<QString>("token");  // "-": none
    QTest::addColumn<int>("kind");       // -1: none
    QTest::addColumn<bool>("resolved");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("token of a lecture") << "tok-1" << int(ServerNodeKind::section) << false << "精讲：";
    QTest::newRow("token of a guide") << "tok-1" << int(ServerNodeKind::directory) << false << "导学：";
    QTest::newRow("token without a kind") << "tok-1" << -1 << false << "关联：";
    QTest::newRow("resolved child question") << "-" << -1 << true << "子题型：";
    // The spaces are trimmed away, and with no node resolved either there is no target left. The
    // kind alone does not produce a chip.
    QTest::newRow("token of spaces, nothing resolved")
        << "   " << int(ServerNodeKind::section) << false << "";
  }
  void matchClaimChips() {
    QFETCH(QString, token);
    QFETCH(int, kind);
    QFETCH(bool, resolved);
    QFETCH(QString, prefix);
    SolutionFlow flow = flowFrom("A B", "A>B");
    const Uuid child = Uuid::generate();
    const QByteArray tokenText = token.toUtf8();
    flow.segments[1].matchClaims = {claimOf(token == u"-" ? nullptr : tokenText.constData(),
                                            kind < 0 ? std::nullopt : std::optional(ServerNodeKind(kind)),
                                            resolved ? std::optional(child) : std::nullopt)};
    SolutionFlowCanvasInputs inputs = readOnly(flow);
    std::optional<QString> tappedToken;
    std::optional<Uuid> tappedNode;
    // Knows a single node and answers nothing for other ids, so a chip title from this catalog
    // proves that the claim's target id was looked up.
    inputs.childNodeCatalog = [child](const Uuid& id) -> std::optional<ServerNode> {
      if (id != child) return std::nullopt;
      return ServerNode{.id = child, .childrenIds = {}, .title = textDelta(u"配方的应用"_qs), .problems = {}};
    };
    // A claim resolved to a node goes to cardBodyCallback with that node, and one that has only a
    // token goes to this callback. The checks after the click demand that the other one stays
    // silent.
    inputs.cardBodyAuxCallback = [&](const QString& t) { tappedToken = t; };
    inputs.cardBodyCallback = [&](const ServerNode& node) { tappedNode = node.id; };
    Host host(inputs);
    const SegmentCardPainter::Summary card = host.summary('B');
    QCOMPARE(card.chipPrefix, prefix);
    if (prefix.isEmpty()) {
      QVERIFY(!host.canvas->rectOfKey(matchClaimChipKey(idOf('B'))));
      // No chip means no place to click, so the rest does not apply to this row.
      return;
    }
    // The resolved node's title wins over the one written in the claim.
    QCOMPARE(card.chipTitle, resolved ? u"配方的应用"_qs : u"配方法"_qs);
    // A tap on the chip takes the host's own callback, also on a read-only canvas.
    const QRectF chip = *host.canvas->rectOfKey(matchClaimChipKey(idOf('B')));
    QTest::mouseClick(host.canvas->surface(), Qt::LeftButton, {}, chip.center().toPoint());
    // The host receives the trimmed token.
    QCOMPARE(tappedToken, resolved ? std::nullopt : std::optional(token.trimmed()));
    QCOMPARE(tappedNode, resolved ? std::optional(child) : std::nullopt);
    // Hidden when the host's flag says so.
    inputs.cardBodyFlag = false;
    // The claim is still in the flow; only the flag changed, so it alone must hide the chip.
    host.canvas->setInputs(inputs);
    QVERIFY(host.summary('B').chipPrefix.isEmpty());
  }

  void aTokenTargetWithoutAKindShowsAQuestion() {
    // With an empty catalog the target has to be built from the claim itself.
    const MatchClaimTarget target = resolveMatchClaimTarget(claimOf("t", std::nullopt), {});
    QCOMPARE(matchClaimChipNode(target).kind, ServerNodeKind::problem);
    QCOMPARE(matchClaimChipNode(target).id.text(), QString::fromLatin1(card_text::kTokenNodeId));
    // With neither token, title nor id in the claim, a general label is used.
    QCOMPARE(resolveMatchClaimTarget(SolutionMatchClaim{.stages = {}}, {}).title, u"关联节点"_qs);
  }

  void deleteActions() {
    std::vector<Uuid> deleted;
    SolutionFlow flow = flowFrom("A/s B C", "A>B B>C");
    SolutionFlowCanvasInputs inputs = editable(flow);
    inputs.onDeleteSegment = [&](const Uuid& id) { deleted.push_back(id); };
    Host host(inputs);
    QVERIFY(!host.summary('A').deleteAction);  // never on the stem head
    QVERIFY(host.summary('B').deleteAction);
    // The rect comes from the canvas by key, in the coordinates of its surface, so the click lands
    // on the painted button; there is no button widget to find.
    const QRectF button = *host.canvas->rectOfKey(segmentCardDeleteKey(idOf('C')));
    QTest::mouseClick(host.canvas->surface(), Qt::LeftButton, {}, button.center().toPoint());
    // Comparing the whole list shows that one click deletes once and names C, not the neighbour or
    // the selected card.
    QCOMPARE(deleted, std::vector<Uuid>{idOf('C')});
    // Read-only: none; a flow of one segment: none either.
    Host shown(readOnly(flow));
    QVERIFY(!shown.summary('B').deleteAction);
    // Deleting the only segment would leave an empty flow, so even an editable canvas offers no
    // action.
    Host single(editable(flowFrom("A")));
    QVERIFY(!single.summary('A').deleteAction);
    QCOMPARE(single.summary('A').title, u"第1步 [初始环节 / 最终结论]"_qs);
  }

  void labelsByListPosition() {
    // The third segment of the list is shown first (it is the root) and still reads 第3步.
    SolutionFlowCanvasInputs inputs;
    inputs.setFlow(flowFrom("A B C", "C>A A>B"));
    // These inputs are put together by hand, so the degrees are too. They feed the tags: C has
    // nothing coming in and one edge out, which gives the start tag and no conclusion tag.
    inputs.inDegrees = {{idOf('C').text(), 0}, {idOf('A').text(), 1}, {idOf('B').text(), 1}};
    inputs.outDegrees = {{idOf('C').text(), 1}, {idOf('A').text(), 1}, {idOf('B').text(), 1}};
    Host host(inputs);
    QCOMPARE(host.summary('C').title, u"第3步 [初始环节]"_qs);
    // The smaller y is higher up: the edges decide the place on the canvas, while the label keeps
    // to the order of the list.
    QVERIFY(host.canvas->layout().placements().find(idOf('C'))->offset.y() <
            host.canvas->layout().placements().find(idOf('A'))->offset.y());
  }

  void eachCardHasItsOwnClueBuilder() {
    const auto flow = std::make_shared<const SolutionFlow>(flowFrom("A B", "A>B"));
    // Counts the builders in a list that handle clues; a list with two of them would leave it open
    // which card's settings apply.
    const auto clueBuilders = [](const EmbedBuilders& list) {
      int n = 0;
      for (const auto& builder : list) n += clueEmbedBuilderOf(builder) != nullptr;
      return n;
    };
    // Without a clue builder in the host list: one of the card's own, no highlight and no field kind.
    const EmbedBuilders plain = cardEmbedBuilders({}, flow, nullptr, idOf('A'), std::nullopt);
    QCOMPARE(clueBuilders(plain), 1);
    // The card's own builder is added at the end, hence back().
    const auto* own = clueEmbedBuilderOf(plain.back());
    QVERIFY(own->settings().readOnly && own->settings().readOnlyTone);
    QCOMPARE(own->settings().segmentId, std::optional(idOf('A')));
    QVERIFY(!own->settings().fieldKind && !own->settings().highlightedClueIds);
    // Built again from a list that holds another card's: still exactly one, and the field kind kept.
    const EmbedBuilders marked = withPropositionFieldKind(plain, flow::PropositionRefFieldKind::output);
    const EmbedBuilders again = cardEmbedBuilders(marked, flow, nullptr, idOf('B'), QSet<QString>{u"x"_qs});
    QCOMPARE(clueBuilders(again), 1);
    // The segment and the highlights come from the new call, while the field kind is carried over
    // from the builder that was replaced.
    QCOMPARE(clueEmbedBuilderOf(again.back())->settings().segmentId, std::optional(idOf('B')));
    QCOMPARE(clueEmbedBuilderOf(again.back())->settings().fieldKind,
             std::optional(flow::PropositionRefFieldKind::output));
    QCOMPARE(clueEmbedBuilderOf(again.back())->settings().highlightedClueIds,
             std::optional(QSet<QString>{u"x"_qs}));
    // The read-only adapter: without a clue builder and a flow nothing changes; with a flow one comes.
    const EmbedBuilders none = readOnlyFlowEmbedBuilders(nullptr);
    EmbedBuilders others;
    // Strips the clue builders, so that the checks below start from a list that has none.
    for (const auto& builder : none) {
      if (!clueEmbedBuilderOf(builder)) others.push_back(builder);
    }
    // The call leaves out the flow, and without one there is nothing a new clue builder could look
    // clues up in.
    QCOMPARE(withPropositionEmbedBuilder(others, idOf('A'), true).size(), others.size());
    const EmbedBuilders gained = withPropositionEmbedBuilder(others, idOf('A'), true, flow);
    QCOMPARE(gained.size(), others.size() + 1);
    QCOMPARE(clueEmbedBuilderOf(gained.back())->settings().segmentId, std::optional(idOf('A')));
  }

  void badEmbedsGiveQuietCards() {
    // Balanced and so well formed, but nested 2000 deep, which is a strain on a parser or reader
    // that recurses once per level.
    const QString deep = QString(2000, u'[') + QString(2000, u']');
    const QString huge(200000, u'条');
    SolutionFlow flow = flowFrom("A B C D E", "A>B B>C C>D D>E");
    flow.segments[0].derivationDelta = withEmbed("proposition", u"{not json"_qs);
    flow.segments[1].derivationDelta = withEmbed("proposition", deep);
    // Valid JSON whose id alone has 200000 characters; the trouble is its length if it were laid
    // out as text.
    flow.segments[2].derivationDelta = withEmbed("proposition", u"{\"id\":\""_qs + huge + u"\"}"_qs);
    flow.segments[3].derivationDelta = withEmbed("nodes", u"{]"_qs);
    // This one parses, but names no scope, which is what such a reference needs in order to be
    // shown.
    flow.segments[4].derivationDelta = withEmbed("problem_path", u"{\"title\":\"x\"}"_qs);
    Host host(readOnly(flow));
    for (const QChar name : {u'A', u'B', u'C', u'D', u'E'}) {
      const SegmentCardPainter::Summary card = host.summary(name);
      QVERIFY(card.height > 0);
      // The field still counts as a document, so one bad embed does not take the text around it
      // away.
      QCOMPARE(card.documents, 1);
    }
    QImage image(host.canvas->surface()->size(), QImage::Format_ARGB32);
    // Measuring is not the whole path: painting reads the embeds too, so the surface is drawn
    // once. The pixels are not compared.
    host.canvas->surface()->render(&image);
  }

  // A node reference in a card's text, tapped: the host's tap with its token on a read-only canvas that
  // has one; a locked one says why; without a tap, or on an editable canvas, the reference takes none.
  void nodeReferencesTakeTheirTaps_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("withTap");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("tapped");
    QTest::addColumn<QString>("notice");
    // Has no drill action at all, and a tap on it is still passed on; only the locked one is held
    // back.
    const QString child = u"{\"token\":\"t-speed\",\"title\":\"速度的定义\",\"kind\":\"problem\"}"_qs;
    const QString locked = u"{\"token\":\"t-lock\",\"title\":\"加速度\",\"drillAction\":\"locked\"}"_qs;
    QTest::newRow("drills through the tap") << child << true << false << "t-speed" << QString();
    QTest::newRow("no tap: the author's preview") << child << false << false << QString() << QString();
    QTest::newRow("locked") << locked << true << false << QString() << u"暂不可下钻\n该节点尚未解锁"_qs;
    QTest::newRow("an editable canvas selects") << child << true << true << QString() << QString();
  }
  void nodeReferencesTakeTheirTaps() {
    QFETCH(QString, data);
    QFETCH(bool, withTap);
    // This local name hides the helper function editable() for the rest of the method.
    QFETCH(bool, editable);
    QFETCH(QString, tapped);
    QFETCH(QString, notice);
    SolutionFlow flow = flowFrom("A B", "A>B");
    flow.segments[1].derivationDelta = withEmbed("nodes", data);
    QStringList taps;
    NodeReferenceTap tap;
    // Without a tap the function object stays empty, which is how the adapter learns that the host
    // has none.
    if (withTap) tap = [&](const QString& token) { taps << token; };
    SolutionFlowCanvasInputs inputs = readOnlyFlowInputs(flow, nullptr, tap);
    std::vector<Uuid> selected;
    // Set after the adapter has put the tap into the inputs, so in the last row an editable canvas
    // does hold a tap and must leave it unused.
    inputs.readOnly = !editable;
    inputs.onSelectSegment = [&](const Uuid& id) { selected.push_back(id); };
    Host host(inputs);
    // Reads the token back from the row's own data, so the key searched for always fits the embed.
    const QString token = readString(parseJson(data.toUtf8()).at("token"));
    const std::optional<QRectF> chip = host.canvas->rectOfKey(nodeReferenceEmbedKey(token));
    QVERIFY(chip);
    // Confirms that the centre of the chip really hits the reference, so a silent click below is a
    // decision of the canvas and not a miss.
    QCOMPARE(host.canvas->keyAt(chip->center()), std::optional(nodeReferenceEmbedKey(token)));
    QTest::mouseClick(host.canvas->surface(), Qt::LeftButton, {}, chip->center().toPoint());
    QCOMPARE(taps, tapped.isEmpty() ? QStringList() : QStringList{tapped});
    QStringList toasts;
    for (auto* toast : host.window.findChildren<errors::ErrorToast*>()) toasts << toast->text();
    QCOMPARE(toasts, notice.isEmpty() ? QStringList() : QStringList{notice});
    // On an editable canvas the click falls through to the card and selects B; on a read-only one
    // it selects nothing, even where the reference itself does nothing either.
    QCOMPARE(selected, editable ? std::vector<Uuid>{idOf('B')} : std::vector<Uuid>{});
  }

  void obsoleteFlowReferencesShowOnlyWithAScope_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no scope") << u"{\"title\":\"x\"}"_qs << false;
    QTest::newRow("an empty scope") << u"{\"scopeRefId\":\"\"}"_qs << false;
    QTest::newRow("not json") << u"{\"scopeRefId\""_qs << false;
    QTest::newRow("a scope") << u"{\"scopeKind\":\"problem\",\"scopeRefId\":\"s1\"}"_qs << true;
  }
  void obsoleteFlowReferencesShowOnlyWithAScope() {
    QFETCH(QString, data);
    QFETCH(bool, shown);
    PaintedTextStyle style;
    style.colors = theme::paletteColors(theme::AppThemePalette::blue, false);
    style.text = style.colors.foreground;
    // Lays the field out on its own, without a canvas, at a width of 400.
    PaintedRichText field(withEmbed("problem_path", data), readOnlyFlowEmbedBuilders(nullptr), style, 400);
    const std::vector<PaintedRichText::EmbedBox> boxes = field.embedBoxes(400);
    // A hidden reference still has its box in the layout. What tells the two cases apart is the
    // width: at most 1 when hidden.
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes.front().box.width() > 1, shown);
  }

  void pictures() {
    SolutionFlow parallel = flowFrom("A B@k C@k D/M", "A>B A>C B>+D C>+D");
    SolutionFlow question = flowFrom("A/s B C", "A>B B>C");
    question.segments[0].narrativeDelta = clueDelta("题设 #a 与 #b");
    question.segments[1].derivationDelta = clueDelta("由 #a 可得");
    question.segments[2].derivationDelta = clueDelta("结合 #b");
    question.segments[2].matchClaims = {claimOf("tok", ServerNodeKind::section)};
    question.propositionLedger = std::vector{clueFrom(u'a', u"x>0"_qs), clueFrom(u'b', QString())};
    SolutionFlow narrative = flowFrom("A/n B/n C", "A>B B>C");
    narrative.segments[0].narrativeDelta = textDelta(u"先回顾已知条件。"_qs);
    const std::vector<std::pair<QString, SolutionFlow>> flows{
        {u"linear"_qs, flowFrom("A B C D", "A>B B>C C>D")},
        {u"parallel-merge"_qs, parallel},
        {u"question-stem-clues"_qs, question},
        {u"read-only-narrative"_qs, narrative}};
    // Four flows in two themes make eight pictures, each from a fresh window of the same size so
    // that nothing carries over. A name reads flow-cards-linear-dark, for example.
    for (const bool dark : {false, true}) {
      for (const auto& [name, flow] : flows) {
        // The narrative flow is shown read-only because only there do its cards lose frame and
        // header. The others are editable and get their second segment selected, so the pictures
        // include the selected border.
        SolutionFlowCanvasInputs inputs = name == u"read-only-narrative"_qs ? readOnly(flow) : editable(flow);
        if (name == u"question-stem-clues"_qs) inputs.stemDocument = textDelta(u"已知 x>0，求证 x+1>1。"_qs);
        if (!inputs.readOnly) inputs.selectedSegmentKey = flow.segments[1].id;
        Host host(inputs, dark, {720, 620});
        VORLEN_CHECK_VIEW(&host.window, u"flow-cards-"_qs + name + (dark ? u"-dark"_qs : u"-light"_qs));
      }
    }
  }
};

QTEST_MAIN(SegmentCardsTest)
#include "test_segment_cards.moc"
