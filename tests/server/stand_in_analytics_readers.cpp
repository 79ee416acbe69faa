/*
 * Lets authors see who studies their products: seat counts, activity, a paged student list and one
 * student's detail. Seeding turns JSON entries into viewer accesses, learning spectra, statuses
 * and visits, the first two kept in the shared social data and the visits in AnalyticsReaders. The
 * desk computes its figures from these on each request and stores none of them. A reader is
 * someone with an active access and a learning copy of the product's spectrum; the student list
 * and the detail share that rule and the same figures. Registration must come before
 * analyticsReadersOf, because it creates the data object.
 */
#include "stand_in_analytics_readers.h"

#include <algorithm>
#include <map>

#include "runtime/value_io.h"
#include "stand_in_access.h"
#include "stand_in_account.h"
#include "stand_in_args.h"
#include "stand_in_learning.h"
#include "stand_in_sms.h"
#include "stand_in_social.h"
#include "stand_in_spectrum.h"
#include "stand_in_todo_types.h"

namespace vorlen::standin {

namespace {

// In microseconds, the unit hoursFromNow hands to Duration.
constexpr qint64 kHour = qint64(3600) * 1000 * 1000;
const Duration kWeek = Duration::fromSeconds(7 * 24 * 3600);
const Duration kMonth = Duration::fromSeconds(30 * 24 * 3600);

// The plain text of a title kept as a Delta document (or as plain text).
QString plainTitle(const QString& title) {
  // Titles of both forms pass through here. [{"insert":"A\n"}] gives "A"; text that does not
  // parse, or parses to something other than an array, such as "12", is returned trimmed. Inserts
  // that are not strings add nothing.
  try {
    const Json ops = parseJson(title.toUtf8());
    if (!ops.is_array()) return title.trimmed();
    QString text;
    for (const Json& op : ops) {
      if (op.is_object() && op.contains("insert") && op["insert"].is_string())
        text += readString(op["insert"]);
    }
    return text.trimmed();
  } catch (...) {
    return title.trimmed();
  }
}

// Seed data names nodes by their visible title. The match is exact on the plain text and the first
// node wins, so titles used in a seed should be unique within the product. A missing title throws,
// which makes a misspelt seed fail at once.
Uuid nodeTitled(const SpectrumProduct& product, const QString& title) {
  if (product.spectrum) {
    for (const ServerNode& node : product.spectrum->nodes) {
      if (plainTitle(node.title) == title) return node.id;
    }
  }
  throw FormatError(QStringLiteral("analyticsReaders: no node titled ") + title);
}

// Negative hours lie in the past, and fractions work: -0.5 is thirty minutes ago.
Timestamp hoursFromNow(double hours) {
  return Timestamp::now() + Duration::fromMicroseconds(qint64(hours * double(kHour)));
}

// What the reader sees of the product in the learning list: the tree without the questions' contents.
Spectrum readerCopy(const SpectrumProduct& product) {
  Spectrum copy;
  copy.id = product.spectrumId;
  copy.spectrumName = product.name;
  copy.description = product.discribtion;
  if (product.spectrum) {
    copy.nodes = product.spectrum->nodes;
    copy.rootNodeOrder = product.spectrum->rootNodeOrder;
    for (ServerNode& node : copy.nodes) {
      // Changes the copied nodes only; the product keeps its contents. The problems themselves
      // stay in the list, so their number is still visible.
      for (Problem& problem : node.problems) problem.content = nullptr;
    }
  }
  return copy;
}

// The 7d counts cover the last week, while lastActive looks at all visits. due and overdue never
// overlap, and both are part of inCycle, which also holds reviews still to come.
struct Figures {
  std::optional<Timestamp> lastActive;
  qint64 visits7d = 0;
  qint64 drillDowns7d = 0;
  qint64 answerViews7d = 0;
  qint64 mastered = 0;
  qint64 inCycle = 0;
  qint64 problemNodes = 0;
  qint64 due = 0;
  qint64 overdue = 0;
};

// One reader of one product: the account and its learning copy of the product.
struct Reader {
  // The learning pointer leads into the social data's learningSpectra, so a Reader is meant for
  // use within one request and not for keeping.
  SocialPerson person;
  const LearningSpectrum* learning = nullptr;
  QString displayName;
};

// Each handler asks refuseWhileFailing first, then checks the caller's right: requireAuthor for
// totals over the caller's products, ownProduct where one product is named.
class AnalyticsDesk {
 public:
  AnalyticsDesk(Server& server, AnalyticsReaders& data) : server_(server), data_(data) {}

