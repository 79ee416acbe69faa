#pragma once
// The declaration side of a state holder: its name, its life and how a container builds its node.
// Declarations are immutable objects (usually globals); the values live in a StateContainer.
#include <QString>
#include <functional>
#include <memory>

namespace vorlen::state {

class NodeBase;

enum class Life {
  keepAlive,    // lives as long as its container
  autoDispose,  // disposed once nothing watches it; computed afresh on the next use
};

class HolderBase {
 public:
  HolderBase(QString name, Life life, const void* family = nullptr)
      : name_(std::move(name)), life_(life), family_(family) {}
  virtual ~HolderBase() = default;
  HolderBase(const HolderBase&) = delete;
  HolderBase& operator=(const HolderBase&) = delete;

  // The name text, equal to the identifier of the declaration; used in logs and errors.
  const QString& name() const { return name_; }
  Life life() const { return life_; }
  // The family this holder is a member of, or null.
  const void* family() const { return family_; }

  virtual std::unique_ptr<NodeBase> createNode() const = 0;

 private:
  QString name_;
  Life life_;
  const void* family_;
};

// Replaces how one holder (or every member of one family) is built inside one container.
struct Override {
  const void* target = nullptr;
  std::function<std::unique_ptr<NodeBase>(const HolderBase&)> makeNode;
};

}  // namespace vorlen::state
