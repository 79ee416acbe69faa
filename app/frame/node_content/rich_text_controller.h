#pragma once
// The document an open rich-text field edits. The editor surface binds to it; disposing releases it
// and is final.
#include "delta.h"

namespace vorlen::node_content {

class RichTextController {
 public:
  explicit RichTextController(richtext::Delta document);
  ~RichTextController();
  RichTextController(const RichTextController&) = delete;
  RichTextController& operator=(const RichTextController&) = delete;

  const richtext::Delta& document() const { return document_; }
  void setDocument(richtext::Delta document) { document_ = std::move(document); }

  // Views of a read-only controller do not edit its document.
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // Idempotent.
  void dispose();
  bool isDisposed() const { return disposed_; }

  // Controllers created and not disposed yet, in this process.
  static int liveCount();

 private:
  richtext::Delta document_;
  bool disposed_ = false;
  bool readOnly_ = false;
};

}  // namespace vorlen::node_content
