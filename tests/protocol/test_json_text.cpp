// Records straight to and from JSON text: the same bytes as the JSON value's writer, and the same
// values and failures as reading through a JSON value.
#include <QtTest>
#include <optional>
#include <random>

#include "both_readers.h"
#include "class_fixtures.h"
#include "protocol_test_support.h"
#include "records.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// The same id is written out as a literal in several rows of the tables below.
const char* kId = "0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6";

// Texts that every escape, every UTF-8 length and the odd code unit pass through.
QString oddText(int n) {
  // Begins with the characters JSON has to escape, including \x01 and \x1f from the control range,
  // then \x7f, which needs no escape. The space, é, 中 and 😀 take one, two, three and four bytes in
  // UTF-8. The number at the end keeps the texts apart.
  QString s = QStringLiteral("\"\\/\b\f\n\r\t\x01\x1f\x7f é中😀 ") + QString::number(n);
  // A text with an odd n does not come back as it was, because the lone half is written as "?". A
  // test that compares a record read back with the original must therefore use even numbers.
  if (n % 2) s.append(QChar(0xd800));  // a lone surrogate
  return s;
}

// Fills a case with values from the ends of their ranges: the issue number is the smallest 64-bit
// integer for odd n and the largest for even n, one id is nil, and source is empty. The times
// include one whose microseconds do not fall on a whole millisecond and one at the greatest
// millisecond allowed.
FeedbackCase feedbackCase(int n, std::optional<double> score) {
  return FeedbackCase{
      .id = Uuid::fromText(QString::fromLatin1(kId)),
      .submitterId = Uuid(),
      .title = oddText(n),
      .status = FeedbackCaseStatus::devBacklog,
      .source = QString(),
      .githubIssueNumber = n % 2 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max(),
      .githubSyncStatus = GithubSyncStatus::failed,
      .aiBriefScore = score,
      .triageApprovedCount = -n,
      .createdAt = Timestamp::fromMicroseconds(-62135596800000000LL + 123456),
      .updatedAt = Timestamp::fromMicroseconds(1700000000123000LL, false),
      .lastActivityAt = Timestamp::fromMilliseconds(Timestamp::kMaxMilliseconds)};
}

std::vector<FeedbackCase> feedbackCases() {
  // Numbers that are easy to format wrongly: very large and very small exponents, negative zero,
  // the smallest subnormal and the largest finite double, a whole number that must stay a float,
  // and NaN, for which JSON has no number. The order counts, since changedTextsReadAlike picks
  // entry 3, the negative zero.
  const double scores[] = {0.1,           1e21,         1e-7,     -0.0, 5e-324, 12.0, 1.7976931348623157e308,
                           123456789.125, std::nan(""), -3.0e-300};
  std::vector<FeedbackCase> out;
  int n = 0;
  for (double score : scores) out.push_back(feedbackCase(n++, score));
  // The last case has no score at all, next to the ten that have one.
  out.push_back(feedbackCase(n, std::nullopt));
  return out;
}

Spectrum spectrum(bool withLongText = true) {
  // A text longer than one piece of the writer, with a surrogate pair across the piece boundary.
  QString longText = QStringLiteral("ab");
  // The 4095 single units put the two halves of the emoji at positions 4095 and 4096, so a piece
  // of 4096 units ends between them. One unit more or less in front and the pair would no longer
  // be split. The 5000 characters after it take three bytes each in UTF-8, so bytes and units
  // differ widely.
  if (withLongText) longText = QString(4095, u'x') + QStringLiteral("😀") + QString(5000, u'中');
  std::vector<ServerNode> nodes;
  for (int i = 0; i < 6; ++i) {
    // The id is left to its default, which gives each node an id of its own.
    ServerNode node{.childrenIds = {}, .title = oddText(i), .problems = {}};
    node.kind = i % 2 ? ServerNodeKind::section : ServerNodeKind::directory;
    node.introBody = i == 3 ? longText : QString();
    node.tags = std::vector<QString>{QString(), oddText(i + 1)};
    // Every node's problem carries the long text, whereas introBody holds it in node 3 alone and
    // is empty elsewhere.
    node.problems.push_back(
        Problem{.name = oddText(i),
                .content = ProblemContent{.content = longText, .answer = QString(), .cosIndexes = {}},
                .needUpdate = i == 2});
    nodes.push_back(std::move(node));
  }
  // Runs after the loop because the children's ids exist only once their nodes do. Starting at 1
  // keeps node 0 from listing itself.
  for (size_t i = 1; i < nodes.size(); ++i) nodes[0].childrenIds.push_back(nodes[i].id);
  return Spectrum{.id = -7,
                  .spectrumName = oddText(9),
                  .description = QString(),
                  .nodes = std::move(nodes),
                  .rootNodeOrder = {},
                  .spectrumVersion = 0};
}

