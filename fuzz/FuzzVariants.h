// A harness that tries one input several ways (palette modes, new project or inserted) runs one
// way an execution while fuzzing, chosen by the input's length, so that an execution costs one
// way and the fuzzer reaches every way through inputs of every length. The corpus replay of the
// test command (fuzz/ReplayMain.cpp) runs every way of every input, as the inputs were found.
#pragma once

#include <cstddef>
#include <cstdlib>

constexpr const char* kFuzzAllVariantsVariable = "VEXALOOM_FUZZ_ALL_VARIANTS";

template <class Run> void ForFuzzVariants(std::size_t size, int count, Run run)
{
    static const bool all = std::getenv(kFuzzAllVariantsVariable) != nullptr;
    if (all) {
        for (int variant = 0; variant < count; ++variant) run(variant);
        return;
    }
    run(static_cast<int>(size % static_cast<std::size_t>(count)));
}
