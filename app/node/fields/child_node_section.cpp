#include "node/fields/child_node_section.h"

namespace vorlen::node_fields {

namespace {

QWidget* buildWith(const ChildNodeSectionFactory& factory, state::StateContainer& container,
                   ChildNodeSectionInputs inputs, QWidget* parent) {
  return factory ? factory(container, std::move(inputs), parent) : nullptr;
}

}  // namespace

ChildNodeSectionFactory& childNodeSectionFactory() {
  static ChildNodeSectionFactory factory;
  return factory;
}

ChildNodeSectionFactory& childNodeManagementPanelFactory() {
  static ChildNodeSectionFactory factory;
  return factory;
}

QWidget* buildChildNodeSection(state::StateContainer& container, ChildNodeSectionInputs inputs,
                               QWidget* parent) {
  return buildWith(childNodeSectionFactory(), container, std::move(inputs), parent);
}

QWidget* buildChildNodeManagementPanel(state::StateContainer& container, ChildNodeSectionInputs inputs,
                                       QWidget* parent) {
  return buildWith(childNodeManagementPanelFactory(), container, std::move(inputs), parent);
}

}  // namespace vorlen::node_fields