// Reads text as T straight from the text alone: nothing may send it to the careful path.
template <class T>
T readStraight(const QByteArray& text) {
  // The view does not own the bytes; text outlives the reader here, as both end with this
  // function. Nothing catches an exception, so a text that the straight reader cannot manage fails
  // the calling test.
  JsonTextReader in(std::string_view(text.constData(), size_t(text.size())));
  T value = Protocol::readText<T>(in);
  in.finish();
  return value;
}

// Small changes to a text: bytes that matter to JSON put in, taken out or doubled, pieces moved, and
// snippets put in beside the punctuation.
QByteArray mutate(QByteArray text, std::mt19937& rng) {
  static const QByteArray alphabet = "{}[]\":,0123456789-+.eEtrufalsn\\u \xc3\xa9\xff";
  // Whole tokens, so that a changed text has a fair chance to stay valid JSON. The last two aim at
  // repeated keys and at a second or different class name.
  static const char* const snippets[] = {",",
                                         " ",
                                         "null",
                                         "null,",
                                         "1,",
                                         "-0",
                                         "1.5e3",
                                         "[]",
                                         "{}",
                                         "\"\"",
                                         "\"x\":1,",
                                         "\"title\":\"again\",",
                                         "\"__className__\":\"Spectrum\","};
  // Two texts in three get one change and the rest two; with many more, hardly any would still be
  // readable.
  const int changes = rng() % 3 ? 1 : 2;
  // A removal can empty the text, and the remainder by its size below would then divide by zero.
  for (int c = 0; c < changes && !text.isEmpty(); ++c) {
    const qsizetype at = qsizetype(rng() % size_t(text.size()));
    // Of the seven outcomes, removing, inserting and replacing have one each, while the snippets
    // and the copied pieces have two each.
    switch (rng() % 7) {
      case 0:
        // Takes out one to four bytes; near the end of the text QByteArray removes just what is
        // there.
        text.remove(at, 1 + qsizetype(rng() % 4));
        break;
      case 1:
        text.insert(at, alphabet[qsizetype(rng() % size_t(alphabet.size()))]);
        break;
      case 2:
        text[at] = alphabet[qsizetype(rng() % size_t(alphabet.size()))];
        break;
      case 3:
      case 4: {
        qsizetype p = at;
        while (p < text.size() && !QByteArrayView("[]{},:").contains(text[p])) ++p;
        // With no punctuation from here to the end, this change is given up; the break leaves the
        // switch, and the loop goes on.
        if (p == text.size()) break;
        const char* snippet = snippets[rng() % std::size(snippets)];
        // Lands before or after the punctuation with equal chance: "null," after a "[" gives a
        // list that starts with null, while before it the text breaks.
        text.insert(p + qsizetype(rng() % 2), snippet);
        break;
      }
      default: {
        // Copies 1 to 40 bytes from one place to another and leaves the original where it was,
        // which can repeat a member or tear a nested value apart. mid() returns its own bytes, so
        // inserting them into the same text is sound.
        const qsizetype from = qsizetype(rng() % size_t(text.size()));
        text.insert(at, text.mid(from, 1 + qsizetype(rng() % 40)));
      }
    }
  }
  return text;
}

}  // namespace

// Holds two pairs of routes against each other: writing straight to text against dumping the Json
// form, and reading straight from text against reading through a Json value. The second of each
// pair is the reference. Where a read may fail, both readers' outcomes are compared as texts,
// which start with "{" for a record that was read and with the error kind and a colon for a
// failure.
class JsonTextTest : public QObject {
  Q_OBJECT
 private slots:
  // The rows come from the class table itself, so a class added there is tested without a change
  // here, but needs a fixture under its own name.
  void everyClassReadsAndWritesStraight_data() {
    QTest::addColumn<QByteArray>("name");
    for (const ClassEntry* e : tableEntries()) QTest::newRow(e->name) << QByteArray(e->name);
  }
  void everyClassReadsAndWritesStraight() {
    QFETCH(QByteArray, name);
    const std::string cn = name.toStdString();
    // The written form holds every default, so that both readings make the same value.
    const ProtocolValue first = Protocol::deserializeByClassName(Json(cn), classFixtures()["classes"][cn]);
    // Serves both halves of the test: the bytes the straight writer has to produce, and the input
    // for the straight reader.
    const QByteArray text = dumpJson(first.toJson());

    JsonTextWriter out;
    first.writeText(out);
    QCOMPARE(out.take(), text);

    JsonTextReader in(std::string_view(text.constData(), size_t(text.size())));
    const ProtocolValue straight = findMainClass(cn)->readText(in);
    in.finish();
    // The values are compared by class name and by their written form, so the test needs no
    // knowledge of the record type behind them.
    QCOMPARE(straight.className(), first.className());
    QCOMPARE(dumpJson(straight.toJson()), text);
  }