  void refuseWhileFailing(const Call& call) const {
    if (data_.failing.contains(call.method)) {
      throw serverException(500, QStringLiteral("Statistics are unavailable"), ErrorType::UnknownError);
    }
  }
  void requireAuthor(const Call& call) const {
    if (!authorOfCaller(server_, *call.authUserId)) {
      throw serverException(403, QStringLiteral("只有作者可以查看学生数据"),
                            ErrorType::InsufficientRoleError);
    }
  }
  // A product without an authUserId belongs to nobody here and is left out. The pointers lead into
  // the product store and hold while its entries stay in place.
  std::vector<const SpectrumProduct*> ownProducts(const Call& call) const {
    std::vector<const SpectrumProduct*> own;
    for (const auto& [id, product] : spectrumDocumentsOf(server_).products) {
      if (product.authUserId && *product.authUserId == *call.authUserId) own.push_back(&product);
    }
    return own;
  }
  // An unknown id answers 404 and another author's product 403, so the two cases stay distinct for
  // the caller.
  const SpectrumProduct& ownProduct(const Call& call) const {
    const qint64 id = arg<qint64>(call, "spectrumProductId");
    const auto& products = spectrumDocumentsOf(server_).products;
    const auto it = products.find(id);
    if (it == products.end())
      throw serverException(404, QStringLiteral("题谱不存在"), ErrorType::NotFoundError);
    if (!it->second.authUserId || *it->second.authUserId != *call.authUserId) {
      throw serverException(403, QStringLiteral("只有题谱作者可以查看它的学生数据"),
                            ErrorType::ForbiddenError);
    }
    return it->second;
  }

  // Joins three records: the access gives the viewer, the viewer gives the person, and the
  // person's account with the product's spectrum gives the learning copy. An access that is
  // withdrawn, has no known person or has no learning copy yields no reader.
  std::vector<Reader> readersOf(const SpectrumProduct& product) const {
    const SocialData& social = socialDataOf(server_);
    std::vector<Reader> readers;
    for (const ViewerSpectrumAccess& access : social.viewerAccesses) {
      if (access.spectrumProductId != product.id || !access.hasAccess) continue;
      const std::optional<SocialPerson> person = social.personByViewerId(access.viewerId);
      if (!person) continue;
      for (const LearningSpectrum& learning : social.learningSpectra) {
        if (learning.authUserId != person->authUserId || learning.spectrumId != product.spectrumId) continue;
        const User user = social.userOf(*person);
        QString name = user.userProfile && user.userProfile->userName ? user.userProfile->userName->trimmed()
                                                                      : QString();
        // A missing name and one of blanks alone both get the general label, so displayName is
        // never empty. The break below keeps the first learning copy, giving one reader for each
        // access.
        readers.push_back({*person, &learning, name.isEmpty() ? QStringLiteral("读者") : name});
        break;
      }
    }
    return readers;
  }

