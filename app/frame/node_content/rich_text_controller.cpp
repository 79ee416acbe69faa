#include "frame/node_content/rich_text_controller.h"

namespace vorlen::node_content {

namespace {
int live = 0;
}

RichTextController::RichTextController(richtext::Delta document) : document_(std::move(document)) {
  ++live;
}

RichTextController::~RichTextController() {
  dispose();
}

void RichTextController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  document_ = richtext::Delta();
  --live;
}

int RichTextController::liveCount() {
  return live;
}

}  // namespace vorlen::node_content