  void recordsWriteTheBytesOfTheirJsonForm() {
    const Spectrum s = spectrum();
    const QByteArray text = writeJsonText(s);
    QCOMPARE(text, dumpJson(s.toJson()));
    // Lone surrogates come back as "?", so compare with what the other reader makes of the text.
    QCOMPARE(readStraight<Spectrum>(text), Protocol::deserialize<Spectrum>(parseJson(text)));

    // These cases are written but not read back: NaN is not equal to itself, and the lone
    // surrogates in the odd titles would return as "?".
    const std::vector<FeedbackCase> cases = feedbackCases();
    QCOMPARE(writeJsonText(cases), dumpJson(writeValue(cases)));
    // All texts here use even numbers and so have no lone surrogate, which lets the record read
    // back be compared with the original below. The map includes an empty key and a negative
    // depth.
    const CachedSpectrumIndex index{.spectrumId = 1,
                                    .rootIds = {oddText(0)},
                                    .childIds = {},
                                    .depthByNode = {{oddText(2), -1}, {QString(), 0}, {oddText(4), 1}}};
    QCOMPARE(writeJsonText(index), dumpJson(index.toJson()));
    QCOMPARE(readStraight<CachedSpectrumIndex>(writeJsonText(index)), index);
    const SmsLoginException moduleRecord{.reason = SmsLoginExceptionReason::expired};
    QCOMPARE(writeJsonText(moduleRecord), dumpJson(moduleRecord.toJson()));
  }

  void mapKeysBehaveAsTextsOfTheirOwn() {
    // Keys of every kind and length, enough of them to fill several shared blocks.
    OrderedMap<qint64> written;
    for (int i = 0; i < 3000; ++i) {
      // The checks further down rely on keys 2, 10 and 11 being plain: none of them is a multiple
      // of 7 or leaves 1 when divided by 500. Key 0 gets the non-ASCII ending, and key 1 the 400
      // extra letters.
      QString key = QStringLiteral("author.guide.%1").arg(i);
      if (i % 7 == 0) key.append(QStringLiteral("é中"));
      if (i % 500 == 1) key.append(QString(400, u'k'));
      written.insert(key, i);
    }
    // Lengths on either side of the sixteen bytes read at a time, escapes, Latin-1, and short keys
    // at the very end of the text.
    for (int n = 1; n <= 48; ++n) written.insert(QString(n, u'q'), -n);
    for (const QString& key : {QStringLiteral("quote\"d"), QStringLiteral("back\\slash\ttab"),
                               QStringLiteral("caf\u00e9"), QStringLiteral("0123456789abcdef\u00ff")})
      written.insert(key, qint64(key.size()));
    // The map is written in the order of insertion, so these short keys must stay the last ones
    // added to stand at the end of the text.
    written.insert(QString(), -1);
    written.insert(QStringLiteral("y"), -2);
    written.insert(QStringLiteral("z"), -3);
    const QByteArray text = writeJsonText(written);
    // Wrapped in an optional so that the map can be destroyed in mid-test, while keys taken from
    // it are still in use.
    auto map = std::make_optional(readStraight<OrderedMap<qint64>>(text));
    QCOMPARE(*map, Protocol::deserialize<OrderedMap<qint64>>(parseJson(text)));
    // Every key read is found again by a text made elsewhere.
    for (const auto& [key, value] : written) {
      // Builds a new string from the characters, so the lookup has to match by content and cannot
      // succeed merely because both strings share a buffer.
      const qint64* found = map->find(QString(key.data(), key.size()));
      QVERIFY2(found && *found == value, qPrintable(key));
    }

    // Order is kept, so index i below 3000 is the key made for i. The copies share their
    // characters with the map's keys, which the following steps depend on.
    std::vector<QString> keys;
    for (const auto& [key, value] : *map) keys.push_back(key);
    // A key changed in place leaves its neighbours as they were.
    QString changed = keys[10];
    // changed starts out sharing its characters with keys[10]. The append and the write to the
    // first character must detach it; a write into the shared characters would alter keys[10], and
    // one past their end could run into keys[11].
    changed.append(QStringLiteral("-changed"));
    changed[0] = u'A';
    QCOMPARE(keys[10], QStringLiteral("author.guide.10"));
    QCOMPARE(keys[11], QStringLiteral("author.guide.11"));
    QCOMPARE(changed, QStringLiteral("Author.guide.10-changed"));
    // A key outlives its map and ends where it should for code that reads it as UTF-16 with an end mark.
    const QString kept = keys[2];
    // Both the list and the map have to go, so that kept no longer has either of them to keep its
    // characters alive.
    keys.clear();
    map.reset();
    QCOMPARE(kept, QStringLiteral("author.guide.2"));
    // Reading the element at size() is allowed because utf16() promises a terminating zero. A key
    // that merely pointed into a larger block would show the next key's characters here.
    QCOMPARE(kept.utf16()[kept.size()], u'\0');
    QString grown = kept;
    grown.append(QString(5000, u'x'));  // beyond the rest of the block it was in
    QCOMPARE(grown.size(), kept.size() + 5000);
    QCOMPARE(kept, QStringLiteral("author.guide.2"));
    // The last key of a block grows in place, on either side.
    QString last = std::move(kept);
    last.prepend(QStringLiteral("<"));
    last.append(QStringLiteral(">"));
    QCOMPARE(last, QStringLiteral("<author.guide.2>"));
  }

