#pragma once
// Small demo trees for the walk tests: nodes named by one letter, problems with their questions and flows.
#include <QString>
#include <initializer_list>
#include <optional>

#include "guest_demo/guest_demo_progress.h"
#include "records.h"

namespace vorlen::test {

// Flow references name nodes by UUID, so the fixture's ids are UUIDs spelt from a short name.
inline QString id(char name) {
  return QStringLiteral("00000000-0000-4000-8000-0000000000%1").arg(int(name), 2, 16, QChar('0'));
}

struct Tree {
  GuestDemoPublicSnapshot snapshot;

  Tree& node(char name, ServerNodeKind kind, std::initializer_list<char> children = {},
             std::optional<QString> intro = std::nullopt) {
    GuestDemoPublicTreeNode n;
    n.nodeId = id(name);
    n.kind = kind;
    for (char c : children) n.childNodeIds.push_back(id(c));
    n.title = QString(QChar(name));
    n.introBody = intro;
    snapshot.treeNodes.push_back(n);
    return *this;
  }
  Tree& problem(char name, std::initializer_list<char> children = {}) {
    return node(name, ServerNodeKind::problem, children);
  }
  Tree& roots(std::initializer_list<char> names) {
    for (char c : names) snapshot.rootNodeIds.push_back(id(c));
    return *this;
  }
  // One question of the node; its flow references the given nodes, or it has no flow when refs is empty
  // and withFlow is false.
  Tree& question(char name, std::initializer_list<char> refs = {}, bool withFlow = true) {
    GuestDemoProblemEntry entry;
    entry.nodeId = id(name);
    entry.problem = ViewerProblemContent{};
    if (withFlow) {
      SolutionFlow flow;
      for (char r : refs) {
        SolutionFlowNodeRef ref;
        ref.refedNodeId = Uuid::fromText(id(r));
        flow.refs.push_back(ref);
      }
      entry.answerFlow = flow;
    }
    snapshot.problems.push_back(entry);
    return *this;
  }
};

inline GuestDemoIdSet ids(std::initializer_list<char> names) {
  GuestDemoIdSet set;
  for (char c : names) set.insert(id(c));
  return set;
}

inline QString name(const std::optional<QString>& nodeId) {
  if (!nodeId) return QStringLiteral("-");
  for (char c = 'A'; c <= 'Z'; ++c)
    if (id(c) == *nodeId) return QString(QChar(c));
  return QStringLiteral("?");
}

inline const QString kIntro = QStringLiteral(R"([{"insert":"本板块\n"}])");

}  // namespace vorlen::test
