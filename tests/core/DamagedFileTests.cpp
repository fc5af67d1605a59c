/*
 * Checks when a file that could not be used is moved out of the way and when it has to stay. The
 * caller stamps the file it read and hands the stamp to setAside, which acts only while the file
 * still matches it and its lock is free. The second test runs the read through a callback and
 * expects a file that cannot be opened to be reported, not set aside.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/DamagedFile.h"
#include "core/FileUpdateLock.h"
#include "support/OtherUser.h"
#include "support/TempFolder.h"

namespace
{
class DamagedFileTest : public TempFolderTest
{
protected:
    const juce::File file = getFolder().getChildFile ("User.favorites");

    juce::String textOf (const char* name) const { return getFolder().getChildFile (name).loadFileAsString(); }
};
} // namespace

TEST_F (DamagedFileTest, SetsAsideOnlyTheFileThatWasReadAndNeverOverAnother)
{
    ASSERT_TRUE (file.replaceWithText ("damaged"));
    ASSERT_TRUE (getFolder().getChildFile ("User.favorites.damaged").replaceWithText ("kept before"));

    EXPECT_EQ (DamagedFile::setAside (file, FileStamp::of (file), "Bad.", false), DamagedFile::Outcome::setAside);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (textOf ("User.favorites.damaged"), "kept before");
    EXPECT_EQ (textOf ("User.favorites(2).damaged"), "damaged");

    // Another instance replaced the file after it was read: the new one is not the damaged one.
    ASSERT_TRUE (file.replaceWithText ("damaged too"));
    // The stamp has to be taken before the second write. The two texts are 11 and 17 bytes long,
    // so the files differ in size even when both writes fall within one clock tick.
    const auto readStamp = FileStamp::of (file);
    ASSERT_TRUE (file.replaceWithText ("<UserAttributes/>"));
    EXPECT_EQ (DamagedFile::setAside (file, readStamp, "Bad.", false), DamagedFile::Outcome::changed);
    EXPECT_EQ (file.loadFileAsString(), "<UserAttributes/>");

    // Another instance holds the file's lock, under which it may be replacing the file.
    const FileUpdateLock otherWriter (file);
    ASSERT_TRUE (otherWriter.isLocked());
    // The stamp is fresh here, so only the held lock can keep the file in place.
    EXPECT_EQ (DamagedFile::setAside (file, FileStamp::of (file), "Bad.", false), DamagedFile::Outcome::stayed);
    EXPECT_TRUE (file.exists());
}

TEST_F (DamagedFileTest, AFileThatMayNotBeReadIsNotDamagedAndStays)
{
    if (! ScopedOtherUser::isAvailable())
        GTEST_SKIP() << "needs a second user";

    ASSERT_TRUE (file.replaceWithText ("<UserAttributes/>"));
    // Mode 0 shuts out the owner too, but root reads past it, so the read has to run as another
    // user.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0), 0);
    ScopedOtherUser::giveAway (getFolder());

    const ScopedOtherUser otherUser;
    WriteProblem problem;
    const auto read = DamagedFile::read (
        file, false,
        [this] (juce::String& error)
        {
            error = "\"User.favorites\" could not be read.";
            return juce::FileInputStream (file).openedOk();
        },
        problem);

    EXPECT_FALSE (read);
    // The callback's own message must give way to the system's reason.
    EXPECT_EQ (problem.describe(), "The file \"" + file.getFullPathName() + "\" cannot be opened (Permission denied).");
    EXPECT_TRUE (file.exists());
    EXPECT_EQ (getFolder().getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing set aside";
}
