// The step workspace of the editor page: what it shows for each kind of step and the keys of its
// fields, which field is active through focus, the 75 ms blur, the toolbar's pin and drawer, docking,
// hit tests, focus requests with their 2-second highlights, and a locate to a segment the flow lacks.
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QtTest>

#include "flow/editor/views/flow_font_substitutions.h"
#include "flow/model/views/segment_card_frames.h"
#include "flow_page_fixture.h"
#include "frame/state/state_error.h"

using namespace flow_page;
using namespace flow_fixtures;

namespace {

// A toolbar with one button, as tall as a real one.
FlowRichToolbarFactory fakeToolbar(int* built) {
  // The counter is captured as a pointer, so each bar the page asks for raises the caller's int.
  // The bar is returned without a parent, and the page places it.
  return [built](const FlowFieldToolbarInputs& inputs) -> QWidget* {
    ++*built;
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("fake-toolbar"));
    // The docking test compares this 40 with the pane's toolbar height and with the slot's, so the
    // numbers must change together.
    bar->setFixedHeight(40);
    auto* bold = new QPushButton(QStringLiteral("B"), bar);
    bold->setObjectName(QStringLiteral("fake-bold"));
    // Without a focus policy a click leaves the keyboard focus in the text field. The tests
    // therefore clear the field's focus themselves when they want a blur.
    bold->setFocusPolicy(Qt::NoFocus);
    auto* drawer = new QPushButton(QStringLiteral("线索"), bar);
    drawer->setObjectName(QStringLiteral("fake-drawer"));
    // The bar has no layout. Both buttons would sit at its origin, and a click meant for one could
    // land on the other.
    drawer->move(40, 0);
    drawer->setFocusPolicy(Qt::NoFocus);
    // The lambda is mutable and flips its own copy of the open state, which starts from the
    // inputs. A toolbar built anew therefore begins with what the page believes, not with what an
    // earlier bar last showed. With the bar as context the connection ends when the bar is
    // destroyed.
    QObject::connect(drawer, &QPushButton::clicked, bar,
                     [open = inputs.expanded, toggle = inputs.onExpandedChanged]() mutable {
                       open = !open;
                       toggle(open);
                     });
    return bar;
  };
}

// Returns a copy of the key, or nullopt when no field is active, so one helper serves both the
// comparisons and the checks for no active field.
std::optional<QString> activeKey(SolutionFlowEditorPage* page) {
  const auto& active = page->model()->activeField();
  return active ? std::optional(active->fieldKey) : std::nullopt;
}

// Turns a fixture letter into the key under which the pane files the editor, its pin, its blur and
// its toolbar slot.
QString key(QChar segment, StepFieldName name) {
  return segmentFieldKey(idOf(segment), name);
}

// Presses where the app's pointer routing sees it.
void pressAt(QWidget* widget, QPoint at = {4, 4}) {
  // The point is relative to the widget, and the default lies near its top left corner, inside
  // even a small button.
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

}  // namespace

// Each slot opens a page window of its own, so no selection, pin or running timer carries over to
// the next. Where a check follows without settle(), it also says that the effect is immediate;
// adding a settle() there would weaken the test.
class TestStepWorkspace : public QObject {
  Q_OBJECT
 private slots:
  void whatEachStepShows() {
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(questionFlow()));
    StepWorkspace* pane = w.page->workspace();
    // The first step is the stem: its editor, with the clue explanation as its one field.
    QCOMPARE(pane->fields().size(), size_t(1));
    QVERIFY(pane->fieldByKey(stemExplanationKey(idOf(u'S'))));
    QVERIFY(pane->findChild<QWidget*>(u"stem-"_qs + idOf(u'S').text()));
    QVERIFY(pane->findChild<QWidget*>(QStringLiteral("stem-card-view")));
    w.page->select(idOf(u'A'));
    settle();
    QCOMPARE(pane->fields().size(), size_t(2));
    QVERIFY(pane->fieldByKey(key(u'A', StepFieldName::derivation)));
    QVERIFY(pane->fieldByKey(key(u'A', StepFieldName::output)));
    w.page->select(idOf(u'C'));
    settle();
    // One field after the two of the step before shows that the old step's editors have left the
    // list.
    QCOMPARE(pane->fields().size(), size_t(1));
    QVERIFY(pane->fieldByKey(key(u'C', StepFieldName::narrative)));
    QCOMPARE(pane->findChild<QLabel*>(QStringLiteral("flow-step-title"))->text(), QStringLiteral("补充叙述"));

