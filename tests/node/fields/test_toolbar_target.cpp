// Which field the floating toolbar serves and where: the owner's binding, the remembered one, the
// default (last entry with bindings and a rect; section, then content, then answer), focus counting
// only for content and section fields, the placement with its pinning, and the measured height.
#include <QtTest>

#include "node/fields/toolbar_target.h"

using namespace vorlen;
using namespace vorlen::node_fields;
using richtext::editor::RichTextController;

namespace {

const QRectF kRect(0, 300, 400, 200);

// Describes where the focus is: the scope and the controller that has it. The resolver matches
// that controller against the registered bindings.
views::ActiveScopeState activeIn(AppFocusScope scope, RichTextController* controller) {
  return {scope, controller, nullptr};
}

// Host coordinates: the host's top-left corner sits at global (0, 100).
std::optional<QPointF> toHost(QPointF global) {
  // With this shift a viewport top at global y 150 lies at 50 in the host, the value the
  // placements below expect.
  return global - QPointF(0, 100);
}
// Acts as a host that has no size yet and so cannot map any point.
std::optional<QPointF> noSize(QPointF) {
  return std::nullopt;
}

}  // namespace

class ToolbarTargetTest : public QObject {
  Q_OBJECT
 private slots:
  // Entry b is registered last but has no rect at first, so a is chosen. Once b has one as well, b
  // wins by being later.
  void theDefaultIsTheLastEntryWithBindingsAndARect() {
    NodeEditorOverlayHostState state;
    RichTextController first, second, answer;
    state.registerToolbarBinding({&first}, AppFocusScope::sectionEditor, QStringLiteral("a"));
    state.registerToolbarBinding({&second}, AppFocusScope::sectionEditor, QStringLiteral("b"));
    state.updateGeometry(QStringLiteral("a"), kRect, std::nullopt, std::nullopt);
    ToolbarTargetResolver resolver;
    QCOMPARE(resolver.resolve(state, {}).editorScopeId, std::optional(QStringLiteral("a")));
    state.updateGeometry(QStringLiteral("b"), kRect, std::nullopt, std::nullopt);
    // A new resolver is used because one that has already resolved may hold on to its remembered
    // field, which would hide the default.
    ToolbarTargetResolver fresh;
    const ToolbarTarget target = fresh.resolve(state, {});
    QCOMPARE(target.editorScopeId, std::optional(QStringLiteral("b")));
    QCOMPARE(target.scope, AppFocusScope::sectionEditor);
    QVERIFY(!isTargetFocused(target, {}));

    // Section before content before answer within the entry.
    NodeEditorOverlayHostState question;
    RichTextController content;
    question.registerToolbarBinding({&answer}, AppFocusScope::answerEditor, QStringLiteral("q"));
    ToolbarTargetResolver third;
    // Entry q has no rect at any time and is still served, so a missing rect does not leave a lone
    // entry without a target.
    QCOMPARE(third.resolve(question, {}).scope, AppFocusScope::answerEditor);
    question.registerToolbarBinding({&content}, AppFocusScope::contentEditor, QStringLiteral("q"));
    // The answer was registered before the content, yet content is chosen: the order within an
    // entry follows the scope, not the registration.
    QCOMPARE(ToolbarTargetResolver().resolve(question, {}).scope, AppFocusScope::contentEditor);

    // No entries: the empty target.
    NodeEditorOverlayHostState empty;
    QVERIFY(ToolbarTargetResolver().resolve(empty, {}).isEmpty());
  }

