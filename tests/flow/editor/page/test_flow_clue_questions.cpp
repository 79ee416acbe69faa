// The clue questions on the editor page: deleting a clue from the overlay after the dialog that lists
// where it sits (a jump deletes nothing), a clue only listed goes at once, and the question asked when a
// clue's last card leaves the text.
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

#include "flow/canvas/clues/editor_clue_overlay.h"
#include "flow/canvas/clues/proposition_highlight_overlay.h"
#include "flow/editor/model/proposition_embed.h"
#include "flow/model/clue_embeds.h"
#include "flow_page_fixture.h"
#include "screenshots.h"

using namespace flow_page;
using namespace flow_fixtures;
using vorlen::test::screenshot;

namespace {

// A: derivation with three cards of a, output with one; b's content (b listed by B) holds a card of a;
// c is only listed by B. The stem is no step here: a section flow.
SolutionFlow clueFlow() {
  SolutionFlow flow = flowFrom(QStringLiteral("A B"), QStringLiteral("A>B"), SolutionFlowScopeKind::section);
  flow.segments[0].derivationDelta = clueDelta(QStringLiteral("由 #a #a #a 得"));
  flow.segments[0].outputDelta = clueDelta(QStringLiteral("#a"));
  flow.segments[0].propositionIds = std::vector<Uuid>{clueIdOf(u'a')};
  flow.segments[1].propositionIds = std::vector<Uuid>{clueIdOf(u'b'), clueIdOf(u'c')};
  SolutionProposition a = clueFrom(u'a', QStringLiteral("匀加速"));
  a.linkedSegmentIds = {idOf(u'A')};
  SolutionProposition b = clueFrom(u'b', QStringLiteral("乙"));
  b.contentDelta = clueDelta(QStringLiteral("#a"));
  b.linkedSegmentIds = {idOf(u'B')};
  SolutionProposition c = clueFrom(u'c', QStringLiteral("丙"));
  c.linkedSegmentIds = {idOf(u'B')};
  flow.propositionLedger = std::vector<SolutionProposition>{a, b, c};
  return flow;
}

bool holds(const SolutionFlow& flow, QChar clue) {
  for (const SolutionProposition& p : flow.propositionLedger.value_or(std::vector<SolutionProposition>{}))
    if (p.id == clueIdOf(clue)) return true;
  return false;
}

// Opened with the editor's clue overlay over the canvas.
SolutionFlowEditorPage* openWithOverlay(PageWindow& w, SolutionFlow flow) {
  SolutionFlowEditorLaunch launch = w.launch(std::move(flow), SolutionFlowScopeKind::section);
  launch.services.clueOverlay = flow_clues::mountEditorClueOverlay;
  return w.open(std::move(launch));
}

QWidget* dialogNamed(PageWindow& w, const char* name) {
  return w.window.findChild<QWidget*>(QString::fromLatin1(name));
}

bool pressDelete(PageWindow& w, SolutionFlowEditorPage* page, QChar clue) {
  return pressOverlayDelete(w, page, clueIdOf(clue));
}

}  // namespace

