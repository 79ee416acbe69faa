#pragma once
// Why a demo snapshot could not be had: the server says the official example is not published yet, or
// anything else.
#include <exception>

namespace vorlen {

enum class GuestDemoLoadFailKind { notPublished, generic };

GuestDemoLoadFailKind guestDemoLoadFailKindOf(std::exception_ptr error);

}  // namespace vorlen