  Figures figuresOf(const SpectrumProduct& product, const LearningSpectrum& learning) const {
    const Timestamp now = Timestamp::now();
    Figures f;
    std::set<Uuid> problemNodes;
    if (product.spectrum) {
      for (const ServerNode& node : product.spectrum->nodes) {
        if (node.kind == ServerNodeKind::problem) problemNodes.insert(node.id);
      }
    }
    f.problemNodes = qint64(problemNodes.size());
    for (const LearningStatus& status : learning.learningStatuses.value_or(std::vector<LearningStatus>{})) {
      // Statuses on directories, sections or nodes no longer in the product are ignored, so
      // mastered and inCycle count problem nodes only.
      if (!problemNodes.contains(status.nodeId)) continue;
      if (status.dfsComprehended) ++f.mastered;
      if (!status.nextReviewTime) continue;
      ++f.inCycle;
      // With overdueAfter at 24 hours, for example, a review due in 3 hours counts only in
      // inCycle, one 5 hours late is due, and one 30 hours late is overdue.
      if (*status.nextReviewTime > now) continue;
      if (now - *status.nextReviewTime > data_.overdueAfter) {
        ++f.overdue;
      } else {
        ++f.due;
      }
    }
    for (const VisitRecordData& visit : data_.visits) {
      if (visit.learningSpectrumId != learning.id) continue;
      // Stands before the one-week test, so a reader last seen a month ago still gets a lastActive
      // while the weekly counts stay 0.
      if (!f.lastActive || visit.timestamp > *f.lastActive) f.lastActive = visit.timestamp;
      if (now - visit.timestamp > kWeek) continue;
      if (visit.action == u"drillDown") {
        ++f.drillDowns7d;
      } else if (visit.action == u"answerView") {
        ++f.answerViews7d;
      } else {
        // Any action other than the two named above counts as a plain visit.
        ++f.visits7d;
      }
    }
    return f;
  }

  // Seats are counted from accesses alone, whether or not the viewer has a learning copy, so these
  // totals can exceed the number of students in the other calls.
  Json seatUsage(const Call& call) {
    refuseWhileFailing(call);
    requireAuthor(call);
    const SocialData& social = socialDataOf(server_);
    SeatUsageStats stats{};
    for (const SpectrumProduct* product : ownProducts(call)) {
      SpectrumSeatSummary seats{.spectrumProductId = product->id.value_or(0), .spectrumName = product->name};
      for (const ViewerSpectrumAccess& access : social.viewerAccesses) {
        if (access.spectrumProductId != product->id) continue;
        (access.hasAccess ? seats.activeSeats : seats.revokedSeats) += 1;
        // Added for active and revoked seats alike: taking a seat back does not lower what was
        // spent on it.
        seats.totalSeatFeeSpent += access.paidSeatPoints.value_or(0);
      }
      for (const SpectrumAccessRequest& request : social.accessRequests) {
        if (request.spectrumProductId == product->id && request.status == AccessRequestStatus::pending)
          ++stats.pendingRequests;
      }
      stats.totalSeatsGranted += seats.activeSeats + seats.revokedSeats;
      stats.activeSeats += seats.activeSeats;
      stats.perSpectrumSeats.push_back(seats);
    }
    return stats.toJson();
  }

  Json activity(const Call& call) {
    refuseWhileFailing(call);
    requireAuthor(call);
    const Timestamp now = Timestamp::now();
    StudentActivityOverview overview{};
    // Sets of accounts, because one student may read several of the author's products. Someone
    // active in two of them adds 1 to each product's activeStudents7d but only 1 to
    // activeStudentsLast7d.
    std::set<Uuid> all, week, month;
    for (const SpectrumProduct* product : ownProducts(call)) {
      SpectrumActivitySummary summary{.spectrumProductId = product->id.value_or(0),
                                      .spectrumName = product->name};
      qint64 dwell = 0;
      for (const Reader& reader : readersOf(*product)) {
        all.insert(reader.person.authUserId);
        bool activeThisWeek = false;
        for (const VisitRecordData& visit : data_.visits) {
          if (visit.learningSpectrumId != reader.learning->id) continue;
          const Duration age = now - visit.timestamp;
          // The month is recorded before older visits are skipped: a visit 10 days old marks the
          // student active this month and adds nothing to the weekly figures.
          if (age <= kMonth) month.insert(reader.person.authUserId);
          if (age > kWeek) continue;
          week.insert(reader.person.authUserId);
          activeThisWeek = true;
          if (visit.action == u"drillDown") {
            ++overview.totalDrillDowns7d;
          } else if (visit.action != u"answerView") {
            // Viewing an answer makes the student active but adds to neither total. Dwell time is
            // summed only for the visits counted here, so the average divides like by like.
            ++summary.totalVisits7d;
            dwell += visit.dwellTimeMs;
          }
        }
        if (activeThisWeek) ++summary.activeStudents7d;
      }
      // Without visits the average is 0, which also avoids dividing by zero.
      summary.avgDwellTimeMs = summary.totalVisits7d > 0 ? dwell / summary.totalVisits7d : 0;
      overview.totalVisits7d += summary.totalVisits7d;
      overview.perSpectrumActivity.push_back(summary);
    }
    // The busiest products first.
    std::stable_sort(overview.perSpectrumActivity.begin(), overview.perSpectrumActivity.end(),
                     [](const SpectrumActivitySummary& a, const SpectrumActivitySummary& b) {
                       if (a.activeStudents7d != b.activeStudents7d)
                         return a.activeStudents7d > b.activeStudents7d;
                       return a.totalVisits7d > b.totalVisits7d;
                     });
    overview.totalStudents = qint64(all.size());
    overview.activeStudentsLast7d = qint64(week.size());
    overview.activeStudentsLast30d = qint64(month.size());
    return overview.toJson();
  }