class TestFlowClueQuestions : public QObject {
  Q_OBJECT
 private slots:
  // The dialog's sections in order with their rows, bounded to 55 % of the window; a jump shows the
  // place and deletes nothing; "全部删除（可撤销）" deletes, and undo brings it all back.
  void aClueInUseIsDeletedAfterItsDialog() {
    PageWindow w(false, {1100, 600});
    SolutionFlowEditorPage* page = openWithOverlay(w, clueFlow());
    QVERIFY(page);
    QVERIFY(pressDelete(w, page, u'a'));
    QVERIFY(waitFor([&] { return dialogNamed(w, "clue-delete-dialog") != nullptr; }));
    QWidget* dialog = dialogNamed(w, "clue-delete-dialog");
    QStringList texts;
    for (auto* label : dialog->findChildren<QLabel*>()) texts << label->text();
    QVERIFY(
        texts.contains(QStringLiteral("线索「匀加速」还出现在下面这些位置。确认后将从这些位置去掉这条线索，并"
                                      "删除这条线索，可通过撤销恢复。")));
    const auto at = [&](const QString& text) { return texts.indexOf(text); };
    QVERIFY(at(QStringLiteral("正文里的线索卡片")) >= 0);
    QVERIFY(at(QStringLiteral("正文里的线索卡片")) < at(QStringLiteral("出现在其它线索正文")));
    QVERIFY(
        texts.contains(QStringLiteral("全部删除后，会从其它线索的正文里去掉这条线索，那些线索本身仍保留。")));
    QStringList links;
    for (int i = 0;; ++i) {
      auto* link = dialog->findChild<QAbstractButton*>(QStringLiteral("clue-delete-location-%1").arg(i));
      if (!link) break;
      links << link->text();
    }
    QCOMPARE(links,
             (QStringList{"· 第1步 · 推导（×3）", "· 第1步 · 最终得出", "· 线索总览 · 乙 · 线索正文"}));
    auto* body = dialog->findChild<QScrollArea*>(QStringLiteral("flow-dialog-body"));
    QVERIFY(body && body->maximumHeight() <= 330);
    screenshot(&w.window, QStringLiteral("flow-clue-delete-dialog-light"));

    dialog->findChild<QAbstractButton*>(QStringLiteral("clue-delete-location-1"))->click();
    QVERIFY(waitFor([&] { return !dialogNamed(w, "clue-delete-dialog"); }));
    settle();
    QVERIFY(holds(page->model()->flow(), u'a'));
    QCOMPARE(page->model()->selectedSegmentId(), std::optional(idOf(u'A')));

    QVERIFY(pressDelete(w, page, u'a'));
    QVERIFY(waitFor([&] { return w.button(QStringLiteral("clue-delete-confirm")) != nullptr; }));
    w.button(QStringLiteral("clue-delete-confirm"))->click();
    QVERIFY(waitFor([&] { return !holds(page->model()->flow(), u'a'); }));
    const SolutionFlow& after = page->model()->flow();
    QVERIFY(flow::deltaJsonOpsToIdList(after.segments[0].derivationDelta).empty());
    QVERIFY(!after.segments[0].propositionIds);

    QVERIFY(w.replayThroughClaim());
    QVERIFY(holds(page->model()->flow(), u'a'));
    QCOMPARE(flow::deltaJsonOpsToIdList(page->model()->flow().segments[0].derivationDelta).size(), size_t(3));
  }

  // The deleted clue's cards leave the open fields at once: the next keystroke writes none back, and undo
  // brings back exactly the cards there were, in the field and in the flow.
  void aDeletedClueLeavesTheOpenFieldsAtOnce_data() {
    QTest::addColumn<bool>("listedTwice");
    QTest::newRow("once in the ledger") << false;
    QTest::newRow("twice in the ledger") << true;
  }
  void aDeletedClueLeavesTheOpenFieldsAtOnce() {
    QFETCH(bool, listedTwice);
    SolutionFlow flow = clueFlow();
    if (listedTwice) flow.propositionLedger->push_back(flow.propositionLedger->front());
    PageWindow w;
    SolutionFlowEditorPage* page = openWithOverlay(w, flow);
    QVERIFY(page);
    page->select(idOf(u'A'));
    settle();
    QVERIFY(page->fieldOf(idOf(u'A')));
    // The field as the page shows it now: a new ledger builds the fields' views again.
    const auto shown = [&] {
      RichTextEditor* derivation = page->fieldOf(idOf(u'A'));
      return derivation
                 ? flow_editor::countPropositionEmbeds(derivation->controller()->document(), clueIdOf(u'a'))
                 : -1;
    };
    const auto stored = [&] {
      const auto ids = flow::deltaJsonOpsToIdList(page->model()->flow().segments[0].derivationDelta);
      return std::count(ids.begin(), ids.end(), clueIdOf(u'a').text());
    };
    QCOMPARE(shown(), 3);
    QVERIFY(pressDelete(w, page, u'a'));
    QVERIFY(waitFor([&] { return w.button(QStringLiteral("clue-delete-confirm")) != nullptr; }));
    w.button(QStringLiteral("clue-delete-confirm"))->click();
    QVERIFY(waitFor([&] { return !holds(page->model()->flow(), u'a'); }));
    QCOMPARE(shown(), 0);

    page->fieldOf(idOf(u'A'))->controller()->replaceText(0, 0, QStringLiteral("再"));
    settle();
    QCOMPARE(stored(), 0);
    QVERIFY(!holds(page->model()->flow(), u'a'));

    QVERIFY(w.replayThroughClaim());
    QVERIFY(holds(page->model()->flow(), u'a'));
    QCOMPARE(stored(), 3);
    QCOMPARE(shown(), 3);
    const auto& ledger = *page->model()->flow().propositionLedger;
    QCOMPARE(std::count_if(ledger.begin(), ledger.end(),
                           [](const SolutionProposition& clue) { return clue.id == clueIdOf(u'a'); }),
             1);
  }