    // Typing reaches the draft at once and keeps the editor.
    RichTextEditor* field = pane->fields()[0];
    // Position 0 with length 0 replaces nothing and inserts in front. The stored text begins with
    // 叙述, so the draft must now contain 先叙述.
    field->controller()->replaceText(0, 0, QStringLiteral("先"));
    // Guards the next line, since back() on an empty list is undefined.
    QVERIFY(!w.drafts.changed.empty());
    // The flow's order is S, A, C, so index 2 is the narrative step selected above.
    QVERIFY(w.drafts.changed.back().segments[2].narrativeDelta->contains(QStringLiteral("先叙述")));
    // Compares pointers, not contents: an editor rebuilt on each keystroke would hold the same
    // text but lose its cursor and focus.
    QCOMPARE(pane->fields()[0], field);

    // A new section flow is one logical step: its derivation, the output offered behind a button.
    PageWindow section;
    // No flow is passed in, so the page has to supply the single segment itself.
    QVERIFY(section.open(std::nullopt, SolutionFlowScopeKind::section));
    QCOMPARE(section.page->currentFlow().segments.size(), size_t(1));
    QCOMPARE(section.page->fields().size(), size_t(1));
    QVERIFY(section.window.findChild<QPushButton*>(QStringLiteral("segment-card-add-output")));
  }

  void focusActivatesAndTheBlurWaits() {
    PageWindow w;
    QVERIFY(w.exposed);
    int built = 0;
    SolutionFlowEditorLaunch launch = w.launch(questionFlow());
    launch.toolbarFactory = fakeToolbar(&built);
    // The path names the whole flow and no field, so the page opens on this step with both of its
    // editors present but neither one focused by the launch.
    launch.locate.target =
        values::SolutionFlowLocateFocus{idOf(u'A'), std::nullopt, QStringLiteral("solutionFlow")};
    QVERIFY(w.open(std::move(launch)));
    StepWorkspace* pane = w.page->workspace();
    RichTextEditor* derivation = pane->fieldByKey(key(u'A', StepFieldName::derivation));
    RichTextEditor* output = pane->fieldByKey(key(u'A', StepFieldName::output));
    derivation->setFocus();
    QCOMPARE(activeKey(w.page), key(u'A', StepFieldName::derivation));
    // What the page offers to its toolbar is the focused editor's own controller, so a command
    // from the bar changes this text and not another field's.
    QCOMPARE(w.scope().controller, derivation->controller());
    QVERIFY(w.page->toolbar());
    // From derivation to output: the output is active at once, the derivation's blur finds nothing.
    output->setFocus();
    // Qt tells the old widget that it lost the focus before it tells the new one that it gained
    // it. The derivation's blur timer is thus already running when the output becomes active.
    QCOMPARE(activeKey(w.page), key(u'A', StepFieldName::output));
    QCOMPARE(pane->blurKey(), key(u'A', StepFieldName::derivation));
    // When the timer ends it holds the derivation's key, while the output is active. The keys
    // differ, so nothing is released; a blur that cleared whatever field is active would fail the
    // check after this wait.
    QVERIFY(waitFor([&] { return !pane->isBlurPending(); }));
    QCOMPARE(activeKey(w.page), key(u'A', StepFieldName::output));
    // A press on empty workspace space releases it 75 ms later.
    pressAt(pane->scrollArea()->widget(), {4, pane->scrollArea()->widget()->height() - 4});
    // Directly after the press the field is still active and only the timer has started. That
    // delay is what gives a following focus change or toolbar press the chance to keep a field.
    QCOMPARE(activeKey(w.page), key(u'A', StepFieldName::output));
    QVERIFY(pane->isBlurPending());
    QVERIFY(waitFor([&] { return !activeKey(w.page); }));
    // The toolbar goes with the active field.
    QVERIFY(!w.page->toolbar());
  }

  void theToolbarPinsAndItsDrawerKeepsTheField() {
    PageWindow w;
    QVERIFY(w.exposed);
    int built = 0;
    SolutionFlowEditorLaunch launch = w.launch(questionFlow());
    launch.toolbarFactory = fakeToolbar(&built);
    QVERIFY(w.open(std::move(launch)));
    w.page->select(idOf(u'A'));
    settle();
    StepWorkspace* pane = w.page->workspace();
    const QString derivationKey = key(u'A', StepFieldName::derivation);
    pane->fieldByKey(derivationKey)->setFocus();
    QVERIFY(w.page->toolbar());
    // A press on a toolbar button: the field loses the focus but stays active.
    pressAt(w.page->toolbar()->findChild<QPushButton*>(QStringLiteral("fake-bold")));
    // The press pins the field under its key, and the pin is what the coming blur runs into.
    QCOMPARE(pane->pinnedKey(), derivationKey);
    // The button takes no focus, so the loss is made by hand. In the test above such a blur
    // released the field; here the pin has to hold it.
    pane->fieldByKey(derivationKey)->clearFocus();
    QVERIFY(waitFor([&] { return !pane->isBlurPending(); }));
    QCOMPARE(activeKey(w.page), derivationKey);

    // An open drawer keeps the field after an outside press, until it closes.
    pressAt(w.page->toolbar()->findChild<QPushButton*>(QStringLiteral("fake-drawer")));
    settle();
    // The same press on empty space that releases a field when no drawer is open.
    pressAt(pane->scrollArea()->widget(), {4, pane->scrollArea()->widget()->height() - 4});
    QVERIFY(waitFor([&] { return !pane->isBlurPending(); }));
    QCOMPARE(activeKey(w.page), derivationKey);
    // The drawer and the pin are undone one after the other, through the pane's own methods
    // instead of the toolbar's buttons. After both, the field may be released.
    pane->setToolbarExpanded(derivationKey, false);
    settle();
    pane->unpinField(derivationKey);
    pane->fieldByKey(derivationKey)->clearFocus();
    QVERIFY(waitFor([&] { return !activeKey(w.page); }));
  }

  void theToolbarDocksAndItsSlotKeepsItsHeight() {
    // The window is low so that the long derivation set below has to scroll.
    PageWindow w(false, {1100, 420});
    QVERIFY(w.exposed);
    int built = 0;
    SolutionFlow flow = questionFlow();
    // The literal ends in the two characters backslash and n, not in a line break. Repeated 40
    // times it is 280 characters long, and chopped(2) takes the last pair off, which leaves 278
    // and no empty line at the end.
    flow.segments[1].derivationDelta =
        textDelta(QString(QStringLiteral("很长的推导\\n")).repeated(40).chopped(2));
    SolutionFlowEditorLaunch launch = w.launch(flow);
    launch.toolbarFactory = fakeToolbar(&built);
    QVERIFY(w.open(std::move(launch)));
    w.page->select(idOf(u'A'));
    settle();
    StepWorkspace* pane = w.page->workspace();
    const QString outputKey = key(u'A', StepFieldName::output);
    pane->fieldByKey(key(u'A', StepFieldName::derivation))->setFocus();
    settle();
    QVERIFY(!pane->isToolbarDocked());
    QCOMPARE(pane->toolbarHeight(), 40.0);
    QWidget* slot = pane->toolbarSlot(key(u'A', StepFieldName::derivation));
    QScrollBar* bar = pane->scrollArea()->verticalScrollBar();
    // Checks the setup: half of a range above 100 scrolls by at least 50 pixels, more than the
    // toolbar's 40.
    QVERIFY(bar->maximum() > 100);
    // Measured while the bar stands at 0 and relative to the pane, which does not scroll itself.
    // The later check subtracts the full scroll value, so it holds only for a position taken
    // before scrolling.
    const int belowSlot = pane->fieldByKey(key(u'A', StepFieldName::derivation))->mapTo(pane, QPoint()).y();
    bar->setValue(bar->maximum() / 2);
    settle();
    QVERIFY(pane->isToolbarDocked());
    // The slot stays 40 high although the toolbar has left it. If it collapsed, the text would
    // jump: a field at 120 scrolled by 150 belongs at -30, but would land at -70.
    QCOMPARE(slot->height(), 40);
    QCOMPARE(w.page->toolbar()->mapTo(pane, QPoint()).y(), 0);
    // The text under the slot moved by the scroll only.
    QCOMPARE(pane->fieldByKey(key(u'A', StepFieldName::derivation))->mapTo(pane, QPoint()).y(),
             belowSlot - bar->value());
    // The key asked for is the output's, though the toolbar serves the derivation: a point on the
    // docked bar counts for another field of the step too.
    QVERIFY(pane->hitsToolbarSlot(w.page->toolbar()->mapToGlobal(QPoint(2, 2)), outputKey));
    bar->setValue(0);
    settle();
    QVERIFY(!pane->isToolbarDocked());
    // Docking moves the toolbar to another parent, and scrolling back returns it to the very slot
    // it came from, which has to survive in between.
    QCOMPARE(w.page->toolbar()->parentWidget(), slot);
  }

  void hitTestsOfViewsNotLaidOut() {
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(questionFlow()));
    w.page->select(idOf(u'A'));
    settle();
    StepWorkspace* pane = w.page->workspace();
    const QString derivationKey = key(u'A', StepFieldName::derivation);
    RichTextEditor* field = pane->fieldByKey(derivationKey);
    const QPoint inside = field->mapToGlobal(QPoint(3, 3));
    // Shows that the point does hit the field, so the refusals below come from the key or the
    // visibility and not from a bad point.
    QVERIFY(pane->hitsFieldRegion(inside, derivationKey));
    // An unknown key, a slot of no toolbar, a hidden page.
    QVERIFY(!pane->hitsFieldRegion(inside, QStringLiteral("segment:nope:derivation")));
    // No field has been focused, so there is no toolbar and its slot cannot be hit.
    QVERIFY(!pane->hitsToolbarSlot(inside, derivationKey));
    w.page->hide();
    // Same point and key as in the first check; only the page's visibility has changed.
    QVERIFY(!pane->hitsFieldRegion(inside, derivationKey));
    FlowTapRegionRegistry regions;
    // A registry with nothing registered answers no to both questions.
    QVERIFY(!regions.hitsInside(inside) && !regions.hitsAny(inside));
  }

  void focusLocationCases() {
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(questionFlow()));
    std::vector<std::optional<Uuid>> overlays;
    // Records every request to show or clear a clue, so the test can check the calls that were
    // made as well as the final state.
    w.page->clueOverlay().attach([&](const std::optional<Uuid>& clue) {
      overlays.push_back(clue);
      return true;
    });
    StepWorkspace* pane = w.page->workspace();
    const Uuid clue = clueIdOf(u'a');
    pane->focusLocation(std::nullopt, std::nullopt, u"propositionLedger."_qs + clue.text() + u".content"_qs);
    // The middle part of the path is read as the clue's id.
    QCOMPARE(w.page->model()->highlightedClueId(), std::optional(clue));
    pane->focusLocation(std::nullopt, std::nullopt, QStringLiteral("propositionLedger.not-a-uuid"));
    // Not a ledger path: nothing.
    pane->focusLocation(std::nullopt, std::nullopt, QStringLiteral("derivationDelta"));
    // Three requests leave two records: the valid id, then nullopt for the text that is no id. The
    // third path has no ledger prefix and never reaches the overlay.
    QCOMPARE(overlays, (std::vector<std::optional<Uuid>>{clue, std::nullopt}));
    // Every request starts afresh.
    QVERIFY(!w.page->model()->highlightedClueId());

    pane->focusLocation(idOf(u'A'), std::nullopt, QStringLiteral("derivationDelta"));
    QCOMPARE(w.page->model()->selectedSegmentId(), std::optional(idOf(u'A')));
    // The step is selected at once, but its editor is only focused after the event loop has run,
    // so no field is highlighted yet.
    QVERIFY(!pane->focusFieldName());
    settle();
    // The path derivationDelta becomes the field name derivation.
    QCOMPARE(pane->focusFieldName(), std::optional(QStringLiteral("derivation")));
    QVERIFY(pane->fieldByKey(key(u'A', StepFieldName::derivation))->hasFocus());
    // The request is used up. Were it still pending, a later rebuild could pull the focus back to
    // this field.
    QVERIFY(!pane->pendingFocusPath());
    // The limit of 3000 ms leaves a second beyond the highlight's two.
    QVERIFY(waitFor([&] { return !pane->focusFieldName(); }, 3000));
  }

  // A located field's highlight frame and a flashed step's shell change over 180 ms, eased out, and back
  // once the 2-second highlight ends.
  void theFramesChangeOverTheirTransition() {
    PageWindow w;
    QVERIFY(w.exposed);
    SolutionFlowEditorLaunch launch = w.launch(questionFlow());
    launch.locate.target =
        values::SolutionFlowLocateFocus{idOf(u'A'), std::nullopt, QStringLiteral("solutionFlow")};
    QVERIFY(w.open(std::move(launch)));
    auto* shell =
        w.page->findChild<flow_views::SegmentCardShell*>(u"segment-"_qs + idOf(u'A').text() + u"-panel"_qs);
    QVERIFY(shell && shell->isSelected());
    const QVariantAnimation* change = shell->transition().animation();
    QCOMPARE(change->duration(), 180);
    // A linear curve gives exactly 0.5 at half time and a cubic ease-out 0.875, so 0.6 tells the
    // two kinds apart without fixing the curve.
    QVERIFY(change->easingCurve().valueForProgress(0.5) > 0.6);
    // The full value must be reached before the way back is checked; otherwise a transition that
    // never started would pass the next wait.
    QVERIFY(waitFor([&] { return shell->transition().value() == 1.0; }));
    QVERIFY(waitFor([&] { return !shell->isSelected() && shell->transition().value() == 0.0; }, 4000));

    StepWorkspace* pane = w.page->workspace();
    pane->focusLocation(idOf(u'A'), std::nullopt, QStringLiteral("derivationDelta"));
    settle();
    auto* frame = w.page->findChild<flow_views::HighlightFrame*>(u"segment-"_qs + idOf(u'A').text() +
                                                                 u"-derivation"_qs);
    QVERIFY(frame && frame->active());
    QCOMPARE(frame->transition().animation()->duration(), 180);
    // A lambda, so that each round of waitFor reads the margin again while it moves between 0 and
    // 8.
    const auto padding = [&] { return frame->layout()->contentsMargins().left(); };
    QVERIFY(waitFor([&] { return padding() == 8; }));
    // The highlight ends first and the padding then shrinks, so both conditions share one wait
    // that covers the 2 seconds and the 180 ms.
    QVERIFY(waitFor([&] { return !frame->active() && padding() == 0; }, 4000));
  }

  void openingAtAPlace() {
    PageWindow w;
    QVERIFY(w.exposed);
    // Without a field path the step flashes for 2 seconds.
    SolutionFlowEditorLaunch launch = w.launch(questionFlow());
    launch.locate.target =
        values::SolutionFlowLocateFocus{idOf(u'C'), std::nullopt, QStringLiteral("solutionFlow")};
    QVERIFY(w.open(std::move(launch)));
    QCOMPARE(w.page->locatedSegment(), std::optional(idOf(u'C')));
    QCOMPARE(w.page->workspace()->flashSegmentId(), std::optional(idOf(u'C')));
    QVERIFY(waitFor([&] { return !w.page->workspace()->flashSegmentId(); }, 3000));
    // The launches share one window, so each page must be gone before the next opens; otherwise
    // the checks could read the old page's highlight.
    w.navigator->close(w.page);
    QVERIFY(w.gone());

    // With one the field opens and is highlighted instead.
    launch = w.launch(questionFlow());
    launch.locate.target =
        values::SolutionFlowLocateFocus{idOf(u'A'), std::nullopt, QStringLiteral("outputDelta")};
    QVERIFY(w.open(std::move(launch)));
    QVERIFY(!w.page->workspace()->flashSegmentId());
    QCOMPARE(w.page->workspace()->focusFieldName(), std::optional(QStringLiteral("output")));
    w.navigator->close(w.page);
    QVERIFY(w.gone());

    // A segment the flow lacks: no place, the first step selected.
    launch = w.launch(questionFlow());
    // A fresh random id matches no segment of the fixture's flow.
    launch.locate.target =
        values::SolutionFlowLocateFocus{Uuid::generate(), std::nullopt, QStringLiteral("derivationDelta")};
    QVERIFY(w.open(std::move(launch)));
    QVERIFY(!w.page->locatedSegment());
    QCOMPARE(w.page->model()->selectedSegmentId(), std::optional(idOf(u'S')));
    // The field path is dropped together with the unknown segment, so it cannot be applied later
    // to the step selected in its place.
    QVERIFY(!w.page->workspace()->pendingFocusPath());
  }

  void theBuildersOnceTheAppsStateIsGone() {
    PageWindow w;
    QVERIFY(w.exposed);
    int calls = 0;
    SolutionFlowEditorLaunch launch = w.launch(questionFlow());
    launch.services.embedBuilders = [&calls]() -> richtext::editor::EmbedBuilders {
      // The first two calls return an empty list and the third throws, so the failure comes while
      // the page is already in use.
      if (++calls > 2) throw state::ContainerDisposedError(QStringLiteral("gone"));
      return {};
    };
    QVERIFY(w.open(std::move(launch)));
    w.page->select(idOf(u'A'));
    settle();
    // The source fails once and is not asked again: the fields keep the list it gave last.
    QCOMPARE(w.page->fields().size(), size_t(2));
    // Taken before another step and an explicit rebuild. Both build fields again, so a renewed
    // request would raise the count above this number.
    const int asked = calls;
    w.page->select(idOf(u'C'));
    w.page->workspace()->rebuild();
    settle();
    QCOMPARE(calls, asked);
    QCOMPARE(w.page->fields().size(), size_t(1));
  }

  void aKeyWithoutASegmentIdIsNoFieldOfTheStep() {
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(questionFlow()));
    w.page->select(idOf(u'A'));
    settle();
    RichTextEditor* field = w.page->workspace()->fieldByKey(key(u'A', StepFieldName::derivation));
    // It has the three parts of a field key, but no segment can be read from the middle one.
    const QString odd = QStringLiteral("segment:not-a-uuid:derivation");
    w.page->workspace()->activateField(field, odd);
    QCOMPARE(activeKey(w.page), odd);
    // The key is accepted as active although the editor belongs to the selected step. Since it
    // leads to no segment, it is reported as stale at once.
    QCOMPARE(w.page->model()->staleActiveFieldKey(), std::optional(odd));
  }

  void storedFontFamiliesDrawInInstalledOnes() {
    PageWindow w;
    QVERIFY(w.open(questionFlow()));
    const QStringList installed = QFontDatabase::families();
    for (const FontSubstitution& substitution : storedFontSubstitutions()) {
      // A family that is installed draws as itself and needs no substitute.
      if (installed.contains(substitution.stored)) continue;
      const QStringList substitutes = QFont::substitutes(substitution.stored);
      const bool anyCandidate =
          std::any_of(substitution.candidates.begin(), substitution.candidates.end(),
                      [&](const QString& family) { return installed.contains(family); });
      // Checked in both directions: a substitute is set exactly when at least one candidate is
      // installed. On a machine with none of them the list has to stay empty.
      QCOMPARE(!substitutes.isEmpty(), anyCandidate);
    }
    // A field's text in a stored family is drawn in the installed one.
    if (!installed.contains(QStringLiteral("Menlo")) &&
        installed.contains(QStringLiteral("DejaVu Sans Mono")))
      QCOMPARE(QFontInfo(QFont(QStringLiteral("Menlo"))).family(), QStringLiteral("DejaVu Sans Mono"));
  }

  void anotherStepTakesTheActiveFieldAwayAFrameLater() {
    PageWindow w;
    QVERIFY(w.exposed);
    QVERIFY(w.open(questionFlow()));
    w.page->select(idOf(u'A'));
    settle();
    w.page->workspace()->fieldByKey(key(u'A', StepFieldName::derivation))->setFocus();
    QCOMPARE(activeKey(w.page), key(u'A', StepFieldName::derivation));
    w.page->select(idOf(u'C'));
    // Read before the event loop runs: the old field is still active although its step is no
    // longer selected, so code called in between must cope with that pair.
    QVERIFY(activeKey(w.page));
    settle();
    QVERIFY(waitFor([&] { return !activeKey(w.page); }));
  }
};

// The macro creates the QApplication that the widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestStepWorkspace)
#include "test_step_workspace.moc"
