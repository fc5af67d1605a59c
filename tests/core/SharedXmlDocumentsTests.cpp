/*
 * Tests that SharedXmlDocuments::parse() hands out one shared, unchanging tree for equal texts,
 * whichever buffer or thread they come from, and null where no element can be read. The helpers
 * turn literals into byte vectors, so the tests control where a text lies in memory and how long
 * it is.
 */
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "core/SharedXmlDocuments.h"

namespace
{
std::shared_ptr<const juce::XmlElement> parse (const std::vector<char>& text)
{
    return SharedXmlDocuments::parse (text.data(), (int) text.size());
}

std::vector<char> bytesOf (const char* text)
{
    // Leaves out the terminating zero, so parsing has to rely on the length it is given.
    return { text, text + std::strlen (text) };
}
} // namespace

TEST (SharedXmlDocuments, EqualTextsShareOneTreeWhereverTheyLieAndOtherTextsGetTheirOwn)
{
    auto first = bytesOf ("<First value=\"1\"><Child/></First>");
    const auto copy = first;
    const auto tree = parse (first);

    ASSERT_NE (tree, nullptr);
    EXPECT_TRUE (tree->hasTagName ("First"));
    EXPECT_EQ (tree->getIntAttribute ("value"), 1);
    EXPECT_EQ (parse (copy), tree) << "the same text in other memory";

    // A caller may reuse its buffer for another text of the same length.
    const auto second = bytesOf ("<Other value=\"2\"><Child/></Other>");
    ASSERT_EQ (second.size(), first.size());
    // Both texts have 33 characters, so the vector can keep its storage. Address and length may
    // then match the earlier call, and only the bytes tell the texts apart.
    first = second;
    const auto other = parse (first);

    ASSERT_NE (other, nullptr);
    EXPECT_TRUE (other->hasTagName ("Other"));
    EXPECT_EQ (other->getIntAttribute ("value"), 2);
    EXPECT_TRUE (tree->hasTagName ("First")) << "the earlier tree is left as it was";
}

TEST (SharedXmlDocuments, NoElementGivesNull)
{
    const auto broken = bytesOf ("<Unclosed attribute=\"x\">");
    const auto notXml = bytesOf ("plain text");

    EXPECT_EQ (SharedXmlDocuments::parse (nullptr, 10), nullptr);
    EXPECT_EQ (SharedXmlDocuments::parse ("<A/>", 0), nullptr);
    EXPECT_EQ (parse (broken), nullptr);
    EXPECT_EQ (parse (notXml), nullptr);
    // A text that failed before must fail again, not return something kept from the first attempt.
    EXPECT_EQ (parse (broken), nullptr) << "asked again";
}

TEST (SharedXmlDocuments, ThreadsAskingForANewTextAtOnceAllGetTheSameTree)
{
    // A text no other test uses, so every thread may find it missing and parse it.
    const auto text = bytesOf ("<Concurrent><A index=\"1\"/><B index=\"2\"/></Concurrent>");
    constexpr int numThreads = 8;
    std::vector<std::shared_ptr<const juce::XmlElement>> trees (numThreads);
    std::atomic<int> waiting { numThreads };
    std::vector<std::thread> threads;

    for (int i = 0; i < numThreads; ++i)
    {
        threads.emplace_back (
            [&, i]
            {
                // Each thread counts down from 8 and spins until the last one has arrived, so the
                // parse() calls start as close together as possible.
                --waiting;
                while (waiting.load() > 0)
                    std::this_thread::yield();
                // The vector already has its full size and each thread writes only its own
                // element, so no lock is needed.
                trees[(size_t) i] = parse (text);
            });
    }

    for (auto& thread : threads)
        thread.join();

    ASSERT_NE (trees[0], nullptr);
    EXPECT_EQ (trees[0]->getNumChildElements(), 2);

    for (const auto& tree : trees)
        EXPECT_EQ (tree, trees[0]);
}
