#pragma once
// Node references ("nodes") as chips: the drill-down chip of read-only views, the chip of presentation
// mode and the editors' reference chip; and the notice of obsolete solution-flow references.
#include <functional>
#include <optional>

#include "records.h"
#include "richtext/editor/embed_builder.h"

namespace vorlen::richtext {

// Read-only views: a tap on an unlocked chip with a token drills down when drilling is allowed; a locked
// chip says why not.
class ChildNodeEmbedBuilder : public editor::EmbedBuilder {
 public:
  ChildNodeEmbedBuilder(bool drillAllowed,
                        std::function<void(QWidget* context, const QString& token)> onDrillDown)
      : drillAllowed_(drillAllowed), onDrillDown_(std::move(onDrillDown)) {}
  QString key() const override;
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  bool drillAllowed_;
  std::function<void(QWidget*, const QString&)> onDrillDown_;
};

// Presentation mode: the node looked up by id in the presented spectrum; found nodes show their kind and
// open on a tap.
struct PresentationNodeEntry {
  Uuid id;
  ServerNodeKind kind = ServerNodeKind::problem;
};
class PresentationNodeEmbedBuilder : public editor::EmbedBuilder {
 public:
  using Lookup = std::function<std::optional<PresentationNodeEntry>(const QString& lowerCaseId)>;
  PresentationNodeEmbedBuilder(Lookup lookup, std::function<void(const PresentationNodeEntry&)> onTap)
      : lookup_(std::move(lookup)), onTap_(std::move(onTap)) {}
  QString key() const override;
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  Lookup lookup_;
  std::function<void(const PresentationNodeEntry&)> onTap_;
};

// The node editors' reference: the referenced node's chip as the resolver finds it; "[节点]" in muted
// text for a reference without an id. With a tap handler a chip with an id opens on a tap.
struct ResolvedChildReference {
  QString title;
  ServerNodeKind kind = ServerNodeKind::problem;
};
class ChildReferenceEmbedBuilder : public editor::EmbedBuilder {
 public:
  using Resolve = std::function<std::optional<ResolvedChildReference>(const QString& nodeKey)>;
  using Tap = std::function<void(QWidget* tapped, const QString& nodeKey)>;
  explicit ChildReferenceEmbedBuilder(Resolve resolve = {}, Tap onTap = {})
      : resolve_(std::move(resolve)), onTap_(std::move(onTap)) {}
  QString key() const override;
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  Resolve resolve_;
  Tap onTap_;
};

// "solution_flow" and "problem_path": the notice that such references are obsolete, when one names a
// scope; else nothing.
class FlowScopeReferenceEmbedBuilder : public editor::EmbedBuilder {
 public:
  explicit FlowScopeReferenceEmbedBuilder(QString key) : key_(std::move(key)) {}
  QString key() const override { return key_; }
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  QString key_;
};

}  // namespace vorlen::richtext
