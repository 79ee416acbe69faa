// To-do types: the colour and icon lookups, the list built from the server's records, and the shared
// holder with its changes against the stand-in server.
#include <QtTest>

#include "await_task.h"
#include "frame/app_state/await_holder.h"
#include "richtext/editors/todo/todo_type_holders.h"
#include "signed_in_world.h"
#include "stand_in_todo_types.h"

using namespace vorlen;
using namespace vorlen::todo;
using test::SignedInWorld;

namespace {

// Differs from test::kMe, so types seeded under it belong to somebody other than the signed-in
// user.
const Uuid kOtherAuthor = Uuid::fromText(u"9b8a7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");

// Gives the signed-in user the author scope, without which the type calls are refused with
// InsufficientRoleError. By default no types are seeded.
void seedAuthor(SignedInWorld& world, Json types = Json::array()) {
  world.server.seed(
      Json{{"users", {{{"authUserId", test::kMe.text().toStdString()}, {"scopeNames", {"author"}}}}},
           {"todoTypes", std::move(types)}});
}

// Without an id the key is left out altogether, which is not the same as passing 0: in the holder
// test the type without an id is listed and the one with id 0 is not.
Json seededType(const char* name, const char* icon, const char* color, std::optional<qint64> id = {}) {
  Json type{{"authUserId", test::kMe.text().toStdString()}, {"name", name}, {"icon", icon}, {"color", color}};
  if (id) type["id"] = *id;
  return type;
}

// A failed load comes back as a list whose `loaded` is false, so this does not throw in that case.
TodoTypeList loadedList(state::StateContainer& container) {
  return test::runTask(app_state::awaitHolderValue(container, todoTypesProvider));
}

QStringList namesOf(const std::vector<TodoTypeView>& types) {
  QStringList names;
  for (const auto& type : types) names << type.name;
  return names;
}

}  // namespace

