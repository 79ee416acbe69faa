#pragma once
// The editor of one help topic: its fields, one card per channel link (every edit written back to the
// card's draft at once), channels added and removed, and the save's first failing check shown on top.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <optional>
#include <vector>

#include "admin/help_topic_rules.h"

class QLabel;
class QVBoxLayout;

namespace vorlen::views {
class KitButton;
class LineField;
class TextArea;
}  // namespace vorlen::views

namespace vorlen::admin {

class CheckBox;

class HelpTopicEditor : public QWidget {
  Q_OBJECT
 public:
  explicit HelpTopicEditor(const std::optional<HelpTopicAdminDetail>& topic, QWidget* parent = nullptr);

  const std::vector<HelpLinkDraft>& drafts() const { return drafts_; }
  // Runs the checks; on success the request, else the error shown on top.
  std::optional<HelpTopicUpsertRequest> trySave();
  void addChannel(HelpLinkChannel channel);
  void removeChannel(HelpLinkChannel channel);

 private:
  void rebuildCards();

  bool existing_;
  std::vector<HelpLinkDraft> drafts_;
  QLabel* error_;
  views::LineField* key_;
  views::LineField* title_;
  views::TextArea* description_;
  views::LineField* sortOrder_;
  CheckBox* enabled_;
  views::KitButton* add_;
  QVBoxLayout* cards_;
};

// The request the editor was saved with; none when cancelled or dismissed.
QCoro::Task<std::optional<HelpTopicUpsertRequest>> showHelpTopicEditor(
    QWidget* context, std::optional<HelpTopicAdminDetail> topic);

}  // namespace vorlen::admin
