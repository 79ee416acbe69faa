// The author's to-do types from the stand-in, and the viewer the to-do views follow.
#include <QSignalSpy>
#include <QtTest>

#include "richtext/editors/todo/todo_type_holders.h"
#include "richtext/embed_views/todo_viewer.h"
#include "signed_in_world.h"

using namespace vorlen;
using namespace vorlen::todo;

namespace {

// Null while the holder has no value yet, which lets QTRY_VERIFY poll it. The pointer leads into
// the holder's own value, so it should be fetched again after a change.
const std::vector<TodoTypeView>* loaded(state::StateContainer& container) {
  const auto* value = container.peek(todoTypesProvider);
  return value && value->hasValue() ? value->valueOrNull() : nullptr;
}

}  // namespace

// The viewer is reached through a global accessor, while the container and the owner object belong
// to a single test.
class TodoTypeHoldersTest : public QObject {
  Q_OBJECT
 private slots:
  void anAuthorGetsTheirTypesAfterTheBuiltInOne() {
    test::SignedInWorld world;
    QObject owner;
    bindTodoViewer(*world.container, &owner);
    QTRY_VERIFY(loaded(*world.container));
    const auto& types = *loaded(*world.container);
    QCOMPARE(types.size(), size_t(3));
    QCOMPARE(types[0], defaultTodoType());
    QCOMPARE(types[1].name, u"复核"_qs);
    QCOMPARE(richtext::currentTodoViewer().types(), types);
    QCOMPARE(richtext::currentTodoViewer().authorId(), std::optional(test::kMe.text()));
  }

  void signedOutIsTheBuiltInTypeAndNobody() {
    // The false starts the world with nobody signed in. The list still arrives, holding just the
    // built-in type, and the viewer has no author id.
    test::SignedInWorld world(false);
    QObject owner;
    bindTodoViewer(*world.container, &owner);
    QTRY_VERIFY(loaded(*world.container));
    QCOMPARE(*loaded(*world.container), std::vector<TodoTypeView>{defaultTodoType()});
    QVERIFY(!richtext::currentTodoViewer().authorId());
  }

  void aFailedLoadLeavesTheBuiltInType() {
    // Null stands for a list that could not be loaded. The function is called directly, so no
    // world is needed.
    QCOMPARE(todoTypeListOf(nullptr), std::vector<TodoTypeView>{defaultTodoType()});
  }
};

QTEST_MAIN(TodoTypeHoldersTest)
#include "test_todo_type_holders.moc"
