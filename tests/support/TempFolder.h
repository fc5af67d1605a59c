#pragma once

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

/** A real folder, deleted with its contents when the test ends. */
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File folder { juce::File::createTempFile ({}) };
};

/** A fixture that gives each test its own temporary folder. */
class TempFolderTest : public ::testing::Test
{
protected:
    juce::File getFolder() const { return temp.folder; }

    TempFolder temp;
};

/** The temporary-folder fixture with a test parameter, for TEST_P tables. */
template <typename Param>
class TempFolderTestWith : public TempFolderTest, public ::testing::WithParamInterface<Param>
{
};
