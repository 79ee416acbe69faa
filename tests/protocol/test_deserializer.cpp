// Decoding by requested type and by class name.
#include <QFile>
#include <QtTest>

#include "protocol_test_support.h"
#include "records.h"

using namespace vorlen;
using vorlen::test::errorKind;
using vorlen::test::j;

namespace {

// Puts nothing between the two parts, so any separator has to come from modulePrefix. An empty
// name gives the bare prefix, which one test uses as a class name.
std::string prefixed(ProtocolModule m, const char* name) {
  return modulePrefix(m) + name;
}

// Builds the envelope that deserializeByClassName takes: the name beside the data. This is
// separate from the __className__ key, which sits inside a record.
Json typed(const std::string& name, Json data) {
  Json out = Json::object();
  out["className"] = name;
  out["data"] = std::move(data);
  return out;
}

// A valid node that names its own class, used both alone and as a value inside a larger object.
const char* kNode = R"({"__className__":"ServerNode","id":"0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6",
  "childrenIds":[],"title":"t","kind":"section","problems":[]})";

// A message named as its sibling class with an operator id only that class reads, which is no UUID:
// read by its name it fails after its case (and the messages inside) was read; as a message it reads.
std::string namedMessage(const std::string& inner, const std::string& text = "m") {
  // Both texts carry their own quotation marks, so they can be joined into the JSON as complete
  // values.
  const std::string id = R"("0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6")", at = R"("2024-01-01T00:00:00.000Z")";
  // The object has the required fields of both classes at once. inner goes bare between the
  // brackets of messages: an empty text gives an empty list, and several objects joined by commas
  // give several messages. text is not escaped, so it must hold no quotes or backslashes.
  return R"({"__className__":"TriageRecord","feedbackCase":{"__className__":"FeedbackCase","submitterId":)" +
         id +
         R"(,"title":"t","status":"newCase","source":"app","githubSyncStatus":"notSynced","aiBriefReady":false,)"
         R"("closedByUser":false,"closedBySupport":false,"triageApprovedCount":0,"createdAt":)" +
         at + R"(,"updatedAt":)" + at + R"(,"lastActivityAt":)" + at + R"(,"messages":[)" + inner +
         R"(]},"caseId":)" + id +
         R"(,"triageDecision":"review2","normalizedTagsCsv":"bug","operatorId":"not-a-uuid",)"
         R"("aiBriefReady":false,"routedToGithub":false,"authorId":)" +
         id + R"(,"authorRole":"user","contentPlain":")" + text + R"(","isSystem":false,"createdAt":)" + at +
         "}";
}

}  // namespace

// Covers the two ways in: by the C++ type the caller asks for, where a __className__ in the data
// may redirect the reading, and by the class name in an envelope. Most failures are checked by
// kind through errorKind, and by message where the kind alone would not show which step failed.
class DeserializerTest : public QObject {
  Q_OBJECT
 private slots:
  // Asking for the optional form gives the same record as asking for the plain one. The
  // difference, a null being accepted, is tested with the shapes below.
  void recordByOwnTypeAndNullableForm() {
    const auto plain = Protocol::deserialize<ServerNode>(j(kNode));
    const auto nullable = Protocol::deserialize<std::optional<ServerNode>>(j(kNode));
    QVERIFY(nullable.has_value());
    QCOMPARE(*nullable, plain);
    QCOMPARE(plain.kind, ServerNodeKind::section);
  }

  // A name that is not known is ignored and the object is read as the type asked for. The data has
  // no id and no kind, so those may be missing.
  void unknownClassNameFallsBackToRequestedType() {
    const auto node = Protocol::deserialize<ServerNode>(
        j(R"({"__className__":"NodeFromTheFuture","childrenIds":[],"title":"x","problems":[]})"));
    QCOMPARE(node.title, QStringLiteral("x"));
  }