  // Works out and sorts the full list on each request, then cuts out one page. A cursor is
  // therefore a position in the order as it stands at that moment, not a mark on a certain
  // student.
  Json students(const Call& call) {
    refuseWhileFailing(call);
    const SpectrumProduct& product = ownProduct(call);
    const qint64 limit = arg<qint64>(call, "limit");
    if (limit < 1 || limit > 100) {
      throw serverException(400, QStringLiteral("limit must be 1 to 100"), ErrorType::InvalidOperationError);
    }
    qint64 offset = 0;
    // The cursor is the decimal offset of the next page and starts at 0 when absent. Text that is
    // not a number, an empty string or a negative number answers 400.
    if (const auto cursor = arg<std::optional<QString>>(call, "cursor")) {
      bool ok = false;
      offset = cursor->toLongLong(&ok);
      if (!ok || offset < 0) {
        throw serverException(400, QStringLiteral("cursor is not one this server gave"),
                              ErrorType::InvalidOperationError);
      }
    }
    std::vector<SpectrumStudentSummary> all;
    for (const Reader& reader : readersOf(product)) {
      const Figures f = figuresOf(product, *reader.learning);
      all.push_back({.viewerId = *reader.person.viewerId,
                     .learningSpectrumId = reader.learning->id.value_or(0),
                     .displayName = reader.displayName,
                     .lastActiveAt = f.lastActive,
                     .visits7d = f.visits7d,
                     .drillDowns7d = f.drillDowns7d,
                     .masteredNodeCount = f.mastered,
                     .inReviewCycleNodeCount = f.inCycle,
                     .totalProblemNodeCount = f.problemNodes,
                     .dueNodeCount = f.due,
                     .overdueNodeCount = f.overdue,
                     .isAnomalousLearning = data_.anomalous.contains(reader.learning->id.value_or(0))});
    }
    // The most recently active first; readers never active last, by name.
    std::stable_sort(all.begin(), all.end(),
                     [](const SpectrumStudentSummary& a, const SpectrumStudentSummary& b) {
                       if (a.lastActiveAt.has_value() != b.lastActiveAt.has_value())
                         return a.lastActiveAt.has_value();
                       // Two readers never active, or active at the same instant, fall through to
                       // the comparison by name.
                       if (a.lastActiveAt && *a.lastActiveAt != *b.lastActiveAt)
                         return *a.lastActiveAt > *b.lastActiveAt;
                       return a.displayName < b.displayName;
                     });
    SpectrumStudentsOverview page{.totalAuthorizedStudents = qint64(all.size())};
    // Five students with a limit of 2 give pages at offsets 0, 2 and 4; the last has one student
    // and no cursor, as 4 + 2 is not below 5. An offset past the end gives an empty page.
    for (qint64 i = offset; i < qint64(all.size()) && i < offset + limit; ++i)
      page.students.push_back(all[size_t(i)]);
    page.hasMore = offset + limit < qint64(all.size());
    if (page.hasMore) page.nextCursor = QString::number(offset + limit);
    return page.toJson();
  }

