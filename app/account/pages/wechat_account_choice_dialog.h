#pragma once
// Asked when this WeChat account last opened another account of the service.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

namespace vorlen::account {

// True for "进入已有账号"; "取消", closing the dialog or losing the page answer false.
QCoro::Task<bool> askWechatAccountChoice(QPointer<QWidget> page);

}  // namespace vorlen::account
