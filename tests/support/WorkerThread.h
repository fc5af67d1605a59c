#pragma once

#include <atomic>
#include <functional>

#include <juce_core/juce_core.h>

/** Runs one call on a JUCE thread, as a job's worker does, and hands back its result. */
class WorkerThread : public juce::Thread
{
public:
    explicit WorkerThread (std::function<bool()> jobToRun) : juce::Thread ("Content test worker"), job (jobToRun) {}

    void run() override { result = job(); }

    std::function<bool()> job;
    std::atomic<bool> result { false };
};
