#pragma once
// The app-wide social holders: the inbox (notification list and unread count), the live contact events,
// the friend and access requests, and the contacts.
#include "frame/app_state/social_holders_notifications.h"
#include "frame/app_state/social_holders_requests.h"
#include "frame/app_state/social_holders_stream.h"