  void aFormatErrorAsTheNamedClassReadsAsTheRequestedType() {
    // As a ProblemContent the id is no UUID; the requested Problem reads the object (its fields are
    // all optional), and a format error of that second reading goes to the caller.
    const auto problem =
        Protocol::deserialize<Problem>(j(R"({"__className__":"ProblemContent","id":"bad-id","name":"n"})"));
    QCOMPARE(problem.name, QStringLiteral("n"));
    // The object was read directly as a Problem; no ProblemContent was built and hung into it.
    QVERIFY(!problem.content);
    QString message;
    // Now both readings fail. The first stops at the id, which the example above shows to be no
    // obstacle for a Problem, and the second stops at contentId. The message must name bad-too,
    // which proves that the error of the second reading is the one passed on.
    QCOMPARE(errorKind(
                 [] {
                   Protocol::deserialize<Problem>(
                       j(R"({"__className__":"ProblemContent","id":"bad-id","contentId":"bad-too"})"));
                 },
                 &message),
             QStringLiteral("FormatError"));
    QCOMPARE(message, QStringLiteral("The provided UUID is invalid: bad-too"));
    // Other failures of the named reading are the answer.
    QCOMPARE(errorKind([] {
               // Here the named reading fails with a TypeError, and that is final. Only a format
               // error leads to another reading as the requested type.
               Protocol::deserialize<Problem>(
                   j(R"({"__className__":"ProblemContent","content":5,"answer":"a","cosIndexes":[]})"));
             }),
             QStringLiteral("TypeError"));
  }

  void nestedRetriesReadEachValueOnceMore() {
    // Thirty levels of such messages, and the same side by side: every one fails as its name and reads
    // as a message. Reading each level again for every failure below it would take 2^30 readings.
    std::string nested, flat;
    // Builds from the inside out: level 29 is wrapped first around an empty list and level 1 ends
    // up outermost. The call below adds message 0 around it, which makes 30 in all.
    for (int level = 29; level >= 1; --level) nested = namedMessage(nested, std::to_string(level));
    // The same 29 messages side by side with empty lists of their own, joined by commas to fit
    // between the brackets of message 0.
    for (int level = 1; level < 30; ++level)
      flat += (level > 1 ? "," : "") + namedMessage("", std::to_string(level));
    for (const std::string& inner : {nested, flat}) {
      const std::string text = R"({"className":"FeedbackMessage","data":)" + namedMessage(inner, "0") + "}";
      const ProtocolValue value = Protocol::deserializeTypedText(QByteArray::fromStdString(text));
      // Points into value, so value has to stay alive for as long as the walk below uses message
      // and the pointers reached from it.
      const FeedbackMessage* message = value.get<FeedbackMessage>();
      QVERIFY(message);
      QCOMPARE(message->contentPlain, QStringLiteral("0"));
      // Starts at 1 because message 0 has just been checked. In the nested text each step finds
      // one message, numbered 1 to 29; in the flat text the first step finds all 29 and the next
      // meets an empty list. Both end with read at 30.
      int read = 1;
      for (const FeedbackMessage* m = message; m->feedbackCase && m->feedbackCase->messages;) {
        const std::vector<FeedbackMessage>& inside = *m->feedbackCase->messages;
        // Has to come before front(), which must not be called on an empty vector. The loop
        // condition covers only a missing case or a missing list.
        if (inside.empty()) break;
        for (const FeedbackMessage& each : inside) QCOMPARE(each.contentPlain, QString::number(read++));
        m = &inside.front();
      }
      QCOMPARE(read, 30);
    }
  }

  // The time is not measured. With doubled work for each of 24 levels there would be 2^24, about
  // 16.8 million, readings at the bottom, so a return to that would show as a test that hardly
  // ends.
  void nestedNamedSiblingsFailAtOnce() {
    // Two dozen levels of a message named as its sibling class, one bad UUID at the bottom: reading each
    // level again as the requested type after a failure below doubled the work per level.
    QFile file(QStringLiteral(VORLEN_FUZZ_CORPUS "/named_sibling_nesting.json"));
    // Stops with a clear failure when the corpus file cannot be opened, instead of going on with
    // empty text and reporting a misleading parse error.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QString message;
    QCOMPARE(errorKind([&] { Protocol::deserializeTypedText(text); }, &message),
             QStringLiteral("FormatError"));
    QCOMPARE(message, QStringLiteral("The provided UUID is invalid: not-a-uuid"));
  }

  // The named class is known and the data is valid for it, but it is not the type asked for.
  // Unlike an unknown name, this does not fall back to reading the object as a Spectrum.
  void knownOtherClassIsATypeError() {
    QCOMPARE(errorKind([] {
               Protocol::deserialize<Spectrum>(j(R"({"__className__":"ServerException","message":"m",
                 "errorType":"NotFoundError"})"));
             }),
             QStringLiteral("TypeError"));
  }

