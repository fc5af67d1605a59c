#include <gtest/gtest.h>

#include "browser/WaitingWork.h"
#include "support/JucePrinters.h"

// Work that the user asked for while a job held the user folder: done in order once the job has ended, and, when the
// user stops waiting, named rather than dropped.

namespace
{
using Kind = WaitingWork::Kind;

/** A request that notes in the log when it runs or is given up. */
WaitingWork::Request request (Kind kind, const juce::StringArray& names, juce::StringArray& log)
{
    const auto label = names.joinIntoString ("+");
    return {
        kind, names, {}, [&log, label] { log.add ("run " + label); }, [&log, label] { log.add ("gave up " + label); }
    };
}

juce::StringArray namesOf (const std::vector<WaitingWork::Request>& requests)
{
    juce::StringArray names;

    for (const auto& r : requests)
        names.add (r.names.joinIntoString ("+"));

    return names;
}
} // namespace

TEST (WaitingWork, GivenUpEveryRequestIsNamedButTheSaveWhoseDialogComesBackAndTheNotices)
{
    juce::StringArray log;
    WaitingWork work;
    work.add (request (Kind::save, { "First Save" }, log));
    work.add (request (Kind::import, { "Drum.txprs", "notes.txt" }, log));
    work.add (request (Kind::notice, {}, log));
    work.add (request (Kind::rename, { "Lead", "Lead Two" }, log));
    work.add (request (Kind::save, { "Last Save" }, log));
    work.add (request (Kind::marks, { "Bass" }, log));

    const auto notDone = work.giveUpAll();

    EXPECT_TRUE (work.isEmpty());
    EXPECT_EQ (namesOf (notDone), juce::StringArray ("First Save", "Drum.txprs+notes.txt", "Lead+Lead Two", "Bass"));
    // One save dialog shows at a time: the last save comes back; the earlier one is only named. A notice is still
    // shown. Nothing runs.
    EXPECT_EQ (log, juce::StringArray ("gave up Drum.txprs+notes.txt", "gave up ", "gave up Lead+Lead Two",
                                       "gave up Last Save", "gave up Bass"));
}

TEST (WaitingWork, ARequestThatFindsTheFolderHeldAgainKeepsItsPlaceAndWhatItIsFor)
{
    juce::StringArray log;
    WaitingWork work;

    // Run again, the rename waits again, now without its dialog to name it.
    auto rename = request (Kind::rename, { "Lead", "Lead Two" }, log);
    rename.run = [&work, &log]
    {
        log.add ("held again");
        work.addFirst ({ Kind::rename, {}, {}, [&log] { log.add ("renamed"); }, {} });
    };

    work.add (std::move (rename));
    work.add (request (Kind::deletion, { "Pad" }, log));
    work.runNext();

    EXPECT_EQ (log, juce::StringArray ("held again"));
    EXPECT_EQ (namesOf (work.giveUpAll()), juce::StringArray ("Lead+Lead Two", "Pad"))
        << "the rename is still first in line, and named";
}

TEST (WaitingWork, AtTheBrowsersEndWhatMustNotBeLostIsDoneInOrderAndNothingElseRuns)
{
    juce::StringArray log;
    WaitingWork work;

    // The rename is held again and waits on, without its dialog: it keeps what it does at the end.
    auto rename = request (Kind::rename, { "Lead", "Lead Two" }, log);
    rename.atClose = [&log] { log.add ("renamed at close"); };
    rename.run = [&work, &log]
    {
        log.add ("held again");
        work.addFirst ({ Kind::rename, {}, {}, [&log] { log.add ("renamed"); } });
    };

    auto save = request (Kind::save, { "Kept" }, log);
    save.atClose = [&log] { log.add ("saved at close"); };

    work.add (std::move (rename));
    work.add (request (Kind::marks, { "Bass" }, log));
    work.add (std::move (save));
    work.add (request (Kind::notice, {}, log));
    work.runNext();
    work.closeAll();

    EXPECT_TRUE (work.isEmpty());
    EXPECT_EQ (log, juce::StringArray ("held again", "renamed at close", "saved at close"));
}
