#pragma once

#include <gtest/gtest.h>

#include "browser/ContentBrowser.h"
#include "support/MessageLoop.h"

/** Runs the message loop until the browser's first lists, read off the message thread, show with what waited for
    them. */
inline void waitForFirstLists (const ContentBrowser& browser)
{
    ASSERT_TRUE (MessageLoop::pumpUntil ([&browser] { return ! browser.isAwaitingList(); }));
    MessageLoop::pump();
}
