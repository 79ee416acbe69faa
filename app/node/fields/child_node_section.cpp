#include "node/fields/child_node_section.h"

namespace vorlen::node_fields {

ChildNodeSectionFactory& childNodeSectionFactory() {
  static ChildNodeSectionFactory factory;
  return factory;
}

QWidget* buildChildNodeSection(state::StateContainer& container, ChildNodeSectionInputs inputs,
                               QWidget* parent) {
  const ChildNodeSectionFactory& factory = childNodeSectionFactory();
  return factory ? factory(container, std::move(inputs), parent) : nullptr;
}

}  // namespace vorlen::node_fields