  // A C++ type cannot be a column, so which picks the case in the switch of the test function; the
  // numbers in both places must agree. In the result column, empty stands for a successful reading
  // that gave no value.
  void nullsAndShapes_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("result");
    QTest::newRow("null as record") << 0 << QByteArray("null") << "TypeError";
    QTest::newRow("null as nullable record") << 1 << QByteArray("null") << "empty";
    QTest::newRow("null as list") << 2 << QByteArray("null") << "TypeError";
    QTest::newRow("null as nullable list shape") << 3 << QByteArray("null") << "empty";
    // The type itself is refused here, although the data is an ordinary empty list and the next
    // row reads it as a plain list of problems. Being able to read a list does not make its
    // nullable form readable.
    QTest::newRow("nullable list not a shape") << 4 << QByteArray("[]") << "UnknownTypeError";
    QTest::newRow("empty list of problems") << 5 << QByteArray("[]") << "ok";
    QTest::newRow("text list with null") << 6 << QByteArray("[\"a\",null]") << "TypeError";
    QTest::newRow("text list with number") << 6 << QByteArray("[1]") << "TypeError";
    // One wrong element fails the whole list: 1 would be fine, but 3.5 is neither rounded nor
    // skipped.
    QTest::newRow("int list with float") << 7 << QByteArray("[1,3.5]") << "TypeError";
    QTest::newRow("bool map 0 and 1") << 8 << QByteArray("{\"a\":0,\"b\":1}") << "ok";
    // Map values may be 0 or 1 in place of false and true, but no other number, and text is not
    // converted either. The kind is UnknownTypeError here, not TypeError.
    QTest::newRow("bool map 2") << 8 << QByteArray("{\"a\":2}") << "UnknownTypeError";
    QTest::newRow("bool map text") << 8 << QByteArray("{\"a\":\"true\"}") << "UnknownTypeError";
    QTest::newRow("list of lists") << 9 << QByteArray("[[\"a\"]]") << "UnknownTypeError";
    QTest::newRow("uuid list bad") << 10 << QByteArray("[\"nope\"]") << "FormatError";
    QTest::newRow("class name a number") << 0 << QByteArray("{\"__className__\":5}") << "TypeError";
  }
  void nullsAndShapes() {
    QFETCH(int, which);
    QFETCH(QByteArray, json);
    QFETCH(QString, result);
    // Parsed outside errorKind, so a mistake in the JSON of a row cannot pass for the expected
    // error of the typed reading.
    const Json v = parseJson(json);
    bool empty = false;
    const QString kind = errorKind([&] {
      switch (which) {
        case 0:
          Protocol::deserialize<ServerNode>(v);
          break;
        case 1:
          empty = !Protocol::deserialize<std::optional<ServerNode>>(v);
          break;
        case 2:
          Protocol::deserialize<std::vector<ServerNode>>(v);
          break;
        case 3:
          empty = !Protocol::deserialize<std::optional<std::vector<ServerNode>>>(v);
          break;
        case 4:
          Protocol::deserialize<std::optional<std::vector<Problem>>>(v);
          break;
        case 5:
          Protocol::deserialize<std::vector<Problem>>(v);
          break;
        case 6:
          Protocol::deserialize<std::vector<QString>>(v);
          break;
        case 7:
          Protocol::deserialize<std::vector<qint64>>(v);
          break;
        case 8: {
          const auto m = Protocol::deserialize<OrderedMap<bool>>(v);
          // Only the row with 0 and 1 gets this far with two entries; 0 must have become false and
          // 1 true. QVERIFY returns from the lambda alone, but the failure is still recorded for
          // the test.
          if (m.size() == 2) QVERIFY(!*m.find("a") && *m.find("b"));
          break;
        }
        case 9:
          Protocol::deserialize<std::vector<std::vector<QString>>>(v);
          break;
        case 10:
          Protocol::deserialize<std::vector<Uuid>>(v);
          break;
      }
    });
    // An error kind wins over the flag: empty is reported only when nothing was thrown and the
    // optional held no value.
    QCOMPARE(kind == u"ok" && empty ? QStringLiteral("empty") : kind, result);
  }

  // Records in the map from text to any come back as their class; other values stay as they came.
  void mapOfAnyReadsNamedRecordsAsTheirClass() {
    const auto values = Protocol::deserialize<OrderedMap<ProtocolValue>>(
        j((std::string(R"({"node":)") + kNode +
           R"(,"unknown":{"__className__":"FromTheFuture","a":1},"n":3,"list":[1,"x"],"none":null})")
              .c_str()));
    // Counts the null entry too: a key with a null value stays in the map, and the last lookup
    // below finds it.
    QCOMPARE(values.size(), size_t(5));
    const ProtocolValue* node = values.find("node");
    QVERIFY(node && node->holds<ServerNode>());
    QCOMPARE(node->get<ServerNode>()->title, QStringLiteral("t"));
    // The record found in the map must write the same JSON as one read directly by type.
    QVERIFY(node->toJson() == Protocol::deserialize<ServerNode>(j(kNode)).toJson());
    const ProtocolValue* unknown = values.find("unknown");
    // With an unknown class there is no type to read into, so the value stays plain JSON and keeps
    // its __className__ key. This differs from reading by a requested type, which has a type to
    // fall back on.
    QVERIFY(unknown && unknown->holds<Json>());
    QVERIFY(unknown->toJson() == j(R"({"__className__":"FromTheFuture","a":1})"));
    QCOMPARE(values.find("n")->className(), QStringLiteral("int"));
    QVERIFY(values.find("list")->toJson() == j(R"([1,"x"])"));
    QVERIFY(values.find("none")->isNull());
    // A named record that does not read as its class is no silent plain value.
    QCOMPARE(errorKind([] {
               Protocol::deserialize<OrderedMap<ProtocolValue>>(
                   j(R"({"bad":{"__className__":"ServerNode","title":5}})"));
             }),
             QStringLiteral("TypeError"));
  }

  // UUID text is accepted in upper case and brought to one spelling, so ids that differ only in
  // case come out with the same text.
  void uuidListIsLowerCased() {
    const auto ids =
        Protocol::deserialize<std::vector<Uuid>>(j(R"(["0E8F4A2C-1B3D-4C5E-9F60-718293A4B5C6"])"));
    QCOMPARE(ids.at(0).text(), QStringLiteral("0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6"));
  }

  void byClassName_data() {
    QTest::addColumn<QByteArray>("typedValue");
    QTest::addColumn<QString>("className");  // of the result, or the error kind
    QTest::addColumn<QString>("message");
    // The name null describes the value by itself: the result is null and the 42 beside it is not
    // used.
    QTest::newRow("null") << QByteArray(R"({"className":"null","data":42})") << "null"
                          << "";
    // A missing name also appears as null in the message, but it is an error, unlike the text null
    // in the row above.
    QTest::newRow("missing name") << QByteArray(R"({"data":42})") << "FormatError"
                                  << "No deserialization found for type named null";
    QTest::newRow("number name") << QByteArray(R"({"className":7,"data":42})") << "FormatError"
                                 << "No deserialization found for type named 7";
    // Class names are matched with their exact case, so spectrum does not find Spectrum.
    QTest::newRow("lower case") << QByteArray(R"({"className":"spectrum","data":{}})") << "FormatError"
                                << "No deserialization found for type named spectrum";
    QTest::newRow("enum") << QByteArray(R"({"className":"ErrorType","data":"NotFoundError"})") << "ErrorType"
                          << "";
    QTest::newRow("int") << QByteArray(R"({"className":"int","data":3})") << "int"
                         << "";
    QTest::newRow("uuid") << QByteArray(
                                 R"({"className":"UuidValue","data":"00000000-0000-0000-0000-000000000000"})")
                          << "UuidValue"
                          << "";
    // An empty message column means that the message is not compared, only the kind.
    QTest::newRow("string data for record")
        << QByteArray(R"({"className":"Spectrum","data":"x"})") << "TypeError"
        << "";
  }
  void byClassName() {
    QFETCH(QByteArray, typedValue);
    QFETCH(QString, className);
    QFETCH(QString, message);
    QString name, got;
    const QString kind =
        errorKind([&] { name = Protocol::deserializeByClassName(parseJson(typedValue)).className(); }, &got);
    // One column serves both outcomes: the class name of the value after a success, the error kind
    // after a failure.
    QCOMPARE(kind == u"ok" ? name : kind, className);
    if (!message.isEmpty()) QCOMPARE(got, message);
  }

  void spectrumByClassName() {
    const ProtocolValue v = Protocol::deserializeByClassName(
        typed("Spectrum", j(R"({"spectrumName":"s","description":"d","nodes":[],"rootNodeOrder":[]})")));
    QVERIFY(v.holds<Spectrum>());
    QCOMPARE(v.get<Spectrum>()->spectrumName, QStringLiteral("s"));
  }

  // A prefixed name selects a module, and the rest of the name is looked up there. With two
  // prefixes in a row the first module gets the remainder, prefix included, and finds the class
  // only if it passes names on to the second.
  void modulePrefixes() {
    const Json loginException = j(R"({"reason":"tooManyAttempts"})");
    // Own module name.
    auto v = Protocol::deserializeByClassName(
        typed(prefixed(ProtocolModule::smsCore, "SmsLoginException"), loginException));
    QVERIFY(v.holds<SmsLoginException>());
    // The text form writes the enumeration member with its class name in front, not as the bare
    // wire name used in JSON.
    QCOMPARE(v.get<SmsLoginException>()->toString(),
             QStringLiteral("SmsLoginException(reason: SmsLoginExceptionReason.tooManyAttempts)"));
    // SMS hash routes on to SMS core; WeChat does not.
    v = Protocol::deserializeByClassName(
        typed(modulePrefix(ProtocolModule::smsHash) + prefixed(ProtocolModule::smsCore, "SmsLoginException"),
              loginException));
    QVERIFY(v.holds<SmsLoginException>());
    QString message;
    QCOMPARE(errorKind(
                 [&] {
                   Protocol::deserializeByClassName(
                       typed(modulePrefix(ProtocolModule::wechatCore) +
                                 prefixed(ProtocolModule::smsCore, "SmsLoginException"),
                             loginException));
                 },
                 &message),
             QStringLiteral("FormatError"));
    // A name the module does not own is named without its prefix; the prefix alone names "".
    errorKind([&] { Protocol::deserializeByClassName(typed(prefixed(ProtocolModule::smsCore, "Nope"), {})); },
              &message);
    // The returned kind is not looked at; the message is enough to show that the call failed, and
    // at which name.
    QCOMPARE(message, QStringLiteral("No deserialization found for type named Nope"));
    errorKind([&] { Protocol::deserializeByClassName(typed(prefixed(ProtocolModule::smsCore, ""), {})); },
              &message);
    // message keeps its old text when nothing is thrown. It would then still end in Nope, so this
    // comparison also fails if the bare prefix were accepted.
    QCOMPARE(message, QStringLiteral("No deserialization found for type named "));
  }

  void moduleRecordsByType() {
    Json login = j(R"({"reason":"somethingNew"})");
    login["__className__"] = prefixed(ProtocolModule::smsCore, "SmsLoginException");
    // A reason that is not known reads as the member unknown instead of failing. The invite error
    // codes in the account tests behave differently: there a new name is an ArgumentError.
    QCOMPARE(Protocol::deserialize<SmsLoginException>(login).reason, SmsLoginExceptionReason::unknown);
    // Without a class name the module protocol still reads its own type.
    QCOMPARE(Protocol::deserialize<SmsLoginException>(j(R"({"reason":"expired"})")).reason,
             SmsLoginExceptionReason::expired);
    // The WeChat module does not read SMS types.
    QCOMPARE(errorKind([&] {
               // The type is refused before the data matters: the same object is read without
               // trouble through the SMS hash module in the next check.
               Protocol::deserializeInModule<SmsLoginException>(ProtocolModule::wechatCore, login);
             }),
             QStringLiteral("UnknownTypeError"));
    QCOMPARE(Protocol::deserializeInModule<SmsLoginException>(ProtocolModule::smsHash, login).reason,
             SmsLoginExceptionReason::unknown);
  }

  void classNamesOfValues() {
    // The spelling of the number decides: 5 is an int and 5.0 a double, although their values are
    // equal.
    QCOMPARE(*Protocol::getClassNameForObject(j("5")), QStringLiteral("int"));
    QCOMPARE(*Protocol::getClassNameForObject(j("5.0")), QStringLiteral("double"));
    QCOMPARE(*Protocol::getClassNameForObject(j("\"x\"")), QStringLiteral("String"));
    QVERIFY(!Protocol::getClassNameForObject(j("[]")));
    // The part before the dot is dropped, so a prefixed and a plain name give the same answer. A
    // name that is not text gives none.
    QCOMPARE(*Protocol::getClassNameForObject(j(R"({"__className__":"gen.Spectrum"})")),
             QStringLiteral("Spectrum"));
    QCOMPARE(*Protocol::getClassNameForObject(j(R"({"__className__":"Spectrum"})")),
             QStringLiteral("Spectrum"));
    QVERIFY(!Protocol::getClassNameForObject(j(R"({"__className__":3})")));
    QCOMPARE(*Protocol::getClassNameForObject(ErrorType::NotFoundError), QStringLiteral("ErrorType"));
    // For records of a module the answer includes the module prefix, which is the form
    // deserializeByClassName needs to find them again.
    QCOMPARE(*Protocol::getClassNameForObject(SmsLoginException{}),
             QString::fromStdString(prefixed(ProtocolModule::smsCore, "SmsLoginException")));
    QCOMPARE(*Protocol::getClassNameForObject(WechatWebLoginEvent{}),
             QString::fromStdString(prefixed(ProtocolModule::wechatCore, "WechatWebLoginEvent")));
    QCOMPARE(*Protocol::classNameForType<Spectrum>(), QStringLiteral("Spectrum"));
    // Only the bare record type has a name here. Its optional and list forms have none, nor has
    // qint64, although a number asked about as an object answers int. A module record likewise has
    // a name as an object but not as a type.
    QVERIFY(!Protocol::classNameForType<std::optional<Spectrum>>());
    QVERIFY(!Protocol::classNameForType<std::vector<Spectrum>>());
    QVERIFY(!Protocol::classNameForType<qint64>());
    QVERIFY(!Protocol::classNameForType<SmsLoginException>());
  }

  void wrapping() {
    // An optional without a value is wrapped as null and its element type is lost, so a reader
    // cannot tell which type it came from.
    const Json wrappedNull = Protocol::wrapTypedValue(std::optional<qint64>());
    QCOMPARE(dumpJson(wrappedNull), QByteArray(R"({"className":"null","data":null})"));
    // A list has no class name to put in the envelope, so wrapping it is an error and not an
    // envelope without a name.
    QCOMPARE(errorKind([] { Protocol::wrapTypedValue(std::vector<qint64>{1}); }),
             QStringLiteral("ArgumentError"));
    const Spectrum s{.spectrumName = "s", .description = "d", .nodes = {}, .rootNodeOrder = {}};
    // Takes the envelope through text, then reads it by the name it carries, so wrapping and
    // reading must agree on both keys.
    const Json wrapped = parseJson(dumpJson(Protocol::wrapTypedValue(s)));
    QCOMPARE(*Protocol::deserializeByClassName(wrapped).get<Spectrum>(), s);
  }

  void failedCallBody() {
    const ProtocolValue v = Protocol::deserializeTypedText(
        R"({"className":"ServerException","data":{"message":"m","errorType":"NotFoundError"}})");
    QCOMPARE(v.get<ServerException>()->errorType, ErrorType::NotFoundError);
    // The two failures differ: a list is valid JSON of the wrong shape and gives TypeError, while
    // text that breaks off is not JSON and gives FormatError.
    QCOMPARE(errorKind([] { Protocol::deserializeTypedText("[1]"); }), QStringLiteral("TypeError"));
    QCOMPARE(errorKind([] { Protocol::deserializeTypedText("{\"className\":"); }),
             QStringLiteral("FormatError"));
  }

  void classNamePathCannotLoop() {
    // A record whose __className__ names a plain type must not send the two steps round in circles.
    QCOMPARE(
        errorKind([] { Protocol::deserialize<ServerNode>(j(R"({"__className__":"String","title":"x"})")); }),
        QStringLiteral("TypeError"));
    // In an envelope the name null stands for a null value. Inside an object that is asked for as
    // a record it must not make the record disappear.
    QCOMPARE(errorKind([] { Protocol::deserialize<ServerNode>(j(R"({"__className__":"null"})")); }),
             QStringLiteral("TypeError"));
  }

  void deepValuesAreBounded() {
    // Nested spectra through problem accesses, deeper than the readers accept.
    std::string text = R"({"spectrumName":"s","description":"","nodes":[],"rootNodeOrder":[]})";
    // Each round wraps the text in three more JSON levels: a spectrum, its problems list and one
    // problem. After 300 rounds that is 900, and the innermost spectrum with its empty lists
    // brings it to 902.
    for (int i = 0; i < 300; ++i) {
      text =
          R"({"spectrumName":"s","description":"","nodes":[],"rootNodeOrder":[],"problems":[{"spectrumId":1,)"
          R"("problemContentId":"00000000-0000-0000-0000-000000000000","spectrum":)" +
          text + "}]}";
    }
    // The limit of 2000 is well above those 902 levels, so the parser accepts the text. Parsing
    // also stands outside errorKind, so the depth error below can only come from the typed
    // reading.
    const Json deep = parseJson(QByteArray::fromStdString(text), 2000);
    QCOMPARE(errorKind([&] { Protocol::deserialize<Spectrum>(deep); }), QStringLiteral("DepthLimitError"));
  }
};

QTEST_GUILESS_MAIN(DeserializerTest)
#include "test_deserializer.moc"
