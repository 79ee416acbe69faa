#pragma once
// The two other ways of taking a stream's result, for methods that answer with one item or none.
#include <qcoro/qcorotask.h>
#include <memory>

#include "method_stream.h"

namespace vorlen {

// The first item; the stream is cancelled once it has arrived. Throws the stream's failure, or a
// std::runtime_error when the stream ends without an item.
QCoro::Task<ProtocolValue> firstItem(std::unique_ptr<MethodStream> stream);

// Completes when the stream ends, ignoring items; throws its failure.
QCoro::Task<void> completion(std::unique_ptr<MethodStream> stream);

}  // namespace vorlen
