/*
 * Holds postponed requests in a line and runs them one at a time, while running describes the
 * current one. A request queued again from inside its own run is recognised by its kind and empty
 * names, and inherits what it lacks.
 */
#include "browser/WaitingWork.h"

#include <algorithm>
#include <utility>

void WaitingWork::add (Request request)
{
    requests.push_back (takeOverFromRunning (std::move (request)));
}

void WaitingWork::addFirst (Request request)
{
    requests.push_front (takeOverFromRunning (std::move (request)));
}

void WaitingWork::runNext()
{
    if (requests.empty())
        return;

    const auto next = std::move (requests.front());
    requests.pop_front();
    // Set before run is called, because add and addFirst read it when run queues its work again.
    running = Request { next.kind, next.names, next.action, {}, {}, next.atClose };

    if (next.run != nullptr)
        next.run();

    running.reset();
}

std::vector<WaitingWork::Request> WaitingWork::giveUpAll()
{
    // Emptied before the callbacks, so a request added by a giveUp waits in the new line.
    auto given = std::exchange (requests, {});
    const auto lastSaveFound =
        std::find_if (given.rbegin(), given.rend(), [] (const Request& r) { return r.kind == Kind::save; });
    const auto* lastSave = lastSaveFound != given.rend() ? &*lastSaveFound : nullptr;
    std::vector<Request> notDone;

    for (auto& request : given)
    {
        // One save dialog shows at a time: the last save asked for comes back, the earlier ones are only named.
        const auto isEarlierSave = request.kind == Kind::save && &request != lastSave;

        if (request.giveUp != nullptr && ! isEarlierSave)
            request.giveUp();

        // With saves A and B and an import C waiting, A and C are returned, and giveUp runs for B
        // and C.
        if (request.kind != Kind::notice && &request != lastSave)
            notDone.push_back (std::move (request));
    }

    return notDone;
}

void WaitingWork::closeAll()
{
    for (const auto& request : std::exchange (requests, {}))
        if (request.atClose != nullptr)
            request.atClose();
}

WaitingWork::Request WaitingWork::takeOverFromRunning (Request request) const
{
    if (running.has_value() && request.kind == running->kind && request.names.isEmpty())
    {
        request.names = running->names;
        request.action = running->action;
        request.atClose = running->atClose;
    }

    return request;
}
