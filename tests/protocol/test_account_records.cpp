// Accounts and their roles, invite results, to-do types, balances and agent quota records.
#include <QtTest>

#include "record_table.h"
#include "records.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// The two ids differ, so a reader that swapped an account id with a role id would give other text.
// They hold only digits and hyphens, so lower-casing a UUID on reading leaves them as the expected
// rows spell them.
const char* const kAuth = "11111111-1111-4111-8111-111111111111";
const char* const kRole = "22222222-2222-4222-9222-222222222222";

// Adds one row in the column order of addRecordColumns, which must have run first. An expected
// text that starts with a brace, bracket or quote is compared as JSON; anything else is the start
// of an error text, so a bare TypeError accepts whatever message follows.
void row(const char* name, const char* className, const QByteArray& input, const QByteArray& expected) {
  QTest::newRow(name) << QString::fromLatin1(className) << input << expected;
}

// Works on a by-value copy, because replace changes the array in place. Neither id contains a
// dollar sign, so the second replacement cannot hit what the first one put in.
QByteArray withIds(QByteArray text) {
  return text.replace("$A", kAuth).replace("$R", kRole);
}

// A user whose author holds the user again, with a viewer that holds a seat granted by that author.
const QByteArray kCyclicUser = withIds(R"({
  "authUserId":"$A","online":true,"contactLastChange":0,"signature":"outer",
  "author":{"id":"$R","user":{"authUserId":"$A","online":false,"contactLastChange":0,"signature":"inner"},
            "authorBalance":{"authorId":"$R","balance":100,"frozenBalance":0,"totalRecharge":100,
                             "totalConsume":0,"lastUpdated":0,"author":{"id":"$R"}}},
  "viewer":{"id":"$R","authUserId":"$A","spectrumAccesses":[{"viewerId":"$R","spectrumProductId":1,
            "grantedById":"$R","hasAccess":true,"grantedBy":{"id":"$R","user":{"authUserId":"$A",
            "online":true,"contactLastChange":0}}}]}})");

}  // namespace

class AccountRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void accounts_data() {
    addRecordColumns();
    // The number 0 is accepted for a timestamp and comes back as ISO text in UTC. Optional fields
    // that were not given are left out of the written object instead of being written as null.
    row("user with only required fields", "User",
        withIds(R"({"authUserId":"$A","online":false,"contactLastChange":0})"),
        withIds(R"({"__className__":"User","authUserId":"$A","online":false,
                 "contactLastChange":"1970-01-01T00:00:00.000Z"})"));
    // An empty address is a value and must stay in the output. The nested profile is written under
    // a class name with a module prefix.
    row("profile with an empty image address", "User",
        withIds(R"({"authUserId":"$A","online":false,"contactLastChange":0,
                 "userProfile":{"authUserId":"$A","userName":"Li","imageUrl":""}})"),
        withIds(R"({"__className__":"User","authUserId":"$A",
                 "userProfile":{"__className__":"vorlen_auth_core.AuthUserProfile","authUserId":"$A",
                                "userName":"Li","imageUrl":""},
                 "online":false,"contactLastChange":"1970-01-01T00:00:00.000Z"})"));
    row("user needs authUserId", "User", R"({"online":false,"contactLastChange":0})", "TypeError");
    row("viewer needs authUserId", "Viewer", withIds(R"({"id":"$R"})"), "TypeError");
    // For an author a null authUserId is allowed and its key disappears on writing, while the
    // viewer in the row before fails without one.
    row("author without authUserId", "Author", withIds(R"({"id":"$R","authUserId":null})"),
        withIds(R"({"__className__":"Author","id":"$R"})"));
    row("invite error unknown is a member", "BindInviteCodeErrorCode", R"("unknown")", R"("unknown")");
    // A name outside the enumeration is an error and is not folded into unknown, although unknown
    // is a member. The row also pins the message, which quotes the value and names the
    // enumeration.
    row("invite error rejects new names", "BindInviteCodeResult",
        R"({"success":false,"errorCode":"codeBanned"})",
        R"(ArgumentError: Value "codeBanned" cannot be converted to "BindInviteCodeErrorCode")");
    // The dumped texts are compared, so 1 and 1.0 differ: the integer 1 must be read into a
    // floating-point field and written with its fraction.
    row("bonus rate is a float", "InviteStatsResult",
        R"({"currentLevel":1,"activeInvitedCount":2,"totalRebateEarned":350,"currentBonusRate":1,
            "recentInviteRecords":[]})",
        R"({"__className__":"InviteStatsResult","currentLevel":1,"activeInvitedCount":2,"totalRebateEarned":350,
            "currentBonusRate":1.0,"recentInviteRecords":[]})");
    row("invite records are required", "InviteStatsResult",
        R"({"currentLevel":1,"activeInvitedCount":2,"totalRebateEarned":0,"currentBonusRate":0.1})",
        "TypeError");
    row("invite records may not be null", "InviteStatsResult",
        R"({"currentLevel":1,"activeInvitedCount":2,"totalRebateEarned":0,"currentBonusRate":0.1,
            "recentInviteRecords":null})",
        "TypeError");
    row("registered role is case-sensitive", "RegisteredRole", R"("Author")",
        R"(ArgumentError: Value "Author" cannot be converted to "RegisteredRole")");
    row("declaration id is a uuid", "MinorDeclaration",
        withIds(R"({"id":3,"authUserId":"$A","selfReportedBirthDate":0,"consentType":"selfDeclared",
                 "isGuardianConsented":false,"agreementVersion":"v1","declaredAt":0})"),
        "TypeError");
    row("keyword member keeps its wire name", "InfoAccess", R"("friend")", R"("friend")");
    // The enumerator has a trailing underscore because friend is a C++ keyword. That spelling
    // stays inside the program, so it is refused as input.
    row("renamed identifier is not a wire name", "InfoAccess", R"("friend_")",
        R"(ArgumentError: Value "friend_" cannot be converted to "InfoAccess")");
  }
  void accounts() { checkRecordRow(); }

  void balance_data() {
    addRecordColumns();
    // One part is null and two are absent: commercialBalance, promotionalBalance and
    // monthlyFreePoolUsed are written as 0 either way.
    row("balance parts default to zero", "AuthorBalance",
        withIds(
            R"({"authorId":"$R","balance":500,"commercialBalance":null,"frozenBalance":0,"totalRecharge":500,
                 "totalConsume":0,"lastUpdated":0})"),
        withIds(R"({"__className__":"AuthorBalance","authorId":"$R","balance":500,"commercialBalance":0,
                 "promotionalBalance":0,"frozenBalance":0,"totalRecharge":500,"totalConsume":0,
                 "monthlyFreePoolUsed":0,"lastUpdated":"1970-01-01T00:00:00.000Z"})"));
    row("ledger delta defaults to zero", "AuthorAgentLedgerEntry",
        withIds(
            R"({"authorId":"$R","kind":"aiDebit","trialDelta":-1,"monthlyAfter":3,"trialAfter":0,"createdAt":0})"),
        withIds(
            R"({"__className__":"AuthorAgentLedgerEntry","authorId":"$R","kind":"aiDebit","monthlyDelta":0,
                 "trialDelta":-1,"monthlyAfter":3,"trialAfter":0,"createdAt":"1970-01-01T00:00:00.000Z"})"));
    row("ledger needs monthlyAfter", "AuthorAgentLedgerEntry",
        withIds(R"({"authorId":"$R","kind":"aiDebit","trialAfter":0,"createdAt":0})"), "TypeError");
    row("negative amount", "BalanceTransaction",
        withIds(
            R"({"authUserId":"$A","transactionType":"seatFee","amount":-1250,"balanceAfter":0,"timestamp":0})"),
        withIds(R"({"__className__":"BalanceTransaction","authUserId":"$A","transactionType":"seatFee",
                 "amount":-1250,"balanceAfter":0,"timestamp":"1970-01-01T00:00:00.000Z"})"));
    row("transaction type is case-sensitive", "BalanceTransactionType", R"("Recharge")",
        R"(ArgumentError: Value "Recharge" cannot be converted to "BalanceTransactionType")");
    row("last transaction type", "BalanceTransactionType", R"("adminGrant")", R"("adminGrant")");
    // A null expiry counts as not given, so the expected object has no expiredAt key.
    row("invite code without expiry", "AuthorInviteCode",
        withIds(R"({"authorId":"$R","code":"ABC","createdAt":0,"expiredAt":null,"usedCount":2})"),
        withIds(R"({"__className__":"AuthorInviteCode","authorId":"$R","code":"ABC",
                 "createdAt":"1970-01-01T00:00:00.000Z","usedCount":2})"));
    row("agent account defaults", "AuthorAgentAccount", withIds(R"({"authorId":"$R","updatedAt":0})"),
        withIds(
            R"({"__className__":"AuthorAgentAccount","authorId":"$R","monthlyRemaining":0,"trialRemaining":0,
                 "updatedAt":"1970-01-01T00:00:00.000Z"})"));
  }
  void balance() { checkRecordRow(); }

  // Only the types refer to each other; the data itself ends after a few levels. The inner user
  // repeats the outer id but has another signature and online flag, so the checks can tell which
  // level was read.
  void cyclicAccountsRoundTrip() {
    const auto user = Protocol::deserialize<User>(parseJson(kCyclicUser));
    QCOMPARE(user.author->user->signature, QStringLiteral("inner"));
    QCOMPARE(user.author->authorBalance->author->id, Uuid::fromText(QString::fromLatin1(kRole)));
    QCOMPARE(user.viewer->spectrumAccesses->front().grantedBy->user->online, true);
    // toJson adds class names and writes timestamps as text, neither of which the input has, so
    // this also shows that both spellings read to equal values.
    QCOMPARE(Protocol::deserialize<User>(user.toJson()), user);
  }

  // Every nesting level of the copy is its own object; changing one leaves the original alone.
  void cyclicAccountsCopyShareNothing() {
    const auto user = Protocol::deserialize<User>(parseJson(kCyclicUser));
    User copy = user.copyWith();
    QCOMPARE(copy, user);
    QVERIFY(copy.author.get() != user.author.get());
    QVERIFY(copy.author->user.get() != user.author->user.get());
    QVERIFY(copy.author->authorBalance->author.get() != user.author->authorBalance->author.get());
    QVERIFY(&copy.viewer->spectrumAccesses->front() != &user.viewer->spectrumAccesses->front());

    copy.author->user->signature = QStringLiteral("changed");
    copy.author->authorBalance->balance = 1;
    copy.viewer->spectrumAccesses->front().grantedBy->user->online = false;
    // Pushing an element of a vector onto the same vector is allowed: push_back must cope with a
    // reference into its own storage even when it reallocates. The copy then has two entries and
    // the original still one.
    copy.viewer->spectrumAccesses->push_back(copy.viewer->spectrumAccesses->front());
    QCOMPARE(user.author->user->signature, QStringLiteral("inner"));
    QCOMPARE(user.author->authorBalance->balance, 100);
    QCOMPARE(user.viewer->spectrumAccesses->front().grantedBy->user->online, true);
    QCOMPARE(user.viewer->spectrumAccesses->size(), size_t(1));
  }

  // Checks four spellings of one value: the C++ enumerator, the wire name, the text form with the
  // class name in front, and the quoted JSON. Only the first carries the underscore.
  void keywordMemberGetsAnotherIdentifier() {
    QCOMPARE(Protocol::deserialize<InfoAccess>(Json("friend")), InfoAccess::friend_);
    QCOMPARE(wireNameText(InfoAccess::friend_), QStringLiteral("friend"));
    QCOMPARE(textForm(InfoAccess::friend_), QStringLiteral("InfoAccess.friend"));
    QCOMPARE(dumpJson(writeValue(InfoAccess::friend_)), QByteArray(R"("friend")"));
  }
};

QTEST_GUILESS_MAIN(AccountRecordsTest)
#include "test_account_records.moc"