  // Deleting the traced clue ends the trace and its highlight within the highlight's 2 seconds; another
  // highlight goes by itself after them.
  void deletingTheTracedClueEndsTheTrace() {
    PageWindow w;
    SolutionFlowEditorPage* page = openWithOverlay(w, clueFlow());
    QVERIFY(page);
    page->openClueOverlay(clueIdOf(u'b'));
    const QString row = QStringLiteral("proposition-dialog-row-main-") + clueIdOf(u'a').text();
    QWidget* main = nullptr;
    QVERIFY(waitFor([&] {
      settle();
      main = w.window.findChild<QWidget*>(row);
      return main && main->isVisible();
    }));
    QTest::mouseClick(main, Qt::LeftButton, {}, main->rect().center());
    const flow::PropositionTraceController& trace = page->model()->trace();
    QVERIFY(waitFor([&] { return trace.activeClueId() == clueIdOf(u'a').text(); }));
    QVERIFY(pressDelete(w, page, u'a'));
    QVERIFY(waitFor([&] { return w.button(QStringLiteral("clue-delete-confirm")) != nullptr; }));
    w.button(QStringLiteral("clue-delete-confirm"))->click();
    QVERIFY(waitFor([&] { return !holds(page->model()->flow(), u'a'); }));
    QVERIFY(waitFor(
        [&] {
          settle();
          return !trace.activeClueId() && !page->model()->highlightedClueId();
        },
        2000));

    page->openClueOverlay(clueIdOf(u'b'));
    QCOMPARE(page->model()->highlightedClueId(), std::optional(clueIdOf(u'b')));
    QVERIFY(waitFor([&] { return !page->model()->highlightedClueId(); }, 5000));
  }

  // An answer that comes after the page went changes nothing.
  void anAnswerAfterThePageClosedIsDropped() {
    PageWindow w;
    SolutionFlowEditorPage* page = openWithOverlay(w, clueFlow());
    QVERIFY(page);
    QVERIFY(pressDelete(w, page, u'a'));
    QVERIFY(waitFor([&] { return w.button(QStringLiteral("clue-delete-confirm")) != nullptr; }));
    QPointer<QAbstractButton> confirm = w.button(QStringLiteral("clue-delete-confirm"));
    const size_t reports = w.drafts.changed.size();
    w.navigator->close(page);
    QVERIFY(waitFor([&] { return w.page.isNull(); }));
    if (confirm) confirm->click();
    settle();
    QCOMPARE(w.drafts.changed.size(), reports);
  }

  // A clue that only a segment lists goes without a question.
  void aClueOnlyListedGoesAtOnce() {
    PageWindow w;
    SolutionFlowEditorPage* page = openWithOverlay(w, clueFlow());
    QVERIFY(page);
    QVERIFY(pressDelete(w, page, u'c'));
    QVERIFY(waitFor([&] { return !holds(page->model()->flow(), u'c'); }));
    QVERIFY(!dialogNamed(w, "clue-delete-dialog"));
    QCOMPARE(page->model()->flow().segments[1].propositionIds,
             std::optional(std::vector<Uuid>{clueIdOf(u'b')}));
  }