  // Searches the readers of the caller's product rather than all learning spectra, so a learning
  // id from elsewhere ends in the 404 below.
  Json studentDetail(const Call& call) {
    refuseWhileFailing(call);
    const SpectrumProduct& product = ownProduct(call);
    const qint64 learningId = arg<qint64>(call, "learningSpectrumId");
    for (const Reader& reader : readersOf(product)) {
      if (reader.learning->id != learningId) continue;
      const Figures f = figuresOf(product, *reader.learning);
      SpectrumStudentDetail detail{.viewerId = *reader.person.viewerId,
                                   .learningSpectrumId = learningId,
                                   .displayName = reader.displayName,
                                   .lastActiveAt = f.lastActive,
                                   .visits7d = f.visits7d,
                                   .drillDowns7d = f.drillDowns7d,
                                   .answerViews7d = f.answerViews7d,
                                   .masteredNodeCount = f.mastered,
                                   .inReviewCycleNodeCount = f.inCycle,
                                   .totalProblemNodeCount = f.problemNodes,
                                   .dueNodeCount = f.due,
                                   .overdueNodeCount = f.overdue,
                                   .isAnomalousLearning = data_.anomalous.contains(learningId)};
      // Counts drill-downs by parent and child over all recorded visits, not just the last week,
      // so the sum can exceed drillDowns7d. Three steps from one parent to the same child make a
      // single edge with count 3; visits without a parent are left out.
      std::map<std::pair<Uuid, Uuid>, qint64> edges;
      for (const VisitRecordData& visit : data_.visits) {
        if (visit.learningSpectrumId == learningId && visit.action == u"drillDown" && visit.parentNodeId)
          ++edges[{*visit.parentNodeId, visit.nodeId}];
      }
      DrillDownStats drills;
      for (const auto& [edge, count] : edges)
        drills.edges.push_back({.parentNodeId = edge.first, .childNodeId = edge.second, .count = count});
      detail.drillStats = drills;
      // The author sees the reader's copy on the published tree, contents included: they are the author's.
      LearningSpectrum learning = *reader.learning;
      // learning is a copy, so the published tree goes into the answer alone and the stored
      // learning spectrum keeps its nodes without contents.
      if (product.spectrum) {
        Spectrum published = *product.spectrum;
        published.id = product.spectrumId;
        learning.spectrum = published;
      }
      detail.learningSpectrum = learning;
      return detail.toJson();
    }
    // Another product's reader, or nobody's, is not this product's.
    throw serverException(404, QStringLiteral("该学生不在此题谱中"), ErrorType::NotFoundError);
  }

