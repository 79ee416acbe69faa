#pragma once
// What a refused seat or access approval (GrantAccessResult with success false) prompts: the recharge
// dialog with the amounts the server found short, or the teacher-pro activation when the author has no
// subscription. Other refusals are left to the pages' toast. The app installs it with
// setGrantRefusalHandler.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "records.h"

namespace vorlen::teacher {

// The access pages' reason for teacher pro.
inline const QString kReaderAccessSubscriptionMessage = QStringLiteral(
    "开放学生查看：免费 2 人、小班 20 人、专业 120 人。体验券不加人数。学生 0 元。7 "
    "天专业体验券只开讲解演示，不加人数。");

// True when a prompt was shown (whatever the user then chose); false leaves the refusal to the caller.
QCoro::Task<bool> promptForGrantRefusal(QPointer<QWidget> context, GrantAccessResult result);

}  // namespace vorlen::teacher
