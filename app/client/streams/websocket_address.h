#pragma once
#include <QUrl>

namespace vorlen {

// The stream socket's address for a server address: http becomes ws, https becomes wss, the path
// becomes /v1/websocket; host, port, query and fragment stay.
QUrl websocketAddressFor(const QUrl& serverAddress);

}  // namespace vorlen