 private:
  Server& server_;
  AnalyticsReaders& data_;
};

// Grants the product in the learning service, then queues for review the problem nodes whose time
// has come. Statuses without a review time, with one in the future or on another kind of node are
// not queued.
void learnSeat(Server& server, qint64 learningId, const Uuid& reader, const SpectrumProduct& product,
               const std::vector<LearningStatus>& statuses) {
  LearningModel& model = learnGrantedProduct(server, learningId, reader, product);
  const Timestamp now = Timestamp::now();
  for (const LearningStatus& status : statuses) {
    const LearningNode* node = model.nodeById(status.nodeId);
    if (node && node->kind == ServerNodeKind::problem && status.nextReviewTime &&
        *status.nextReviewTime <= now)
      model.due.push_back(node->key);
  }
}

}  // namespace

// A seed without this section changes nothing. Phone and product are resolved before any record of
// an entry is stored, and an unknown one throws. Times are relative to the moment of seeding, so
// an entry keeps its meaning whenever the tests run.
void AnalyticsReaders::seed(Server& server, const Json& seed) {
  const auto entries = seed.find("analyticsReaders");
  if (entries == seed.end()) return;
  SocialData& social = socialDataOf(server);
  auto& products = spectrumDocumentsOf(server).products;
  for (const Json& entry : *entries) {
    const QString phone = readString(entry.at("phone"));
    const auto* user = server.sms().userOfPhone(phone);
    if (!user || !user->viewerId) throw FormatError(QStringLiteral("analyticsReaders: no reader ") + phone);
    const auto product = products.find(readInt(entry.at("product")));
    if (product == products.end()) throw FormatError(QStringLiteral("analyticsReaders: no product"));
    const SpectrumProduct& p = product->second;
    const qint64 learningId = readInt(entry.at("learningSpectrumId"));
    if (const auto name = entry.find("name"); name != entry.end()) {
      accountDataOf(server).setProfile({.authUserId = user->authUserId, .userName = readString(*name)});
    }
    ViewerSpectrumAccess access;
    access.id = social.nextId();
    access.viewerId = *user->viewerId;
    access.spectrumProductId = p.id.value_or(0);
    access.grantedById = p.authorId;
    // Only the exact word "revoked" withdraws a seat; a missing value means active. A withdrawn
    // seat still gets its learning spectrum and visits, but readersOf passes it over, so it shows
    // in the seat usage alone.
    access.hasAccess = entry.value("seat", std::string("active")) != "revoked";
    access.grantedAt = hoursFromNow(-24 * 20);
    social.viewerAccesses.push_back(access);

    LearningSpectrum learning;
    learning.id = learningId;
    learning.authUserId = user->authUserId;
    learning.spectrumId = p.spectrumId.value_or(0);
    learning.spectrum = readerCopy(p);
    learning.userMemoryFactor = 1.0;
    std::vector<LearningStatus> statuses;
    for (const Json& node : entry.value("nodes", Json::array())) {
      LearningStatus status;
      status.authUserId = user->authUserId;
      status.nodeId = nodeTitled(p, readString(node.at("title")));
      status.learningSpectrumId = learningId;
      status.dfsComprehended = node.value("comprehended", false);
      status.factor = 1.0;
      // Negative hours make a review late already: -5 was due five hours ago. Without the field
      // the status has no review time and stays outside the review cycle.
      if (const auto review = node.find("reviewInHours"); review != node.end()) {
        status.nextReviewTime = hoursFromNow(review->get<double>());
        status.reviewStage = 1.0;
      }
      statuses.push_back(status);
    }
    learning.learningStatuses = statuses;
    // An earlier learning spectrum with this id is replaced. The desk looks students up by the id,
    // so two with the same one could not be told apart.
    std::erase_if(social.learningSpectra, [&](const LearningSpectrum& l) { return l.id == learningId; });
    social.learningSpectra.push_back(learning);
    // The same learning spectrum as the learning service serves it, to the reader and to the author's
    // previews; what the statuses hold due is due in its review. A withdrawn seat learns nothing.
    if (access.hasAccess) learnSeat(server, learningId, user->authUserId, p, statuses);

    for (const Json& item : entry.value("visits", Json::array())) {
      VisitRecordData visit;
      visit.authUserId = user->authUserId;
      visit.learningSpectrumId = learningId;
      visit.nodeId = nodeTitled(p, readString(item.at("title")));
      visit.timestamp = hoursFromNow(-item.at("hoursAgo").get<double>());
      visit.dwellTimeMs = item.value("dwellMs", qint64(0));
      visit.action = QString::fromStdString(item.value("action", std::string("visit")));
      // Needed for a drillDown to appear as an edge in the student's detail; without it the visit
      // still counts in the weekly figures.
      if (const auto parent = item.find("parent"); parent != item.end())
        visit.parentNodeId = nodeTitled(p, readString(*parent));
      visits.push_back(visit);
    }
    if (entry.value("anomalous", false)) anomalous.insert(learningId);
  }
}

AnalyticsReaders& analyticsReadersOf(Server& server) {
  return *server.findChild<AnalyticsReaders*>();
}

void registerAnalyticsReaderEndpoints(Server& server) {
  auto* data = new AnalyticsReaders(&server);
  auto desk = std::make_shared<AnalyticsDesk>(server, *data);
  // Turns a member function of the desk into a handler. Each handler keeps a share of the desk,
  // which so lives as long as the handlers do, while the data belongs to the server as its parent.
  auto bind = [desk](Json (AnalyticsDesk::*method)(const Call&)) {
    return [desk, method](const Call& call) { return ((*desk).*method)(call); };
  };
  const QString endpoint = QStringLiteral("authorAnalytics");
  server.on(endpoint, QStringLiteral("getSeatUsageStats"), bind(&AnalyticsDesk::seatUsage));
  server.on(endpoint, QStringLiteral("getStudentActivityStats"), bind(&AnalyticsDesk::activity));
  server.on(endpoint, QStringLiteral("getSpectrumStudents"), bind(&AnalyticsDesk::students));
  server.on(endpoint, QStringLiteral("getSpectrumStudentDetail"), bind(&AnalyticsDesk::studentDetail));
}

}  // namespace vorlen::standin
