// The viewer the to-do views follow: the signed-in author and their to-do types from the stand-in.
#include <QtTest>

#include "richtext/editors/todo/todo_type_holders.h"
#include "richtext/editors/todo/todo_viewer_binding.h"
#include "richtext/embed_views/todo_viewer.h"
#include "signed_in_world.h"

using namespace vorlen;
using namespace vorlen::todo;

// Each test binds the viewer to its own container and polls until the binding has brought over the
// author id and types. The viewer itself is reached through a global accessor, so a value set in
// it is there before a world is bound.
class TodoViewerBindingTest : public QObject {
  Q_OBJECT
 private slots:
  void anAuthorSeesTheirTypesAfterTheBuiltInOne() {
    test::SignedInWorld world;
    world.server.seed(
        Json{{"users", {{{"authUserId", test::kMe.text().toStdString()}, {"scopeNames", {"author"}}}}},
             {"todoTypes",
              {{{"authUserId", test::kMe.text().toStdString()},
                {"name", "复核"},
                {"icon", "bug"},
                {"color", "#F43F5E"}}}}});
    QObject owner;
    bindTodoViewer(*world.container, &owner);
    // The types arrive asynchronously, so the size is awaited first; reading index 1 below is
    // valid only once there are two entries.
    QTRY_COMPARE(richtext::currentTodoViewer().types().size(), size_t(2));
    QCOMPARE(richtext::currentTodoViewer().types()[0], defaultTodoType());
    QCOMPARE(richtext::currentTodoViewer().types()[1].name, u"复核"_qs);
    QCOMPARE(richtext::currentTodoViewer().authorId(), std::optional(test::kMe.text()));
  }

  void signedOutIsTheBuiltInTypeAndNobody() {
    // A stale id is put in before binding. Without it an empty id at the end could simply be the
    // initial state, not something the binding cleared.
    richtext::currentTodoViewer().setAuthorId(u"someone"_qs);
    test::SignedInWorld world(false);
    QObject owner;
    bindTodoViewer(*world.container, &owner);
    QTRY_VERIFY(!richtext::currentTodoViewer().authorId());
    QCOMPARE(richtext::currentTodoViewer().types(), std::vector<TodoTypeView>{defaultTodoType()});
  }
};

QTEST_MAIN(TodoViewerBindingTest)
#include "test_todo_viewer_binding.moc"
