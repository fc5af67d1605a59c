/*
 * Feeds single samples to the capture and checks the handshake with its reader: a block is
 * complete after half its length, stays put until release() and is followed by one in another
 * buffer. The unfilled second half must read as zeros, also after a restart to a shorter length.
 */
#include <gtest/gtest.h>

#include "product/AnalyzerCapture.h"

TEST (AnalyzerCapture, DeliversHalfBlocksAlternatingBuffersAndWaitsForTheReader)
{
    AnalyzerCapture capture;
    capture.restart (8);

    // With a length of 8, four samples complete a block.
    for (int i = 1; i <= 4; ++i)
        capture.write ((float) i);
    ASSERT_TRUE (capture.isReady());

    // While the block waits, further samples are dropped.
    capture.write (99.0f);
    const auto* block = capture.getCompletedBlock();
    EXPECT_EQ (block[0], 1.0f);
    EXPECT_EQ (block[3], 4.0f);
    EXPECT_EQ (block[4], 0.0f);
    EXPECT_EQ (block[7], 0.0f);

    capture.release();
    for (int i = 5; i <= 8; ++i)
        capture.write ((float) i);
    ASSERT_TRUE (capture.isReady());
    EXPECT_NE (capture.getCompletedBlock(), block);
    EXPECT_EQ (capture.getCompletedBlock()[0], 5.0f);
}

TEST (AnalyzerCapture, RestartDiscardsPartialAndWaitingBlocksAndPadsLeftovers)
{
    AnalyzerCapture capture;
    capture.restart (16);
    for (int i = 0; i < 8; ++i)
        capture.write (1.0f);
    ASSERT_TRUE (capture.isReady());
    capture.release();
    // Five of the eight samples needed leave a partial block for restart to discard.
    for (int i = 0; i < 5; ++i)
        capture.write (2.0f);

    capture.restart (8);
    EXPECT_FALSE (capture.isReady());
    EXPECT_EQ (capture.getWritePosition(), 0);

    // Buffers alternate, so two rounds look at both for leftovers.
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 4; ++i)
            capture.write (3.0f);
        ASSERT_TRUE (capture.isReady());

        // Samples from the longer capture never show behind the shorter block.
        const auto* block = capture.getCompletedBlock();
        for (int i = 4; i < 8; ++i)
            EXPECT_EQ (block[i], 0.0f) << "round " << round << " index " << i;
        capture.release();
    }
}