  // The last card of a clue typed away asks once: "删除这条线索" deletes it, "保留线索" keeps it in the
  // ledger; a dismissal keeps it too.
  void theLastCardLeavingTheTextAsks_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("kept");
    QTest::newRow("delete") << "last-embed-delete" << false;
    QTest::newRow("keep") << "last-embed-keep" << true;
    QTest::newRow("dismissed") << "" << true;
  }
  void theLastCardLeavingTheTextAsks() {
    QFETCH(QString, answer);
    QFETCH(bool, kept);
    PageWindow w;
    SolutionFlow flow =
        flowFrom(QStringLiteral("A B"), QStringLiteral("A>B"), SolutionFlowScopeKind::section);
    flow.segments[0].derivationDelta = clueDelta(QStringLiteral("由 #a 得"));
    flow.segments[0].propositionIds = std::vector<Uuid>{clueIdOf(u'a')};
    SolutionProposition a = clueFrom(u'a', QStringLiteral("匀加速"));
    a.linkedSegmentIds = {idOf(u'A')};
    flow.propositionLedger = std::vector<SolutionProposition>{a};
    SolutionFlowEditorPage* page = w.open(flow, SolutionFlowScopeKind::section);
    QVERIFY(page);
    page->select(idOf(u'A'));
    settle();
    RichTextEditor* field = page->fieldOf(idOf(u'A'));
    QVERIFY(field);
    auto* controller = field->controller();
    controller->replaceText(0, controller->length() - 1, QStringLiteral("由此得"));
    QVERIFY(waitFor([&] {
      settle();
      return dialogNamed(w, "last-embed-dialog") != nullptr;
    }));
    QWidget* dialog = dialogNamed(w, "last-embed-dialog");
    QStringList texts;
    for (auto* label : dialog->findChildren<QLabel*>()) texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("移除最后一张线索卡片")));
    if (answer == QStringLiteral("last-embed-delete"))
      screenshot(&w.window, QStringLiteral("flow-last-embed-dialog-light"));
    if (answer.isEmpty()) {
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w.window, Qt::Key_Escape);
    } else {
      w.button(answer)->click();
    }
    QVERIFY(waitFor([&] { return !dialogNamed(w, "last-embed-dialog"); }));
    settle();
    QCOMPARE(holds(page->model()->flow(), u'a'), kept);
    // Asked once: typing on does not ask again.
    controller->replaceText(0, 0, QStringLiteral("再"));
    settle();
    settle();
    QVERIFY(!dialogNamed(w, "last-embed-dialog"));
  }

  void dialogScreenshotsDark() {
    PageWindow w(true);
    SolutionFlowEditorPage* page = openWithOverlay(w, clueFlow());
    QVERIFY(page);
    QVERIFY(pressDelete(w, page, u'a'));
    QVERIFY(waitFor([&] { return w.button(QStringLiteral("clue-delete-cancel")) != nullptr; }));
    screenshot(&w.window, QStringLiteral("flow-clue-delete-dialog-dark"));
    w.button(QStringLiteral("clue-delete-cancel"))->click();
    QVERIFY(waitFor([&] { return !dialogNamed(w, "clue-delete-dialog"); }));
    page->select(idOf(u'B'));
    settle();
    RichTextEditor* field = page->fieldOf(idOf(u'A'));
    QVERIFY(!field);
    page->select(idOf(u'A'));
    settle();
    field = page->fieldOf(idOf(u'A'));
    QVERIFY(field);
    // The output's single card: the derivation still holds three.
    RichTextEditor* output = nullptr;
    for (RichTextEditor* f : page->fields())
      if (f != field) output = f;
    QVERIFY(output);
    output->controller()->replaceText(0, output->controller()->length() - 1, QStringLiteral("结论"));
    settle();
    QVERIFY(!dialogNamed(w, "last-embed-dialog"));
    // b's content still holds a card of a: the text's last card going asks nothing either.
    field->controller()->replaceText(0, field->controller()->length() - 1, QStringLiteral("推导"));
    settle();
    settle();
    QVERIFY(!dialogNamed(w, "last-embed-dialog"));
  }

  void lastEmbedDialogScreenshotDark() {
    PageWindow w(true);
    SolutionFlow flow = flowFrom(QStringLiteral("A"), {}, SolutionFlowScopeKind::section);
    flow.segments[0].derivationDelta = clueDelta(QStringLiteral("#a"));
    flow.segments[0].propositionIds = std::vector<Uuid>{clueIdOf(u'a')};
    SolutionProposition a = clueFrom(u'a');
    a.linkedSegmentIds = {idOf(u'A')};
    flow.propositionLedger = std::vector<SolutionProposition>{a};
    SolutionFlowEditorPage* page = w.open(flow, SolutionFlowScopeKind::section);
    QVERIFY(page);
    RichTextEditor* field = page->fieldOf(idOf(u'A'));
    QVERIFY(field);
    field->controller()->replaceText(0, field->controller()->length() - 1, QStringLiteral("无"));
    QVERIFY(waitFor([&] {
      settle();
      return w.button(QStringLiteral("last-embed-keep")) != nullptr;
    }));
    screenshot(&w.window, QStringLiteral("flow-last-embed-dialog-dark"));
    w.button(QStringLiteral("last-embed-keep"))->click();
  }
};

QTEST_MAIN(TestFlowClueQuestions)
#include "test_flow_clue_questions.moc"
