#pragma once
// The stand-in's learning model: each reader's learning spectra as a tree of guide, question and lecture
// nodes, walked depth-first (children before their parent, lectures only looked up), with opaque node and
// question tokens, credits, evaluation drafts, the clean-run hold and the end of the walk. Tokens answer
// only for the learning spectrum they were made for and only to its reader. Tests queue answers or
// failures per method, hold answers until they release them, and read every argument map as it came.
#include <QObject>
#include <QSet>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::standin {

class Server;
class DeferredAnswer;
class LearningService;
struct Call;

struct LearningQuestion {
  // The stored content it was published from, when it was.
  std::optional<Uuid> contentId;
  QString content;      // Delta JSON; {"nodes": {"ref": key}} embeds name nodes by key
  QString finalAnswer;  // Delta JSON
  // A paid reveal: its flow costs the spectrum's answer cost once.
  bool detailedAnswer = false;
  std::optional<SolutionFlow> flow;
};

struct LearningNode {
  QString key;
  // The node's id in the spectrum it was published from (the seed's "id", else one made from the key).
  Uuid id;
  ServerNodeKind kind = ServerNodeKind::problem;
  QString title;
  QString body;  // Delta JSON: the guide's introduction, the lecture's text
  std::vector<LearningQuestion> questions;
  std::vector<QString> children;
};

struct LearningDraft {
  UnderstandType type = UnderstandType::wrong;
  qint64 version = 0;
};

struct LearningModel {
  qint64 id = 0;
  Uuid reader;
  qint64 spectrumId = 0;
  // The product the reader learns; its author sees the reader's spectrum in the analytics.
  std::optional<qint64> spectrumProductId;
  QString spectrumName;
  std::map<QString, LearningNode> nodes;
  std::vector<QString> roots;
  qint64 credits = 100;
  qint64 answerCost = 10;
  DegradeLevel degradeLevel = DegradeLevel::normal;
  std::optional<QString> degradeMessage;
  // Progress: the position in walk(), the guides presented, drafts by (node, question), paid reveals.
  size_t cursor = 0;
  QSet<QString> presentedDirectories;
  std::map<std::pair<QString, qint64>, LearningDraft> drafts;
  QSet<QString> paidAnswers;
  // Review: the nodes due in order (a weak learn grade adds its node), those held as practice gates and
  // those whose next grade first asks for a walk through the derivation.
  std::vector<QString> due;
  QSet<QString> practiceGates;
  QSet<QString> walkFirst;
  // The challenge: the nodes passed in breadth-first runs, kept until a reset.
  QSet<QString> challengePassed;

  // The question nodes in learning order: depth-first, each node's children before it.
  std::vector<QString> walk() const;
  std::optional<QString> parentOf(const QString& key) const;
  // The question nodes level by level, each level in tree order.
  std::vector<QString> breadthFirst() const;
  const LearningNode* nodeById(const Uuid& id) const;
};

// A reader's review walk: the flow the server sent and the segments stamped so far.
struct ReviewWalk {
  qint64 learningSpectrumId = 0;
  QString key;
  SolutionFlow flow;
  QSet<QString> stamped;
  bool accepted = false;
};

struct LearningCall {
  QString method;  // "viewerLearning.getNodeByToken"
  Json args;       // as sent, in key order, without `method`
};

class LearningData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  std::map<qint64, LearningModel> spectra;
  std::vector<LearningCall> calls;
  // One walk at a time per reader: the walk's methods name no learning spectrum.
  std::map<Uuid, ReviewWalk> walks;

  // The next call of the method answers this (or fails with it) instead of the model; first in, first out.
  void scriptAnswer(const QString& method, Json answer);
  void scriptFailure(const QString& method, int status, const ServerException& refusal);
  // The next call of the method is answered only by releaseHeld(); the model's answer is taken at once.
  void holdNext(const QString& method);
  // Answers the held calls in the order they came; false when none is held.
  bool releaseHeld();
  int heldCount() const { return int(held_.size()); }

  // The calls of one method, in order.
  std::vector<Json> argsOf(const QString& method) const;
  // The keys of a call's argument map, in order.
  static QStringList keysOf(const Json& args);

  // The tokens a reader sees (made once per run, opaque).
  QString nodeToken(qint64 learningSpectrumId, const QString& key);
  QString problemToken(qint64 learningSpectrumId, const QString& key, qint64 index);
  struct TokenTarget {
    qint64 learningSpectrumId = 0;
    QString key;
    qint64 index = -1;  // a question's position; -1 for a node
  };
  std::optional<TokenTarget> targetOf(const QString& token) const;

  // "learningSpectra" entries: id, reader (or phone), spectrumId, spectrumProductId, spectrumName,
  // credits, answerCost, tree (nodes: key, id, kind, title, body, questions, children),
  // and "review": [{key, practiceGate, walk}] for the nodes due.
  void seed(Server& server, const Json& seed);
  // A reader's learning spectrum of a published product: its tree under the product's node ids, with the
  // questions, answers and flows of its snapshot. Replaces a model of the same id; the reader's list of
  // accesses is the caller's to fill.
  LearningModel& learnProduct(qint64 learningSpectrumId, const Uuid& reader, const SpectrumProduct& product,
                              const std::map<Uuid, ProblemContent>& snapshot);

 private:
  friend void serveLearningMethod(Server&, LearningData*, const std::shared_ptr<LearningService>&,
                                  const char*, const char*, const char*,
                                  Json (LearningService::*)(const Call&));
  struct Scripted {
    std::optional<Json> answer;
    std::optional<std::pair<int, ServerException>> failure;
  };
  std::map<QString, std::deque<Scripted>> scripts_;
  QSet<QString> holdNext_;
  struct Held {
    std::shared_ptr<DeferredAnswer> answer;
    int status = 200;
    QByteArray body;
  };
  std::vector<Held> held_;
  std::map<std::tuple<qint64, QString, qint64>, QString> tokens_;
  std::map<QString, TokenTarget> targets_;
};

void registerLearningEndpoints(Server& server);
LearningData& learningDataOf(Server& server);
// The reader's learning spectrum of a product they were given (a seat, an approved request): the
// product's published tree with the questions of its stored snapshot. A model the reader has already
// keeps its progress.
LearningModel& learnGrantedProduct(Server& server, qint64 learningSpectrumId, const Uuid& reader,
                                   const SpectrumProduct& product);

}  // namespace vorlen::standin
