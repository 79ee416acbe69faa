#pragma once
// The state container library: include this one header.
#include "frame/state/async_value.h"
#include "frame/state/computed_holder.h"
#include "frame/state/container.h"
#include "frame/state/family.h"
#include "frame/state/future_holder.h"
#include "frame/state/notifier.h"
#include "frame/state/root_container_holder.h"
#include "frame/state/state_scope.h"
