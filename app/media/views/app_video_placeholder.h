#pragma once
// What a video view shows while its player loads, when it failed, or when it has no source: a spinner,
// or an icon over a line of text, centred. Filling, it spans the available width at 200 px height;
// otherwise it is a 300 × 200 box on the muted colour (without colour while loading).
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace vorlen::media {

enum class AppVideoPlaceholderMode { loading, neutral, error };
QString textForm(AppVideoPlaceholderMode mode);

inline constexpr char kVideoLoadingText[] = "视频加载中...";
inline constexpr char kVideoLoadFailedText[] = "视频加载失败";
inline constexpr char kVideoAddressEmptyText[] = "视频地址为空";

class AppVideoPlaceholder : public QWidget {
  Q_OBJECT
 public:
  AppVideoPlaceholder(AppVideoPlaceholderMode mode, std::optional<QString> text = std::nullopt,
                      bool showLabel = false, bool fill = false, QWidget* parent = nullptr);

  AppVideoPlaceholderMode mode() const { return mode_; }
  bool fills() const { return fill_; }
  // The line under the icon or spinner; empty when there is none.
  QString shownText() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyIcon();

  AppVideoPlaceholderMode mode_;
  bool fill_;
  QLabel* icon_ = nullptr;
  QLabel* label_ = nullptr;
};

}  // namespace vorlen::media