// The first tests call the lookup and list functions directly. The later ones build a world and go
// through the shared holder, or straight to the endpoint, and use the server's call counts to tell
// whether a change caused a reload.
class TodoTypesTest : public QObject {
  Q_OBJECT
 private slots:
  void colours_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    // Red differs from the built-in indigo, so a text that wrongly falls back cannot pass as a
    // parsed indigo.
    const QColor fallback(Qt::red);
    const QColor indigo = QColor::fromRgb(0x4F, 0x46, 0xE5);
    QTest::newRow("upper case") << "#4F46E5" << indigo;
    QTest::newRow("lower case") << "#4f46e5" << indigo;
    QTest::newRow("without mark") << "4F46E5" << indigo;
    QTest::newRow("blanks around") << "  #4F46E5 " << indigo;
    // Eight digits are read as alpha, red, green, blue: 80, 4F, 46, E5. QColor::fromRgb takes the
    // alpha last.
    QTest::newRow("alpha first") << "#804F46E5" << QColor::fromRgb(0x4F, 0x46, 0xE5, 0x80);
    // Three digits are a number, not a short form: no alpha bits, so transparent.
    QTest::newRow("three digits") << "#FFF" << QColor::fromRgba(0x00000FFFu);
    QTest::newRow("empty") << "" << fallback;
    QTest::newRow("blanks") << "   " << fallback;
    QTest::newRow("lone mark") << "#" << fallback;
    QTest::newRow("not hexadecimal") << "#GG0000" << fallback;
    // Six characters follow the mark, but one is a sign. Number parsers often accept a leading
    // plus, so this row pins that it is refused.
    QTest::newRow("signed") << "#+4F46E" << fallback;
    // The 4 is a full-width character: a digit to Unicode, but not a hexadecimal digit here.
    QTest::newRow("full-width digits") << "#４F46E5" << fallback;
  }
  void colours() {
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    // The packed values include alpha, so transparency is compared too. For #FFF that means alpha
    // 0, red 0, green 0x0F, blue 0xFF.
    QCOMPARE(parseTodoTypeColor(text, Qt::red).rgba(), colour.rgba());
  }

  void theFallbackColourIsTheBuiltInIndigo() {
    QCOMPARE(parseTodoTypeColor(QStringLiteral("#GG0000")).rgba(), QColor(0x4F, 0x46, 0xE5).rgba());
  }

  void icons() {
    QCOMPARE(todoTypeIconKeys(), (QStringList{"checklist", "bug", "note", "idea", "warning", "flag"}));
    // Blanks around the key and its case are ignored. An unknown key such as star gives checklist,
    // the first key.
    QCOMPARE(todoTypeIcon(QStringLiteral("  BUG ")), TodoTypeIcon::bug);
    QCOMPARE(todoTypeIcon(QStringLiteral("flag")), TodoTypeIcon::flag);
    QCOMPARE(todoTypeIcon(QStringLiteral("star")), TodoTypeIcon::checklist);
    QCOMPARE(todoTypeColorOptions().size(), size_t(12));
    QCOMPARE(todoTypeColorOptions().front().color, QStringLiteral("#4F46E5"));
    QCOMPARE(todoTypeColorOptions().back().label, QStringLiteral("锌灰"));
  }

  void theListStartsWithTheBuiltInTypeAndSkipsUnsavedOnes() {
    const Uuid author = Uuid::generate();
    // Name and colour hold only white space and the icon is a null string; each is replaced by its
    // own default while the id 8 is kept.
    const UserTodoType blank{
        .id = 8, .authorId = author, .name = u" "_qs, .icon = QString(), .color = u"\t"_qs};
    const UserTodoType bug{
        .id = 7, .authorId = author, .name = u"  bug  "_qs, .icon = u" bug"_qs, .color = u"#EF4444"_qs};
    const UserTodoType noId{.id = std::nullopt, .authorId = author, .name = u"x"_qs};
    const UserTodoType zero{.id = 0, .authorId = author, .name = u"y"_qs};
    // The order of the records is kept, so 8 comes before 7. The records without an id and with id
    // 0 are dropped; 0 belongs to the built-in type, which is put in front.
    const auto types = todoTypeListFrom({blank, noId, bug, zero});
    QCOMPARE(types.size(), size_t(3));
    QCOMPARE(types[0], (TodoTypeView{0, u"默认"_qs, u"checklist"_qs, u"#4F46E5"_qs, true}));
    QCOMPARE(types[1], (TodoTypeView{8, u"自定义类型"_qs, u"checklist"_qs, u"#4F46E5"_qs, false}));
    QCOMPARE(types[2], (TodoTypeView{7, u"bug"_qs, u"bug"_qs, u"#EF4444"_qs, false}));
    QCOMPARE(findTodoTypeOrDefault(types, 7).name, u"bug"_qs);
    // An id that is not in the list gives the built-in type, and so does an empty list.
    QCOMPARE(findTodoTypeOrDefault(types, 99), defaultTodoType());
    QCOMPARE(findTodoTypeOrDefault({}, 0), defaultTodoType());
  }

  void theHolderLoadsCreatesAndDeletesForEveryReader() {
    SignedInWorld world;
    seedAuthor(world,
               {seededType("排版优化", "note", "#F59E0B", 0), seededType("查资料", "idea", "#0EA5E9")});
    state::StateContainer& c = *world.container;
    // Until the first load has finished readers see the built-in type alone, and it is not a loaded list.
    QCOMPARE(namesOf(todoTypesOf(c.read(todoTypesProvider))), QStringList{u"默认"_qs});
    QVERIFY(!loadedTodoTypesOf(c.read(todoTypesProvider)));
    const TodoTypeList first = loadedList(c);
    QVERIFY(first.loaded);
    // The seeded type with id 0 is not listed.
    QCOMPARE(namesOf(first.types), (QStringList{u"默认"_qs, u"查资料"_qs}));

    QObject reader;
    // Subscribed after the first load has finished, so the signals recorded here come from the
    // create.
    QSignalSpy changed(c.watch(todoTypesProvider, &reader), &state::Subscription::changed);
    const auto created = test::run(createTodoTypeAndRefresh(c, u"补图"_qs, u"flag"_qs, u"#F43F5E"_qs));
    const TodoTypeView made = created->get();
    QCOMPARE(made.name, u"补图"_qs);
    // The new type carries an id given by the server, above the 0 of the built-in type.
    QVERIFY(made.id > 0);
    QCOMPARE(namesOf(loadedList(c).types), (QStringList{u"默认"_qs, u"查资料"_qs, u"补图"_qs}));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(standin::todoTypeDataOf(world.server).types[test::kMe].back().color, u"#F43F5E"_qs);

    QVERIFY(test::run(deleteTodoTypeAndRefresh(c, made.id))->value);
    QCOMPARE(namesOf(loadedList(c).types), (QStringList{u"默认"_qs, u"查资料"_qs}));
    // One call for the first load, one after the create and one after the delete. The loadedList
    // calls in between share the holder's value and add none.
    QCOMPARE(world.server.callCount(u"todoType"_qs, u"getTodoTypes"_qs), 3);
  }

  void aFailedLoadIsOnlyTheBuiltInTypeAndNotLoaded() {
    SignedInWorld world;
    seedAuthor(world, {seededType("查资料", "idea", "#0EA5E9")});
    // Set before anything reads the holder, so the very first load is the one that fails.
    standin::todoTypeDataOf(world.server).failing.insert(u"getTodoTypes"_qs);
    const TodoTypeList list = loadedList(*world.container);
    QVERIFY(!list.loaded);
    QCOMPARE(namesOf(list.types), QStringList{u"默认"_qs});
    QVERIFY(!loadedTodoTypesOf(world.container->read(todoTypesProvider)));
  }

  void failedChangesAreThrownAndReloadNothing() {
    SignedInWorld world;
    seedAuthor(world, {seededType("查资料", "idea", "#0EA5E9", 5)});
    state::StateContainer& c = *world.container;
    // Finishes the first load, so that the count of 1 below stands for this load alone.
    loadedList(c);
    auto& data = standin::todoTypeDataOf(world.server);
    // Fetching the list still works, so a reload after a failed change would succeed and show up
    // as a second call.
    data.failing = {u"createTodoType"_qs, u"deleteTodoType"_qs};
    const auto created = test::run(createTodoTypeAndRefresh(c, u"x"_qs, u"bug"_qs, u"#2563EB"_qs));
    QVERIFY(test::failureAs<WireException>(*created));
    const auto deleted = test::run(deleteTodoTypeAndRefresh(c, 5));
    QVERIFY(test::failureAs<WireException>(*deleted));
    QCOMPARE(world.server.callCount(u"todoType"_qs, u"getTodoTypes"_qs), 1);
    QCOMPARE(data.types[test::kMe].size(), size_t(1));
  }

  void theServerKeepsTypesPerAuthorAndRefusesOthers() {
    SignedInWorld world;
    seedAuthor(world);
    // This second seed adds to the first: the signed-in user is still an author, as the
    // getTodoTypes call below succeeds, and just the other author owns type 40.
    world.server.seed(
        Json{{"users", {{{"authUserId", kOtherAuthor.text().toStdString()}, {"scopeNames", {"author"}}}}},
             {"todoTypes",
              {{{"authUserId", kOtherAuthor.text().toStdString()},
                {"id", 40},
                {"name", "别人的"},
                {"icon", "bug"},
                {"color", "#000000"}}}}});
    auto& endpoint = world.client->endpoints().todoType;
    QVERIFY(test::runTask(endpoint.getTodoTypes()).empty());
    // Another author's type is as unknown as one never made.
    const auto deleted = test::run(endpoint.deleteTodoType(40));
    const auto* refusal = test::failureAs<WireException>(*deleted);
    QVERIFY(refusal);
    QCOMPARE(refusal->as<ServerException>()->errorType, ErrorType::NotFoundError);
    // The refused delete must leave the type with its owner.
    QCOMPARE(standin::todoTypeDataOf(world.server).types[kOtherAuthor].size(), size_t(1));
    // A name made of blanks is refused by the server itself.
    const auto blank = test::run(endpoint.createTodoType(u"  "_qs, u"bug"_qs, u"#000000"_qs));
    QVERIFY(test::failureAs<WireException>(*blank));

    // A reader without an author role has no types to keep.
    world.server.auth().addUser(test::kMe, {u"viewer"_qs});
    // The same call succeeded above while the user was an author, so the refusal comes from the
    // changed role.
    const auto reader = test::run(endpoint.getTodoTypes());
    QVERIFY(test::failureAs<WireException>(*reader));
    QCOMPARE(test::failureAs<WireException>(*reader)->as<ServerException>()->errorType,
             ErrorType::InsufficientRoleError);
  }
};

QTEST_MAIN(TodoTypesTest)
#include "test_todo_types.moc"
