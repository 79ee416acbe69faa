#pragma once
// Errata sessions publish instead of saving and syncing: the readiness column ("发布勘误" with what
// still blocks it), and, for any spectrum, the banner shown while its publication is in moderation.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"

class QLabel;

namespace vorlen::views {
class KitButton;
}

namespace vorlen::workspace {

struct ErrataReadinessInputs {
  std::optional<qint64> spectrumId;
  std::optional<qint64> productId;
  bool isSyncing = false;
  int historyLength = 0;
  bool hasUnsavedChanges = false;
  bool hasPendingDrafts = false;
};

// The first reason that blocks publishing the errata; none when it is ready.
std::optional<QString> errataBlockReason(const ErrataReadinessInputs& inputs);

class ErrataPublishReadiness : public QWidget {
  Q_OBJECT
 public:
  explicit ErrataPublishReadiness(state::StateContainer& container, QWidget* parent = nullptr);
  // The product id comes from the errata route.
  void showInputs(ErrataReadinessInputs inputs);
  views::KitButton* publishButton() const { return publish_; }
  QLabel* reasonLabel() const { return reason_; }

 private:
  QPointer<state::StateContainer> container_;
  views::KitButton* publish_;
  QLabel* reason_;
  std::optional<qint64> productId_;
  bool running_ = false;
};

// Shown while the author's index says the spectrum's publication is submitted, in moderation or being
// stored; nothing without a spectrum id, item or index.
class PublishInModerationBanner : public QWidget {
  Q_OBJECT
 public:
  explicit PublishInModerationBanner(state::StateContainer& container, QWidget* parent = nullptr);
  void setSpectrumId(std::optional<qint64> spectrumId);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  QPointer<state::StateContainer> container_;
  std::optional<qint64> spectrumId_;
  QObject* watch_ = nullptr;
};

}  // namespace vorlen::workspace