  // Every row gives the class to ask for, the text and the outcome. The rows change one aspect of
  // a readable record at a time where possible, so a disagreement points at a rule and not just at
  // a text.
  void oddTextsReadAlike_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");  // the error kind, or "ok"
    const QByteArray node =
        R"({"__className__":"ServerNode","id":"0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6","childrenIds":[],"title":"t","problems":[]})";
    // Strips the outer braces from node and puts the two pieces in their place, so the second
    // piece has to supply the closing brace: withNode("{", ",}") gives the whole node with a
    // trailing comma.
    const auto withNode = [&](const char* before, const char* after) {
      return QByteArray(before) + node.mid(1, node.size() - 2) + after;
    };
    const QByteArray access =
        R"({"spectrumId":%1,"problemContentId":"0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6"})";
    // Replaces the marker with raw characters, so a row can use spellings no writer would produce,
    // such as "01" or a bare "-". The copy is needed because replace() works in place.
    const auto accessWith = [&](const char* id) { return QByteArray(access).replace("%1", id); };

    QTest::newRow("plain") << "ServerNode" << node << "ok";
    // Cutting eight bytes ends the text inside the last key, after "probl.
    QTest::newRow("truncated") << "ServerNode" << node.left(node.size() - 8) << "FormatError";
    QTest::newRow("trailing text") << "ServerNode" << node + " x"
                                   << "FormatError";
    QTest::newRow("trailing whitespace") << "ServerNode" << node + " \r\n\t"
                                         << "ok";
    QTest::newRow("byte order mark") << "ServerNode"
                                     << "\xef\xbb\xbf" + node << "ok";
    QTest::newRow("invalid UTF-8") << "ServerNode" << withNode("{", ",\"ps\":\"a\xff\"}") << "FormatError";
    // The bytes c0 af spell "/" in two bytes where one is enough, which UTF-8 forbids. The next
    // row encodes U+D800 directly, equally forbidden.
    QTest::newRow("overlong UTF-8") << "ServerNode" << withNode("{", ",\"ps\":\"\xc0\xaf\"}")
                                    << "FormatError";
    QTest::newRow("UTF-8 of a surrogate")
        << "ServerNode" << withNode("{", ",\"ps\":\"\xed\xa0\x80\"}") << "FormatError";
    QTest::newRow("control character") << "ServerNode" << withNode("{", ",\"ps\":\"a\tb\"}") << "FormatError";
    QTest::newRow("lone surrogate escape")
        << "ServerNode" << withNode("{", ",\"ps\":\"\\ud83d x\"}") << "FormatError";
    QTest::newRow("surrogate pair escape")
        << "ServerNode" << withNode("{", ",\"ps\":\"\\ud83d\\ude00\"}") << "ok";
    QTest::newRow("bad escape") << "ServerNode" << withNode("{", ",\"ps\":\"\\x\"}") << "FormatError";
    // The 600 nested lists sit under a key that no field reads, so the depth limit has to hold for
    // skipped values as well.
    QTest::newRow("deep free nesting")
        << "ServerNode"
        << withNode("{", (",\"extra\":" + QByteArray(600, '[') + QByteArray(600, ']') + "}").constData())
        << "DepthLimitError";
    QTest::newRow("unknown keys, any order")
        << "ServerNode"
        << QByteArray(R"({"problems":[],"x":{"y":[1,2.5,true,null]},"title":"t","childrenIds":[]})") << "ok";
    QTest::newRow("escaped key") << "ServerNode"
                                 << QByteArray("{\"\\u0074itle\":\"t\",\"childrenIds\":[],\"problems\":[]}")
                                 << "ok";
    QTest::newRow("repeated key, last wins") << "ServerNode" << withNode("{", R"(,"title":"again"})") << "ok";
    // The first childrenIds is bad, but the second replaces it and the record reads. A straight
    // reader therefore may not report a bad value before it knows that the key does not come
    // again.
    QTest::newRow("repeated key, first bad")
        << "ServerNode" << QByteArray(R"({"childrenIds":[1],"title":"t","childrenIds":[],"problems":[]})")
        << "ok";
    QTest::newRow("repeated key, last bad")
        << "ServerNode" << withNode("{", R"(,"childrenIds":[1]})") << "TypeError";
    QTest::newRow("repeated key, last null")
        << "ServerNode" << withNode("{", R"(,"title":null})") << "TypeError";
    QTest::newRow("required null") << "ServerNode"
                                   << QByteArray(R"({"childrenIds":[],"title":null,"problems":[]})")
                                   << "TypeError";
    QTest::newRow("required absent") << "ServerNode" << QByteArray(R"({"childrenIds":[],"problems":[]})")
                                     << "TypeError";
    // Both problems and childrenIds are bad, and problems comes first in the text. The expected
    // FormatError belongs to the malformed id in childrenIds, the field declared first, so faults
    // are reported by declaration and not by position.
    QTest::newRow("two faults, declaration order decides")
        << "ServerNode" << QByteArray(R"({"problems":7,"title":"t","childrenIds":["x"]})") << "FormatError";
    // node already names ServerNode, and the later class name overrides it. The text is then a
    // complete ServerException, which is not what was asked for.
    QTest::newRow("class name later")
        << "ServerNode"
        << withNode("{", R"(,"__className__":"ServerException","message":"m","errorType":"NotFoundError"})")
        << "TypeError";
    QTest::newRow("class name escaped")
        << "ServerNode"
        << QByteArray(
               "{\"\\u005f_className__\":\"Spectrum\",\"childrenIds\":[],\"title\":\"t\",\"problems\":[]}")
        << "TypeError";
    // The last class name counts here too, and as it is an unknown one the text is read as the
    // class asked for.
    QTest::newRow("class name twice")
        << "ServerNode" << withNode("{", R"(,"__className__":"NodeFromTheFuture"})") << "ok";
    QTest::newRow("class name null")
        << "ServerNode" << QByteArray(R"({"__className__":null,"childrenIds":[],"title":"t","problems":[]})")
        << "ok";
    QTest::newRow("class name a number")
        << "ServerNode" << QByteArray(R"({"__className__":1,"childrenIds":[],"title":"t","problems":[]})")
        << "TypeError";
    QTest::newRow("unknown class name")
        << "ServerNode"
        << QByteArray(R"({"__className__":"NodeFromTheFuture","childrenIds":[],"title":"t","problems":[]})")
        << "ok";
    // A known class from a module is refused as the wrong type, in contrast to the unknown name in
    // the row above.
    QTest::newRow("module class name")
        << "ServerNode"
        << QByteArray(
               R"({"__className__":"vorlen_auth_core.AuthUser","childrenIds":[],"title":"t","problems":[]})")
        << "TypeError";
    // The text names ProblemContent, but its id is bad, so that reading fails and the text is read
    // as the requested Problem instead. In the next row neither reading works, and an error
    // remains.
    QTest::newRow("named sibling fails inside, read as requested")
        << "Problem" << QByteArray(R"({"__className__":"ProblemContent","id":"bad","name":"n"})") << "ok";
    QTest::newRow("named sibling fails, and as requested")
        << "Problem" << QByteArray(R"({"__className__":"ProblemContent","id":"bad","contentId":"bad"})")
        << "FormatError";
    QTest::newRow("int") << "SpectrumProblemAccess" << accessWith("-0") << "ok";
    // This is 2^63, one above the signed maximum: still an integer to the parser, yet out of range
    // for the field. The next row's 2^64 no longer fits an unsigned 64-bit integer either and
    // becomes a float, hence the different error; the same goes for the value just below the
    // signed minimum.
    QTest::newRow("int beyond signed 64 bits")
        << "SpectrumProblemAccess" << accessWith("9223372036854775808") << "RangeError";
    QTest::newRow("int beyond 64 bits")
        << "SpectrumProblemAccess" << accessWith("18446744073709551616") << "TypeError";
    QTest::newRow("int below 64 bits")
        << "SpectrumProblemAccess" << accessWith("-9223372036854775809") << "TypeError";
    QTest::newRow("int as float") << "SpectrumProblemAccess" << accessWith("12.0") << "TypeError";
    QTest::newRow("int as exponent") << "SpectrumProblemAccess" << accessWith("1e2") << "TypeError";
    QTest::newRow("number beyond floats") << "SpectrumProblemAccess" << accessWith("1e400") << "FormatError";
    // A number too large for a double is an error of the text itself, whether or not a field reads
    // it. The row of 400 nines shows the same for an integer without an exponent.
    QTest::newRow("number beyond floats, unread")
        << "ServerNode" << withNode("{", R"(,"x":-1e400})") << "FormatError";
    QTest::newRow("huge integer, unread")
        << "ServerNode" << withNode("{", (",\"x\":" + QByteArray(400, '9') + "}").constData())
        << "FormatError";
    QTest::newRow("leading zero") << "SpectrumProblemAccess" << accessWith("01") << "FormatError";
    QTest::newRow("bare minus") << "SpectrumProblemAccess" << accessWith("-") << "FormatError";
    // Integers are taken where a float is declared, even 2^64, and 1 and 0 are taken as booleans.
    // The next row shows that the latter ends there: 2 is refused.
    QTest::newRow("float fields take integers")
        << "TriageRecord"
        << QByteArray(
               R"({"caseId":"0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6","triageDecision":"report","normalizedTagsCsv":"","operatorId":"0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6","aiBriefScore":18446744073709551616,"aiBriefReady":1,"routedToGithub":0,"createdAt":1700000000000})")
        << "ok";
    QTest::newRow("bool from 2")
        << "TriageRecord"
        << QByteArray(
               R"({"caseId":"0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6","triageDecision":"report","normalizedTagsCsv":"","operatorId":"0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6","aiBriefReady":2,"routedToGithub":0,"createdAt":0})")
        << "UnknownTypeError";
    QTest::newRow("time beyond the limit")
        << "TriageRecord"
        << QByteArray(
               R"({"caseId":"0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6","triageDecision":"report","normalizedTagsCsv":"","operatorId":"0e8f4a2c-1b3d-4c5e-9f60-718293a4b5c6","aiBriefReady":true,"routedToGithub":false,"createdAt":9000000000000000})")
        << "RangeError";
    // Whether an unknown name fails or falls back depends on the enumeration: errorType refuses
    // it, while kind in the next row accepts "chapter".
    QTest::newRow("enum rejects") << "ServerException"
                                  << QByteArray(R"({"message":"m","errorType":"Unknown"})")
                                  << "ArgumentError";
    QTest::newRow("enum falls back")
        << "ServerNode" << QByteArray(R"({"kind":"chapter","childrenIds":[],"title":"t","problems":[]})")
        << "ok";
    QTest::newRow("upper-case uuid")
        << "ServerNode"
        << QByteArray(
               R"({"id":"0E8F4A2C-1B3D-4C5E-9F60-718293A4B5C6","childrenIds":[],"title":"t","problems":[]})")
        << "ok";
    QTest::newRow("empty object") << "ServerNode" << QByteArray("{}") << "TypeError";
    QTest::newRow("not an object") << "ServerNode" << QByteArray("[]") << "TypeError";
    QTest::newRow("trailing comma") << "ServerNode" << withNode("{", ",}") << "FormatError";
    QTest::newRow("trailing comma in a list")
        << "ServerNode" << withNode("{", R"(,"tags":["a",]})") << "FormatError";
    QTest::newRow("leading comma in a list")
        << "ServerNode" << withNode("{", R"(,"tags":[,"a"]})") << "FormatError";
    QTest::newRow("missing comma in a list")
        << "ServerNode" << withNode("{", R"(,"tags":["a" "b"]})") << "FormatError";
    QTest::newRow("missing comma") << "ServerNode" << withNode("{", R"( "tags":[]})") << "FormatError";
    QTest::newRow("missing colon") << "ServerNode" << withNode("{", R"(,"tags" []})") << "FormatError";
    QTest::newRow("empty text") << "ServerNode" << QByteArray() << "FormatError";
  }
  void oddTextsReadAlike() {
    QFETCH(QString, className);
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    const QString byValue = valueOutcome(className, text);
    // Agreement alone would not notice both readers going wrong in the same way, so the next line
    // also holds the outcome to the table. It takes what stands before the first colon as the
    // error kind, and anything that starts with "{" as ok.
    QCOMPARE(textOutcome(className, text), byValue);
    QCOMPARE(byValue.startsWith(u'{') ? QStringLiteral("ok") : byValue.section(u':', 0, 0), expected);
  }

  // The number selects the C++ type to read in the switch of the test below. A new number needs a
  // case there: without one both outcomes stay empty and compare equal. The rows name no expected
  // result, since the test asks just for agreement.
  void shapesAndBaseValuesReadAlike_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("texts") << 0 << QByteArray("[\"\", \"a\\\"b\", \"\\u00e9\"]");
    QTest::newRow("texts with null") << 0 << QByteArray(R"(["a", null])");
    QTest::newRow("texts with a list") << 0 << QByteArray(R"(["a", []])");
    QTest::newRow("null texts") << 1 << QByteArray("null");
    // The key a comes twice, first as 1 and then as 0, so the row combines booleans given as
    // integers with the rule for repeated keys. The three rows after it put __className__ into a
    // map, where it might be an entry or a type name.
    QTest::newRow("flags") << 2 << QByteArray(R"({"a":1,"b":false,"a":0})");
    QTest::newRow("flags named") << 2 << QByteArray(R"({"__className__":"x","a":true})");
    QTest::newRow("flags named null") << 2 << QByteArray(R"({"__className__":null,"a":true})");
    QTest::newRow("flags with class name later")
        << 2 << QByteArray(R"({"a":true,"__className__":"Spectrum"})");
    QTest::newRow("uuids") << 3 << QByteArray(R"(["0E8F4A2C-1B3D-4C5E-9F60-718293A4B5C6"])");
    // The fourth group starts with c, where an id of the standard variant has 8, 9, a or b; the
    // rest is well formed.
    QTest::newRow("bad uuid") << 3 << QByteArray(R"(["0e8f4a2c-1b3d-4c5e-cf60-718293a4b5c6"])");
    // Combines negative zero, an exponent, the largest unsigned 64-bit integer, a repeated key
    // inside a list and an escaped surrogate pair, with no declared type to say how they are to be
    // read.
    QTest::newRow("any values") << 4
                                << QByteArray(
                                       "{\"a\":-0,\"b\":1e2,\"c\":18446744073709551615,\"d\":[{\"x\":1,\"x\":"
                                       "2}],\"e\":\"\\ud83d\\ude00\"}");
    QTest::newRow("any values named") << 4 << QByteArray(R"({"a":{"__className__":"ErrorType"}})");
    QTest::newRow("any values, a record")
        << 4
        << QByteArray(
               R"({"a":{"__className__":"ServerException","message":"m","errorType":"NotFoundError"},"b":null})");
    QTest::newRow("bytes") << 5 << QByteArray("\"decode('AAH/', 'base64')\"");
    QTest::newRow("bad bytes") << 5 << QByteArray("\"decode('@@@@', 'base64')\"");
    QTest::newRow("duration") << 6 << QByteArray("1500");
    // Thirty digits with a plus sign, given as a JSON string: far beyond 64 bits, and the sign
    // would not be allowed in a JSON number.
    QTest::newRow("big integer") << 7 << QByteArray("\"+123456789012345678901234567890\"");
    QTest::newRow("address") << 8 << QByteArray("\"https://example.org/a b\"");
    QTest::newRow("bad address") << 8 << QByteArray("\"http://[::1\"");
    QTest::newRow("double") << 9 << QByteArray("-0.0");
    QTest::newRow("time text") << 10 << QByteArray("\"2024-02-29T13:45:30.123456+08:00\"");
    QTest::newRow("lists of lists") << 11 << QByteArray(R"([["a"]])");
  }
  void shapesAndBaseValuesReadAlike() {
    QFETCH(int, which);
    QFETCH(QByteArray, text);
    QString byValue, byText;
    // The type is a template argument and so has to be fixed at compile time, which is why each
    // shape has a case of its own.
    switch (which) {
      case 0:
        byValue = valueOutcome<std::vector<QString>>(text), byText = textOutcome<std::vector<QString>>(text);
        break;
      case 1:
        byValue = valueOutcome<std::optional<std::vector<QString>>>(text);
        byText = textOutcome<std::optional<std::vector<QString>>>(text);
        break;
      case 2:
        byValue = valueOutcome<OrderedMap<bool>>(text), byText = textOutcome<OrderedMap<bool>>(text);
        break;
      case 3:
        byValue = valueOutcome<std::vector<Uuid>>(text), byText = textOutcome<std::vector<Uuid>>(text);
        break;
      case 4:
        byValue = valueOutcome<OrderedMap<ProtocolValue>>(text),
        byText = textOutcome<OrderedMap<ProtocolValue>>(text);
        break;
      case 5:
        byValue = valueOutcome<QByteArray>(text), byText = textOutcome<QByteArray>(text);
        break;
      case 6:
        byValue = valueOutcome<Duration>(text), byText = textOutcome<Duration>(text);
        break;
      case 7:
        byValue = valueOutcome<BigInt>(text), byText = textOutcome<BigInt>(text);
        break;
      case 8:
        byValue = valueOutcome<QUrl>(text), byText = textOutcome<QUrl>(text);
        break;
      case 9:
        byValue = valueOutcome<double>(text), byText = textOutcome<double>(text);
        break;
      case 10:
        byValue = valueOutcome<Timestamp>(text), byText = textOutcome<Timestamp>(text);
        break;
      case 11:
        byValue = valueOutcome<std::vector<std::vector<QString>>>(text);
        byText = textOutcome<std::vector<std::vector<QString>>>(text);
        break;
    }
    QCOMPARE(byText, byValue);
  }

  void changedTextsReadAlike() {
    // Whatever small change a text undergoes, both readers agree on what it holds or why it fails.
    std::vector<std::pair<QString, QByteArray>> seeds;
    for (const char* name :
         {"Spectrum", "FeedbackCase", "CachedSpectrumIndex", "SolutionFlow", "TriageRecord"}) {
      const Json& fixture = classFixtures()["classes"][name];
      // Reads the fixture and writes it again, so the seed holds the defaults, generated ids
      // included. With an id missing, each reader would make its own and the outcomes would differ
      // without a fault.
      seeds.emplace_back(QString::fromLatin1(name),
                         dumpJson(Protocol::deserializeByClassName(Json(name), fixture).toJson()));
    }
    // Without the long text the changes fall on keys and punctuation more often than into a run of
    // equal characters, and 20000 rounds stay quick.
    seeds.emplace_back(QStringLiteral("Spectrum"), writeJsonText(spectrum(false)));
    // Entry 3 has the score -0.0 and, being odd, the smallest 64-bit issue number.
    seeds.emplace_back(QStringLiteral("FeedbackCase"), writeJsonText(feedbackCases()[3]));
    // The fixed seed makes a failure repeatable. The engine's sequence is laid down by the C++
    // standard, and mutate uses plain remainders instead of library distributions, whose results
    // may vary between implementations.
    std::mt19937 rng(20240601);
    int agreedValues = 0;
    for (int i = 0; i < 20000; ++i) {
      // The seven seeds take turns, about 2857 rounds each. mutate works on its own copy, so
      // changes do not pile up from one round to the next.
      const auto& [name, seed] = seeds[size_t(i) % seeds.size()];
      const QByteArray text = mutate(seed, rng);
      const QString byValue = valueOutcome(name, text);
      const QString byText = textOutcome(name, text);
      // The message carries the changed text and both outcomes, enough to turn a failure into a
      // row of oddTextsReadAlike. Passing all four to a single arg() call matters: a "%1" inside
      // one of them is then not taken for a placeholder.
      if (byText != byValue)
        QFAIL(qPrintable(QStringLiteral("%1 read differently:\n%2\n%3\n%4")
                             .arg(name, QString::fromUtf8(text), byValue, byText)));
      // Adds 1 when the reference reader produced a record. More than 2000 of the 20000 rounds
      // must do so, or the test would mostly be comparing error messages.
      agreedValues += byValue.startsWith(u'{');
    }
    // Enough of the changes leave readable records for the values to be compared, not only failures.
    QVERIFY2(agreedValues > 2000, qPrintable(QString::number(agreedValues)));
  }
};

QTEST_GUILESS_MAIN(JsonTextTest)
#include "test_json_text.moc"