  // Only s has a rect, so the default would be s. The active controller leads to q instead. One
  // resolver is kept throughout, because the memory checked at the end lives in it.
  void theActiveControllerWinsAndIsRemembered() {
    NodeEditorOverlayHostState state;
    RichTextController content, answer, body;
    state.registerToolbarBinding({&content}, AppFocusScope::contentEditor, QStringLiteral("q"));
    state.registerToolbarBinding({&answer}, AppFocusScope::answerEditor, QStringLiteral("q"));
    state.registerToolbarBinding({&body}, AppFocusScope::sectionEditor, QStringLiteral("s"));
    state.updateGeometry(QStringLiteral("s"), kRect, std::nullopt, std::nullopt);
    ToolbarTargetResolver resolver;
    const auto onAnswer = activeIn(AppFocusScope::answerEditor, &answer);
    const ToolbarTarget answering = resolver.resolve(state, onAnswer);
    QCOMPARE(answering.scope, AppFocusScope::answerEditor);
    // Answers are served but never count as focused.
    QVERIFY(!isTargetFocused(answering, onAnswer));
    QVERIFY(!toolbarFieldKey(answering));
    const auto onContent = activeIn(AppFocusScope::contentEditor, &content);
    const ToolbarTarget target = resolver.resolve(state, onContent);
    QCOMPARE(target.editorScopeId, std::optional(QStringLiteral("q")));
    QVERIFY(isTargetFocused(target, onContent));
    // The key starts with the entry id and the scope name. What follows the second colon is left
    // open here.
    QVERIFY(toolbarFieldKey(target)->startsWith(QStringLiteral("q:contentEditor:")));
    // Focus moves to a dialog: the remembered field stays the target, unfocused.
    const ToolbarTarget remembered = resolver.resolve(state, activeIn(AppFocusScope::dialog, nullptr));
    QCOMPARE(remembered.scope, AppFocusScope::contentEditor);
    QVERIFY(!isTargetFocused(remembered, activeIn(AppFocusScope::dialog, nullptr)));
  }

  // The top line is at global 150, host 50. A slot starting at 200 lies below it, so visibility is
  // 0 and the slot's own height of 300 is used. A slot starting at 150 is level with the line,
  // which already pins the toolbar, and its height of 0.5 is too small to use, so the default
  // height applies.
  void theToolbarIsPinnedOnceTheFieldStartsAboveTheTopLine() {
    ToolbarPlacer placer;
    NodeEditorViewState entry;
    entry.editorScopeId = QStringLiteral("s");
    entry.viewportTop = 150;
    entry.slotRect = QRectF(0, 200, 400, 300);
    QCOMPARE(placer.place(&entry, toHost, 0, false), (ToolbarPlacement{50, 0.0, 300}));
    entry.slotRect = QRectF(0, 150, 400, 0.5);
    QCOMPARE(placer.place(&entry, toHost, 0, false),
             (ToolbarPlacement{50, 1.0, ToolbarPlacer::kDefaultHeight}));
    QVERIFY(placer.pinned());
    // Without a slot or a size nothing is pinned.
    entry.slotRect.reset();
    QCOMPARE(placer.place(&entry, toHost, 0, false).visibility, 0.0);
    entry.slotRect = QRectF(0, 0, 400, 300);
    // When points cannot be mapped, the top falls back to 0 and the slot's height is not used
    // either.
    QCOMPARE(placer.place(&entry, noSize, 0, false),
             (ToolbarPlacement{0, 0.0, ToolbarPlacer::kDefaultHeight}));
    // Without an entry the top is -100, which is global y 0 seen from the host.
    QCOMPARE(placer.place(nullptr, toHost, 0, false),
             (ToolbarPlacement{-100, 0.0, ToolbarPlacer::kDefaultHeight}));
  }

  // Reports are compared with the height that was kept, not with the last one reported. From 88, a
  // report of 88.3 is dropped, while 88.5 is exactly half a pixel away and accepted, although it
  // is just 0.2 above the dropped one.
  void theMeasuredHeightChangesByHalfAPixelAtLeast() {
    ToolbarPlacer placer;
    QVERIFY(placer.reportHeight(88));
    QVERIFY(!placer.reportHeight(88.3));
    QCOMPARE(placer.measuredHeight(), 88.0);
    QVERIFY(placer.reportHeight(88.5));
    QCOMPARE(placer.measuredHeight(), 88.5);
    NodeEditorViewState entry;
    entry.editorScopeId = QStringLiteral("s");
    // This entry has no slot, so the measured height takes the place of the default one.
    QCOMPARE(placer.place(&entry, toHost, 0, false).height, 88.5);
  }
};

// No widget is created in these tests, so a core application is enough.
QTEST_GUILESS_MAIN(ToolbarTargetTest)
#include "test_toolbar_target.moc"
