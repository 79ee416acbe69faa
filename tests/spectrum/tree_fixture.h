#pragma once
// Small trees written as text, for the document tests: "A(B C(D)) E" has the roots A and E, A's children
// B and C, and C's child D. A name written twice is one node with two parents. Kinds by prefix:
// "g:" guide, "s:" lecture, else question. describe() writes a document's live tree the same way.
#include <QHash>
#include <QStringList>
#include <QUuid>
#include <unordered_set>

#include "spectrum/document/edit_mindmap_state.h"

namespace vorlen::test {

inline Uuid idOf(const QString& name) {
  static const QUuid ns = QUuid::fromString(QStringLiteral("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"));
  return Uuid::fromText(QUuid::createUuidV5(ns, name).toString(QUuid::WithoutBraces));
}

struct Tree {
  std::vector<ServerNode> nodes;
  spectrum::IdList roots;
  QHash<QString, QString> names;  // id text to name

  ServerNode& node(const QString& name) {
    for (ServerNode& n : nodes) {
      if (n.id == idOf(name)) return n;
    }
    qFatal("no node %s", qPrintable(name));
  }
  QString nameOf(const Uuid& id) const { return names.value(id.text(), QStringLiteral("?")); }
};

inline Tree parseTree(const QString& text) {
  Tree tree;
  std::vector<Uuid> parents;
  QString token;
  auto kindOf = [](QString& name) {
    if (name.startsWith(QStringLiteral("g:"))) {
      name = name.mid(2);
      return ServerNodeKind::directory;
    }
    if (name.startsWith(QStringLiteral("s:"))) {
      name = name.mid(2);
      return ServerNodeKind::section;
    }
    return ServerNodeKind::problem;
  };
  Uuid last;
  auto flush = [&] {
    if (token.isEmpty()) return;
    QString name = token;
    token.clear();
    const ServerNodeKind kind = kindOf(name);
    const Uuid id = idOf(name);
    last = id;
    if (!tree.names.contains(id.text())) {
      ServerNode n;
      n.id = id;
      n.title = name;
      n.kind = kind;
      tree.nodes.push_back(n);
      tree.names.insert(id.text(), name);
    }
    if (parents.empty()) {
      tree.roots.push_back(id);
    } else {
      for (ServerNode& n : tree.nodes) {
        if (n.id == parents.back()) n.childrenIds.push_back(id);
      }
    }
  };
  for (const QChar c : text) {
    if (c == u'(') {
      flush();
      parents.push_back(last);
    } else if (c == u')') {
      flush();
      parents.pop_back();
    } else if (c == u' ') {
      flush();
    } else {
      token += c;
    }
  }
  flush();
  return tree;
}

// The document of the tree with an explicit root order.
inline spectrum::EditMindmapState stateOf(const Tree& tree, spectrum::IdList removed = {}) {
  auto document = std::make_shared<spectrum::MindmapDocument>();
  document->nodes = spectrum::shareNodes(tree.nodes);
  document->rootNodeOrder = tree.roots;
  document->rootOrderExplicit = true;
  document->removedNodeIds = std::move(removed);
  spectrum::EditMindmapState state;
  state.document = document;
  return state;
}

inline spectrum::EditMindmapState withDocument(const spectrum::EditMindmapState& state,
                                               spectrum::MindmapDocument document) {
  spectrum::EditMindmapState next = state;
  next.document = std::make_shared<spectrum::MindmapDocument>(std::move(document));
  return next;
}

// The live tree from the root order; a node met on its own path is written with "!" and not entered.
inline QString describe(const spectrum::MindmapDocument& document, const Tree& names) {
  std::unordered_map<Uuid, const ServerNode*> byId;
  for (const auto& n : document.nodes) byId.emplace(n->id, n.get());
  std::unordered_set<Uuid> path;
  std::function<QString(const Uuid&)> write = [&](const Uuid& id) -> QString {
    QString out = names.nameOf(id);
    if (path.count(id)) return out + u'!';
    const auto it = byId.find(id);
    if (it == byId.end() || it->second->childrenIds.empty()) return out;
    path.insert(id);
    QStringList children;
    for (const Uuid& child : it->second->childrenIds) children << write(child);
    path.erase(id);
    return out + u'(' + children.join(u' ') + u')';
  };
  QStringList roots;
  for (const Uuid& root : document.rootNodeOrder) roots << write(root);
  return roots.join(u' ');
}

inline QStringList namesOf(const spectrum::IdList& ids, const Tree& tree) {
  QStringList out;
  for (const Uuid& id : ids) out << tree.nameOf(id);
  return out;
}

}  // namespace vorlen::test
